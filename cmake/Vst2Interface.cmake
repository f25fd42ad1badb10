# VST 2.4 without Steinberg's SDK. Debian's fst-dev is a free re-implementation
# of the interface; JUCE wants it as an SDK folder holding
# pluginterfaces/vst2.x/{aeffect.h,aeffectx.h} and, for a VST3 that can replace
# the VST2, vstfxstore.h. This builds that folder in the build tree at
# configure time from the installed headers, so nothing of FST is kept in the
# repository, and registers it with juce_set_vst2_sdk_path (which also gives
# the target juce_vst2_sdk that a host program links to use the same layer).
#
# Three differences from the installed header matter:
# - fst.h declares the speaker arrangement's speakers[] as a flexible array,
#   while JUCE allocates and copies the struct as the interface defines it,
#   with room for 8 speakers. Left alone, JUCE's VST2 host code writes past
#   its allocation. The copy declares speakers[8].
# - fst.h's pin properties end at the short label, while the interface's
#   struct has 48 reserved bytes after it, into which JUCE's plug-in adapter
#   writes the short label's terminator. Left alone, a host built on this
#   layer gets its stack overwritten. The copy adds the reserved bytes.
# - fst.h marks every constant it has not confirmed as deprecated and carries
#   reminders as #warning lines; both would flood every build that includes
#   it, so the copy drops the reminders and FST_DONT_DEPRECATE_UNKNOWN is set.

function(_ombrivox_write_if_changed path content)
    if(EXISTS "${path}")
        file(READ "${path}" old)
        if(old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE "${path}" "${content}")
endfunction()

function(ombrivox_add_vst2_interface)
    find_path(OMBRIVOX_FST_INCLUDE_DIR pluginterfaces/fst/fst.h
        DOC "Include folder holding Debian's fst-dev headers (pluginterfaces/fst)")

    if(NOT OMBRIVOX_FST_INCLUDE_DIR)
        message(FATAL_ERROR "The VST2 build needs Debian's fst-dev (pluginterfaces/fst/fst.h not found)")
    endif()

    set(fst "${OMBRIVOX_FST_INCLUDE_DIR}/pluginterfaces/fst")
    set(layer "${CMAKE_BINARY_DIR}/vst2-interface")
    set(out "${layer}/pluginterfaces/vst2.x")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${fst}/fst.h" "${fst}/aeffect.h" "${fst}/aeffectx.h")

    file(READ "${fst}/fst.h" header)
    string(REPLACE "t_fstSpeakerProperties speakers[];" "t_fstSpeakerProperties speakers[8];" patched "${header}")
    if(patched STREQUAL header)
        message(FATAL_ERROR "${fst}/fst.h: the speaker arrangement is no longer declared as expected; check its size against JUCE's VST2 code")
    endif()
    string(REPLACE "char shortLabel[8];\n} FST_UNKNOWN(t_fstPinProperties);"
        "char shortLabel[8];\n  char future[48];\n} FST_UNKNOWN(t_fstPinProperties);" pinsPatched "${patched}")
    if(pinsPatched STREQUAL patched)
        message(FATAL_ERROR "${fst}/fst.h: the pin properties are no longer declared as expected; check their size against JUCE's VST2 code")
    endif()
    string(REGEX REPLACE "\n# *warning [^\n]*" "\n" patched "${pinsPatched}")

    file(MAKE_DIRECTORY "${out}")
    _ombrivox_write_if_changed("${out}/fst.h" "${patched}")
    # Debian's two interface headers only select the interface's names and
    # include "fst.h", which is then the copy beside them.
    configure_file("${fst}/aeffect.h" "${out}/aeffect.h" COPYONLY)
    configure_file("${fst}/aeffectx.h" "${out}/aeffectx.h" COPYONLY)

    # The bank layout of the interface's preset files, which a VST3 that
    # replaces the VST2 writes in front of its state. The VST3 adapter includes
    # this inside a namespace, so it includes nothing itself.
    _ombrivox_write_if_changed("${out}/vstfxstore.h" [=[
#pragma once

// Preset ('FxCk', 'FPCh') and bank ('FxBk', 'FBCh') file layouts of the
// VST 2.4 interface; every field is big-endian in a file.

struct fxProgram
{
    int chunkMagic;  // 'CcnK'
    int byteSize;    // of the rest, after this field
    int fxMagic;
    int version;
    int fxID;        // the plug-in's unique ID
    int fxVersion;
    int numParams;
    char prgName[28];

    union
    {
        float params[1];
        struct { int size; char chunk[1]; } data;
    } content;
};

struct fxBank
{
    int chunkMagic;  // 'CcnK'
    int byteSize;    // of the rest, after this field
    int fxMagic;
    int version;
    int fxID;
    int fxVersion;
    int numPrograms;
    int currentProgram;
    char future[124];

    union
    {
        fxProgram programs[1];
        struct { int size; char chunk[1]; } data;
    } content;
};

static_assert (__builtin_offsetof (fxBank, content.data.chunk) == 160,
               "a bank's chunk follows a 160-byte header");
]=])

    juce_set_vst2_sdk_path("${layer}")
    target_compile_definitions(juce_vst2_sdk INTERFACE FST_DONT_DEPRECATE_UNKNOWN=1)
endfunction()
