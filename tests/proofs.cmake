# The optimised signal path against the straightforward one, and the
# real-time rules of processBlock (no allocation, lock or system call).
# The straightforward path is tests/common/ReferenceEngine.h, the plain
# reference the engine tests use too.
ombrivox_add_test_program(ombrivox-perf-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/perf/FastPathEqualityTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/perf/ExactMathProofTest.cpp)
target_include_directories(ombrivox-perf-tests PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/perf
    ${CMAKE_CURRENT_SOURCE_DIR}/common)

# A program of its own: it replaces the process's allocator and lock entry
# points, which no other test should run under.
ombrivox_add_test_program(ombrivox-realtime-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/perf/RealtimeSafetyTest.cpp)
target_include_directories(ombrivox-realtime-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/perf)
target_link_libraries(ombrivox-realtime-tests PRIVATE ${CMAKE_DL_LIBS})
