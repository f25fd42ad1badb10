# The editor panel: its layout, and what reaches the host when the user works
# its controls (synthetic mouse input through JUCE's own dispatch, no display).
ombrivox_add_test_program(ombrivox_panel_tests
    ${CMAKE_CURRENT_LIST_DIR}/panel/HeadlessDesktop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel/PanelFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel/PanelLayoutTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel/KnobGestureTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel/ButtonClickTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel/PollTest.cpp)
