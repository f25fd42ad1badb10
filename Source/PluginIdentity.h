#pragma once

// Who the plug-in is to its hosts. The build (cmake/PluginIdentity.cmake)
// reads the OMBRIVOX_ID_ lines below and configures JUCE's format adapters
// from them, which see the values as their JucePlugin_ definitions; nothing
// else spells them out. Keep the form `#define OMBRIVOX_ID_<KEY> <value>`, one
// value per line: the build parses these lines.

#define OMBRIVOX_ID_PLUGIN_NAME "Ombrivox"
#define OMBRIVOX_ID_COMPANY_NAME "ZIVaviro"
// Both are IRIs: the LV2 description links them as they stand.
#define OMBRIVOX_ID_COMPANY_WEBSITE "https://www.zivaviro.com"
#define OMBRIVOX_ID_COMPANY_EMAIL "mailto:info@zivaviro.com"

// JUCE turns "1.1.0" into the version number 0x00010100 (major, minor and
// micro in the three low bytes) that every format reports.
#define OMBRIVOX_ID_VERSION "1.1.0"

// Four-character codes. The plug-in code is also the VST unique ID,
// 'OMBR' = 0x4F4D4252.
#define OMBRIVOX_ID_MANUFACTURER_CODE "KTBa"
#define OMBRIVOX_ID_PLUGIN_CODE "OMBR"

#define OMBRIVOX_ID_VST2_CATEGORY kPlugCategEffect
#define OMBRIVOX_ID_VST3_CATEGORIES "Fx"

// LV2 hosts key a plug-in by an absolute URI; a relative one is rejected.
#define OMBRIVOX_ID_LV2_URI "https://www.zivaviro.com/plugins/ombrivox"

// An effect: no synth, no MIDI either way, and an editor that never takes
// the keyboard focus, so key presses reach the host.
#define OMBRIVOX_ID_IS_SYNTH 0
#define OMBRIVOX_ID_NEEDS_MIDI_INPUT 0
#define OMBRIVOX_ID_NEEDS_MIDI_OUTPUT 0
#define OMBRIVOX_ID_IS_MIDI_EFFECT 0
#define OMBRIVOX_ID_EDITOR_WANTS_KEYBOARD_FOCUS 0

// Channel configurations (one input with one output, or two with two) are
// not set here: the processor's isBusesLayoutSupported answers the adapters'
// layout questions. There is no latency, no tail and no program either.

// Audio Unit and RTAS cannot be built on Linux (JUCE's Audio Unit adapter
// needs macOS and Apple's SDKs, JUCE 7 has no RTAS adapter, and Debian's JUCE
// switches AU, RTAS and AAX off everywhere). Their identities, kept for the
// record; nothing reads them.
#define OMBRIVOX_AU_ENTRY_POINT "OmbrivoxEntry"
#define OMBRIVOX_AU_COCOA_VIEW_CLASS "Ombrivox_V1"
#define OMBRIVOX_AU_CARBON_VIEW_TYPE "auvw"
#define OMBRIVOX_AU_CARBON_VIEW_SUBTYPE OMBRIVOX_ID_PLUGIN_CODE
#define OMBRIVOX_AU_CARBON_VIEW_MANUFACTURER OMBRIVOX_ID_MANUFACTURER_CODE
#define OMBRIVOX_AU_CARBON_VIEW_ENTRY_POINT "OmbrivoxViewEntry"
#define OMBRIVOX_AU_STATE_KEY "jucePluginState"
#define OMBRIVOX_RTAS_MANUFACTURER_CODE OMBRIVOX_ID_MANUFACTURER_CODE
#define OMBRIVOX_RTAS_PRODUCT_CODE OMBRIVOX_ID_PLUGIN_CODE
#define OMBRIVOX_RTAS_MONO_EFFECT_TYPE "jcaa"
#define OMBRIVOX_RTAS_STEREO_EFFECT_TYPE "jcab"
#define OMBRIVOX_RTAS_CATEGORY 2
#define OMBRIVOX_RTAS_CHUNK_ID "juce"
