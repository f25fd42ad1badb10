# The real-time rules of processBlock: no allocation, lock or system call.

# Programs of their own: they replace the process's allocator and lock entry
# points, which no other test should run under.
ombrivox_add_test_program(engine_alloc_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/realtime/NoAllocationTest.cpp)
target_include_directories(engine_alloc_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/engine)

ombrivox_add_test_program(ombrivox-realtime-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/realtime/RealtimeSafetyTest.cpp)
target_include_directories(ombrivox-realtime-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(ombrivox-realtime-tests PRIVATE ${CMAKE_DL_LIBS})
