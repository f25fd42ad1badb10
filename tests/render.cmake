# The render tool, run as a user runs it.
ombrivox_add_test_program(ombrivox-render-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/render/RenderToolTest.cpp)
target_include_directories(ombrivox-render-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/parameters ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(ombrivox-render-tests PRIVATE ombrivox-render-formats)
# The plug-in binaries too, to check that none of them links a codec.
target_compile_definitions(ombrivox-render-tests PRIVATE OMBRIVOX_RENDER_TOOL="$<TARGET_FILE:ombrivox-render>"
    OMBRIVOX_VST2_BINARY="$<TARGET_FILE:Ombrivox_VST>"
    OMBRIVOX_VST3_BINARY="$<TARGET_FILE:Ombrivox_VST3>"
    OMBRIVOX_LV2_BINARY="$<TARGET_FILE:Ombrivox_LV2>"
    OMBRIVOX_STANDALONE_BINARY="$<TARGET_FILE:Ombrivox_Standalone>")
add_dependencies(ombrivox-render-tests ombrivox-render Ombrivox_VST Ombrivox_VST3 Ombrivox_LV2 Ombrivox_Standalone)
