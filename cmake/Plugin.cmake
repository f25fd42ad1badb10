# The plug-in. juce_add_plugin makes "Ombrivox" a static library holding the
# plug-in's own code and the JUCE modules, compiled once; the format targets
# (Ombrivox_VST3, Ombrivox_Standalone, ...) add only JUCE's format adapters,
# and the tools, tests and benchmarks link the same library through
# ombrivox_core.
juce_add_plugin(Ombrivox
    PRODUCT_NAME "Ombrivox"
    COMPANY_NAME "ZIVaviro"
    VERSION 1.1.0
    PLUGIN_MANUFACTURER_CODE KTBa
    PLUGIN_CODE OMBR
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    FORMATS VST3 Standalone)

file(GLOB OMBRIVOX_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/Source/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Source/Effects/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Source/Components/*.cpp)

target_sources(Ombrivox PRIVATE ${OMBRIVOX_SOURCES})
set_source_files_properties(${OMBRIVOX_SOURCES} PROPERTIES COMPILE_OPTIONS "${OMBRIVOX_WARNING_FLAGS}")
target_include_directories(Ombrivox PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Source)

target_compile_definitions(Ombrivox PUBLIC
    JUCE_VST3_CAN_REPLACE_VST2=0)

target_link_libraries(Ombrivox
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
    PUBLIC
        ombrivox_options
        juce::juce_recommended_config_flags)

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
