# The display screen: its text placement, its four views, its clicks and timer.
ombrivox_add_test_program(ombrivox_screen_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/screen/ScreenTextTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/screen/ScreenStateTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/screen/ScreenReadoutTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/screen/GraphViewTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/screen/CurveViewTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/screen/Screenshots.cpp)
target_include_directories(ombrivox_screen_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)

# The screenshot writer composes the views over the faceplate the panel shows
# through the screen.
target_compile_definitions(ombrivox_screen_tests PRIVATE
    OMBRIVOX_RESOURCE_DIR="${PROJECT_SOURCE_DIR}/Resources")
