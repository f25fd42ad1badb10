# Hosting tests: the built VST2, VST3 and LV2 binaries loaded through JUCE's
# own hosting classes, as a host application loads them. The host program
# compiles JUCE once more, in a host configuration, so it cannot also link
# the processor; the plug-in's renderer, ombrivox-render, runs the processor
# in-process and gives what the hosted binaries must match.

# JUCE's modules in a host configuration: VST2 through the same FST layer
# the plug-in is built with (juce_vst2_sdk), VST3 and LV2 from JUCE's own
# copies of their SDKs. They are compiled once, in a library of their own
# that every host program links. It depends on nothing of the plug-in's, so
# its long compilations run beside the plug-in library's rather than after
# the plug-in binaries are linked.
add_library(ombrivox_juce_host STATIC)
target_link_libraries(ombrivox_juce_host
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
    PUBLIC
        juce_vst2_sdk
        ombrivox_options
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        X11)
target_compile_definitions(ombrivox_juce_host PUBLIC
    JUCE_PLUGINHOST_VST=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_PLUGINHOST_LADSPA=0)
# Linking the modules privately keeps their sources out of the programs;
# these hand their headers' include paths and settings on.
target_include_directories(ombrivox_juce_host INTERFACE
    $<TARGET_PROPERTY:ombrivox_juce_host,INCLUDE_DIRECTORIES>)
target_compile_definitions(ombrivox_juce_host INTERFACE
    $<TARGET_PROPERTY:ombrivox_juce_host,COMPILE_DEFINITIONS>)

# A host program: only its own sources wait for the plug-in binaries.
function(ombrivox_add_host_program name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE ombrivox_juce_host GTest::gtest)
    target_compile_definitions(${name} PRIVATE
        OMBRIVOX_HOSTED_VST2="$<TARGET_FILE:Ombrivox_VST>"
        OMBRIVOX_HOSTED_VST3="$<GENEX_EVAL:$<TARGET_PROPERTY:Ombrivox_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        OMBRIVOX_HOSTED_LV2_BUNDLE="$<TARGET_FILE_DIR:Ombrivox_LV2>"
        OMBRIVOX_RENDER_TOOL="$<TARGET_FILE:ombrivox-render>")
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/hosting)
    add_dependencies(${name} Ombrivox_VST Ombrivox_VST3 Ombrivox_LV2 ombrivox-render)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${OMBRIVOX_WARNING_FLAGS}")
endfunction()

ombrivox_add_host_program(ombrivox-hosting-tests
    ${CMAKE_CURRENT_SOURCE_DIR}/hosting/HostingMain.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosting/HostedPlugin.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosting/InProcessReference.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosting/HostedIdentityTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosting/HostedAudioTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosting/HostedLayoutTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosting/HostedStateTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosting/Vst2DispatcherTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosting/HostedEditorTest.cpp)

# The editor tests need a display; the wrapper provides a virtual one when
# there is none (CTest runs every command of the program through it).
set_target_properties(ombrivox-hosting-tests PROPERTIES
    CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/hosting/with-display.sh)
gtest_discover_tests(ombrivox-hosting-tests DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600 LABELS hosting)

# The LV2 bundle in Debian's console jalv, on a JACK server with the dummy
# driver: it must process, and follow a state that jalv restores. Skipped
# (77) where jalv or JACK is not installed. A sanitized plug-in cannot load
# into the uninstrumented jalv, so sanitizer builds leave this out.
if(NOT OMBRIVOX_SANITIZE)
add_executable(ombrivox-recording-check ${CMAKE_CURRENT_SOURCE_DIR}/hosting/RecordingCheck.cpp)
target_link_libraries(ombrivox-recording-check PRIVATE ombrivox_core)
add_executable(ombrivox-lv2-preset ${CMAKE_CURRENT_SOURCE_DIR}/hosting/Lv2PresetMain.cpp)
target_link_libraries(ombrivox-lv2-preset PRIVATE ombrivox_core)
add_test(NAME HostedInJalv.ProcessesAndRestoresState
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/hosting/jalv-check.sh
        "$<TARGET_FILE_DIR:Ombrivox_LV2>/.."
        "${OMBRIVOX_ID_LV2_URI}"
        "$<TARGET_FILE:ombrivox-recording-check>"
        "$<TARGET_FILE:ombrivox-render>"
        "$<TARGET_FILE:ombrivox-lv2-preset>"
        "${CMAKE_CURRENT_BINARY_DIR}/jalv-check")
set_tests_properties(HostedInJalv.ProcessesAndRestoresState PROPERTIES
    LABELS hosting TIMEOUT 120 SKIP_RETURN_CODE 77)

# JUCE's VST2 host and the plug-in exchange speaker arrangements sized for
# 8 speakers; under valgrind nothing may read or write past them.
find_program(OMBRIVOX_VALGRIND valgrind)
if(OMBRIVOX_VALGRIND)
    add_test(NAME HostedUnderValgrind.Vst2SpeakerArrangements
        COMMAND ${OMBRIVOX_VALGRIND} --error-exitcode=1 --errors-for-leak-kinds=none --quiet
            $<TARGET_FILE:ombrivox-hosting-tests>
            --gtest_filter=Vst2Effect.AcceptsOnly*:Vst2Effect.MonoProcessesOneChannel:Formats/HostedAudio.*/VST2)
    set_tests_properties(HostedUnderValgrind.Vst2SpeakerArrangements PROPERTIES LABELS hosting TIMEOUT 900)
endif()
endif()
