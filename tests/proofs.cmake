# The optimised signal path against the straightforward one, sample for
# sample, and the vectorised maths against the standard library over every
# float. The straightforward path is tests/support/ReferenceEngine.h, the
# plain reference the engine tests use too.
ombrivox_add_test_program(ombrivox-proof-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/proofs/FastPathEqualityTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/proofs/ExactMathProofTest.cpp)
target_include_directories(ombrivox-proof-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
