# The render tool, run as a user runs it.
ombrivox_add_test_program(ombrivox-render-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/render/RenderToolTest.cpp)
target_include_directories(ombrivox-render-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/parameters ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_compile_definitions(ombrivox-render-tests PRIVATE OMBRIVOX_RENDER_TOOL="$<TARGET_FILE:ombrivox-render>")
add_dependencies(ombrivox-render-tests ombrivox-render)
