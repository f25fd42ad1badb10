# Parameters, value texts, saved state and the editor read API, as hosts and
# the editor use them.
ombrivox_add_test_program(ombrivox-parameter-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/ParameterTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/HostParameterTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/ValueTextTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/StateTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/ReadApiTest.cpp)
target_include_directories(ombrivox-parameter-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/parameters ${CMAKE_CURRENT_SOURCE_DIR}/support)

# A program of its own, so that a ThreadSanitizer build can run just this:
# the audio, host and editor threads all at once, for a few seconds.
ombrivox_add_test_program(ombrivox-stress-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/ConcurrencyStressTest.cpp)
target_include_directories(ombrivox-stress-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/parameters ${CMAKE_CURRENT_SOURCE_DIR}/support)
find_package(Threads REQUIRED)
target_link_libraries(ombrivox-stress-tests PRIVATE Threads::Threads)

# The libFuzzer target for the saved-state reader: a build of its own with
# clang (see fuzz/CMakeLists.txt for the commands).
option(OMBRIVOX_BUILD_FUZZ "Build the libFuzzer target for the saved-state reader (clang only)" OFF)
if(OMBRIVOX_BUILD_FUZZ)
    add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
endif()
