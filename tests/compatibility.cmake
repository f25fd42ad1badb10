# What hosts see, byte for byte against copies captured from an earlier build:
# parameter names and texts, the legacy wrapper's view, saved states, rendered
# audio and the panel's children.
add_library(ombrivox-host-snapshot-lib STATIC ${CMAKE_CURRENT_LIST_DIR}/compatibility/HostSnapshot.cpp)
target_link_libraries(ombrivox-host-snapshot-lib PUBLIC ombrivox_core)
target_include_directories(ombrivox-host-snapshot-lib PUBLIC ${CMAKE_CURRENT_LIST_DIR}/compatibility)

add_executable(ombrivox-host-snapshot ${CMAKE_CURRENT_LIST_DIR}/compatibility/SnapshotMain.cpp)
target_link_libraries(ombrivox-host-snapshot PRIVATE ombrivox-host-snapshot-lib)

ombrivox_add_test_program(ombrivox-compatibility-tests ${CMAKE_CURRENT_LIST_DIR}/compatibility/CompatibilityTest.cpp)
target_link_libraries(ombrivox-compatibility-tests PRIVATE ombrivox-host-snapshot-lib)
target_compile_definitions(ombrivox-compatibility-tests PRIVATE OMBRIVOX_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/compatibility/golden")
target_compile_definitions(ombrivox-compatibility-tests PRIVATE OMBRIVOX_RENDER_TOOL="$<TARGET_FILE:ombrivox-render>")
add_dependencies(ombrivox-compatibility-tests ombrivox-render)
