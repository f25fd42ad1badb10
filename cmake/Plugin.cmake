# The plug-in. juce_add_plugin makes "Ombrivox" a static library holding the
# plug-in's own code and the JUCE modules, compiled once; the format targets
# (Ombrivox_VST, Ombrivox_VST3, Ombrivox_LV2, Ombrivox_Standalone) add only
# JUCE's format adapters, and the tools, tests and benchmarks link the same
# library through ombrivox_core.
#
# Audio Unit and RTAS are not built: JUCE's Audio Unit adapter needs macOS and
# Apple's SDKs, JUCE 7 has no RTAS adapter, and Debian's JUCE switches AU,
# RTAS and AAX off on every platform.
include(${CMAKE_CURRENT_LIST_DIR}/PluginIdentity.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Vst2Interface.cmake)

ombrivox_read_identity(${CMAKE_CURRENT_SOURCE_DIR}/Source/PluginIdentity.h
    PLUGIN_NAME COMPANY_NAME COMPANY_WEBSITE COMPANY_EMAIL VERSION
    MANUFACTURER_CODE PLUGIN_CODE VST2_CATEGORY VST3_CATEGORIES LV2_URI
    IS_SYNTH NEEDS_MIDI_INPUT NEEDS_MIDI_OUTPUT IS_MIDI_EFFECT EDITOR_WANTS_KEYBOARD_FOCUS)

ombrivox_add_vst2_interface()

juce_add_plugin(Ombrivox
    PRODUCT_NAME "${OMBRIVOX_ID_PLUGIN_NAME}"
    PLUGIN_NAME "${OMBRIVOX_ID_PLUGIN_NAME}"
    COMPANY_NAME "${OMBRIVOX_ID_COMPANY_NAME}"
    COMPANY_WEBSITE "${OMBRIVOX_ID_COMPANY_WEBSITE}"
    COMPANY_EMAIL "${OMBRIVOX_ID_COMPANY_EMAIL}"
    VERSION "${OMBRIVOX_ID_VERSION}"
    PLUGIN_MANUFACTURER_CODE "${OMBRIVOX_ID_MANUFACTURER_CODE}"
    PLUGIN_CODE "${OMBRIVOX_ID_PLUGIN_CODE}"
    VST2_CATEGORY "${OMBRIVOX_ID_VST2_CATEGORY}"
    VST3_CATEGORIES "${OMBRIVOX_ID_VST3_CATEGORIES}"
    LV2URI "${OMBRIVOX_ID_LV2_URI}"
    IS_SYNTH ${OMBRIVOX_ID_IS_SYNTH}
    NEEDS_MIDI_INPUT ${OMBRIVOX_ID_NEEDS_MIDI_INPUT}
    NEEDS_MIDI_OUTPUT ${OMBRIVOX_ID_NEEDS_MIDI_OUTPUT}
    IS_MIDI_EFFECT ${OMBRIVOX_ID_IS_MIDI_EFFECT}
    EDITOR_WANTS_KEYBOARD_FOCUS ${OMBRIVOX_ID_EDITOR_WANTS_KEYBOARD_FOCUS}
    COPY_PLUGIN_AFTER_BUILD FALSE
    FORMATS VST VST3 LV2 Standalone)

file(GLOB OMBRIVOX_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/Source/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Source/Effects/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Source/Components/*.cpp)

target_sources(Ombrivox PRIVATE ${OMBRIVOX_SOURCES})
set_source_files_properties(${OMBRIVOX_SOURCES} PROPERTIES COMPILE_OPTIONS "${OMBRIVOX_WARNING_FLAGS}")
target_include_directories(Ombrivox PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Source)

# Debian's JUCE defines JucePlugin_LV2URI as the bare product name before it
# reads the LV2URI given above, and hosts reject a relative URI: define it
# first, from the same value.
target_compile_definitions(Ombrivox PUBLIC
    JucePlugin_LV2URI="${OMBRIVOX_ID_LV2_URI}")

target_link_libraries(Ombrivox
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
    PUBLIC
        ombrivox_options
        juce::juce_recommended_config_flags)

# A VST2 plug-in is a plain shared object that hosts find by its name.
set_target_properties(Ombrivox_VST PROPERTIES PREFIX "")

if(COMMAND ombrivox_embed_all_images)
    ombrivox_embed_all_images(Ombrivox)
endif()

# Everything outside the plug-in that runs the processor or the editor links
# this: the library plus the include paths and definitions its headers need.
add_library(ombrivox_core INTERFACE)
target_link_libraries(ombrivox_core INTERFACE Ombrivox ombrivox_options ombrivox_warnings)
target_include_directories(ombrivox_core INTERFACE
    $<TARGET_PROPERTY:Ombrivox,INCLUDE_DIRECTORIES>)
target_compile_definitions(ombrivox_core INTERFACE
    $<TARGET_PROPERTY:Ombrivox,COMPILE_DEFINITIONS>)

include(${CMAKE_CURRENT_LIST_DIR}/Install.cmake)

# For benchmarking only: caps the widest form of the signal path the plug-in
# picks (2: AVX-512, 1: AVX2 and FMA, 0: the standard library), so that a
# narrower processor's path can be timed, in any host, on a wider one. Empty,
# the default: the widest form the processor has.
set(OMBRIVOX_WIDEST_FORM "" CACHE STRING "Benchmarking only: cap the signal path's form (2 AVX-512, 1 AVX2, 0 standard library)")
if(NOT OMBRIVOX_WIDEST_FORM STREQUAL "")
    set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/Source/Effects/SignalPathForms.cpp
        APPEND PROPERTY COMPILE_DEFINITIONS OMBRIVOX_WIDEST_FORM=${OMBRIVOX_WIDEST_FORM})
endif()
