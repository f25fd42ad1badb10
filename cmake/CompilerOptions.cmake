# Flags every target of the project shares. The signal path fixes which steps
# round to float and which to double, so nothing may contract a multiply and an
# add into one fused operation or reassociate floating-point maths.
add_library(ombrivox_options INTERFACE)

target_compile_options(ombrivox_options INTERFACE -ffp-contract=off -fno-fast-math)

# Warnings for the project's own sources only: JUCE's modules compile inside the
# plug-in library too, and their warnings are not ours to fix.
set(OMBRIVOX_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)
add_library(ombrivox_warnings INTERFACE)
target_compile_options(ombrivox_warnings INTERFACE ${OMBRIVOX_WARNING_FLAGS})

# No FLAC or Ogg Vorbis in the shared library: the plug-ins never read a file.
# The renderer adds both codecs in a library of its own (tools/CMakeLists.txt).
target_compile_definitions(ombrivox_options INTERFACE
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

if(OMBRIVOX_SANITIZE)
    add_compile_options(-fsanitize=${OMBRIVOX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${OMBRIVOX_SANITIZE})
endif()
