# Parameters, value texts, saved state and the editor read API, as hosts and
# the editor use them.
ombrivox_add_test_program(ombrivox-parameter-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/ParameterTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/HostParameterTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/ValueTextTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/StateTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/parameters/ReadApiTest.cpp)
target_include_directories(ombrivox-parameter-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/parameters)
