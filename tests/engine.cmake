# The audio engine: level scale and detector, band compressor, second-order
# sections and tape equaliser, saturation, the processor's signal path,
# lifecycle, metering ring and block handling, all checked against a plain
# reference computation in tests/support/ReferenceEngine.h (shared with the
# optimised path's equality tests).
ombrivox_add_test_program(engine_tests
    ${CMAKE_CURRENT_LIST_DIR}/engine/LevelDetectorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/CompressionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/FilterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/SaturationAndCrossoverLawTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/SignalPathTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/ProcessorLifecycleTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/MeteringAndBlockSplitTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/NonFiniteInputTest.cpp)
target_include_directories(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support)
