# The editor panel: its layout, and what reaches the host when the user works
# its controls (synthetic mouse input through JUCE's own dispatch, no display).
ombrivox_add_test_program(ombrivox_panel_tests
    ${CMAKE_CURRENT_LIST_DIR}/panel/HeadlessDesktop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel/PanelFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel/PanelLayoutTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel/KnobGestureTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel/ButtonClickTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel/PollTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel/EditorWithAudioTest.cpp)
target_include_directories(ombrivox_panel_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support)

# The Standalone application shows the editor in a real window (X display or
# Xvfb).
if(TARGET Ombrivox_Standalone)
    add_test(NAME Standalone.ShowsTheEditorWindow
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/panel/standalone-window.sh $<TARGET_FILE:Ombrivox_Standalone>)
    set_tests_properties(Standalone.ShowsTheEditorWindow PROPERTIES TIMEOUT 120)
endif()
