# The real-time rules of processBlock and of automation between blocks: no
# allocation, lock or system call. A program of its own: the shared call
# counter replaces the process's allocator and lock entry points, which no
# other test should run under.
ombrivox_add_test_program(ombrivox-realtime-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/support/CallCounter.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/realtime/NoAllocationTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/realtime/RealtimeSafetyTest.cpp)
target_include_directories(ombrivox-realtime-tests PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/engine
    ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(ombrivox-realtime-tests PRIVATE ${CMAKE_DL_LIBS})
