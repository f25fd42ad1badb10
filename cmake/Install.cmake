# `cmake --install <build>` puts each format where Linux hosts look for it by
# default, for the user who runs the install: the VST2 in ~/.vst, the VST3
# bundle in ~/.vst3, the LV2 bundle in ~/.lv2, and the Standalone in
# <prefix>/bin (`--prefix ~/.local` puts it on most users' PATH). The three
# plug-in folders can be set with OMBRIVOX_VST2_DIR, OMBRIVOX_VST3_DIR and
# OMBRIVOX_LV2_DIR; DESTDIR is honoured.
set(OMBRIVOX_VST2_DIR "" CACHE PATH "Folder for the VST2 plug-in (empty: ~/.vst of the installing user)")
set(OMBRIVOX_VST3_DIR "" CACHE PATH "Folder for the VST3 bundle (empty: ~/.vst3 of the installing user)")
set(OMBRIVOX_LV2_DIR "" CACHE PATH "Folder for the LV2 bundle (empty: ~/.lv2 of the installing user)")

# The home folder is read when the install runs, not when the build is
# configured, so an install by another user (or in CI) lands in its own home.
function(_ombrivox_install_into_home what chosen_dir home_subdir type)
    if(chosen_dir)
        set(dest "${chosen_dir}")
    else()
        set(dest "\$ENV{HOME}/${home_subdir}")
    endif()
    install(CODE "file(INSTALL DESTINATION \"\$ENV{DESTDIR}${dest}\" TYPE ${type} FILES \"${what}\" USE_SOURCE_PERMISSIONS)"
        COMPONENT plugins)
endfunction()

_ombrivox_install_into_home("$<TARGET_FILE:Ombrivox_VST>" "${OMBRIVOX_VST2_DIR}" .vst FILE)
# The VST3 and LV2 targets build bundle folders around their libraries.
_ombrivox_install_into_home("$<GENEX_EVAL:$<TARGET_PROPERTY:Ombrivox_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
    "${OMBRIVOX_VST3_DIR}" .vst3 DIRECTORY)
_ombrivox_install_into_home("$<TARGET_FILE_DIR:Ombrivox_LV2>" "${OMBRIVOX_LV2_DIR}" .lv2 DIRECTORY)

install(TARGETS Ombrivox_Standalone
    RUNTIME DESTINATION bin
    COMPONENT standalone)
