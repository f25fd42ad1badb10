# Parameters, value texts, saved state and the editor read API, as hosts and
# the editor use them.
ombrivox_add_test_program(ombrivox-parameter-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/ParameterTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/HostParameterTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/ValueTextTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/StateTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/ReadApiTest.cpp)
target_include_directories(ombrivox-parameter-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/parameters)

# A program of its own, so that a ThreadSanitizer build can run just this:
# the audio, host and editor threads all at once, for a few seconds.
ombrivox_add_test_program(ombrivox-stress-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/ConcurrencyStressTest.cpp)
target_include_directories(ombrivox-stress-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/parameters)
find_package(Threads REQUIRED)
target_link_libraries(ombrivox-stress-tests PRIVATE Threads::Threads)

# The render tool, run as a user runs it.
ombrivox_add_test_program(ombrivox-render-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/RenderToolTest.cpp)
target_include_directories(ombrivox-render-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/parameters)
target_link_libraries(ombrivox-render-tests PRIVATE ombrivox-render-formats)
# The plug-in binaries too, to check that none of them links a codec.
target_compile_definitions(ombrivox-render-tests PRIVATE OMBRIVOX_RENDER_TOOL="$<TARGET_FILE:ombrivox-render>"
    OMBRIVOX_VST2_BINARY="$<TARGET_FILE:Ombrivox_VST>"
    OMBRIVOX_VST3_BINARY="$<TARGET_FILE:Ombrivox_VST3>"
    OMBRIVOX_LV2_BINARY="$<TARGET_FILE:Ombrivox_LV2>"
    OMBRIVOX_STANDALONE_BINARY="$<TARGET_FILE:Ombrivox_Standalone>")
add_dependencies(ombrivox-render-tests ombrivox-render Ombrivox_VST Ombrivox_VST3 Ombrivox_LV2 Ombrivox_Standalone)

# The libFuzzer target for the saved-state reader: a build of its own with
# clang (see fuzz/CMakeLists.txt for the commands).
option(OMBRIVOX_BUILD_FUZZ "Build the libFuzzer target for the saved-state reader (clang only)" OFF)
if(OMBRIVOX_BUILD_FUZZ)
    add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
endif()
