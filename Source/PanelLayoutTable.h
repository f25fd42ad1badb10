#pragma once

#include "PluginProcessor.h"

#include <iterator>

// The editor panel's 32 children, one row each, back to front: the order the
// panel creates them in, so where two overlap the later row takes the click.
// The panel creates and places its children from these rows, and the artwork
// generator prints the faceplate and cuts the lit overlays at the same bounds.
namespace PanelLayoutTable
{
constexpr int panelWidth = 1214;
constexpr int panelHeight = 334;

enum class Kind
{
    knob,
    screen,
    imageButton,
    microSwitch,
    versionLabel
};

// The lit overlay an image button draws over the faceplate.
enum class Overlay
{
    none,
    tubeOn,
    bypassOn,
    trebleSoloOn,
    midSoloOn,
    bassSoloOn
};

struct Row
{
    Kind kind;
    int x, y, width, height;
    Overlay overlay;
    int parameter; // the parameter the child works or shows, else -1
    int soloBand;  // the band a solo key toggles, else -1
};

using P = OmbrivoxAudioProcessor;

constexpr int bass = 0, mid = 1, treble = 2;
constexpr int band (int bandRow, int whichBand) { return P::bandParameterIndex (bandRow, whichBand); }

// clang-format off
inline constexpr Row rows[] = {
    { Kind::knob,         159,   55,  66,  66, Overlay::none,         band (P::preRow, treble),       -1 },     // treblePreKnob
    { Kind::knob,         223,   55,  66,  66, Overlay::none,         band (P::attackRow, treble),    -1 },     // trebleAttackKnob
    { Kind::knob,         287,   55,  66,  66, Overlay::none,         band (P::releaseRow, treble),   -1 },     // trebleReleaseKnob
    { Kind::knob,         349,   55,  66,  66, Overlay::none,         band (P::thresholdRow, treble), -1 },     // trebleThresholdKnob
    { Kind::knob,         413,   55,  66,  66, Overlay::none,         band (P::ratioRow, treble),     -1 },     // trebleRatioKnob
    { Kind::knob,         476,   55,  66,  66, Overlay::none,         band (P::postRow, treble),      -1 },     // treblePostKnob
    { Kind::knob,          81,   93,  66,  66, Overlay::none,         P::highFrequencyParam,          -1 },     // highFrequencyKnob
    { Kind::knob,          81,  174,  66,  66, Overlay::none,         P::lowFrequencyParam,           -1 },     // lowFrequencyKnob
    { Kind::knob,         159,  134,  66,  66, Overlay::none,         band (P::preRow, mid),          -1 },     // midPreKnob
    { Kind::knob,         223,  134,  66,  66, Overlay::none,         band (P::attackRow, mid),       -1 },     // midAttackKnob
    { Kind::knob,         287,  134,  66,  66, Overlay::none,         band (P::releaseRow, mid),      -1 },     // midReleaseKnob
    { Kind::knob,         350,  134,  66,  66, Overlay::none,         band (P::thresholdRow, mid),    -1 },     // midThresholdKnob
    { Kind::knob,         413,  134,  66,  66, Overlay::none,         band (P::ratioRow, mid),        -1 },     // midRatioKnob
    { Kind::knob,         476,  134,  66,  66, Overlay::none,         band (P::postRow, mid),         -1 },     // midPostKnob
    { Kind::knob,         159,  215,  66,  66, Overlay::none,         band (P::preRow, bass),         -1 },     // bassPreKnob
    { Kind::knob,         223,  215,  66,  66, Overlay::none,         band (P::attackRow, bass),      -1 },     // bassAttackKnob
    { Kind::knob,         287,  215,  66,  66, Overlay::none,         band (P::releaseRow, bass),     -1 },     // bassReleaseKnob
    { Kind::knob,         350,  215,  66,  66, Overlay::none,         band (P::thresholdRow, bass),   -1 },     // bassThresholdKnob
    { Kind::knob,         413,  215,  66,  66, Overlay::none,         band (P::ratioRow, bass),       -1 },     // bassRatioKnob
    { Kind::knob,         476,  215,  66,  66, Overlay::none,         band (P::postRow, bass),        -1 },     // bassPostKnob
    { Kind::knob,        1060,  125,  84,  84, Overlay::none,         P::driveParam,                  -1 },     // driveKnob
    { Kind::knob,        1069,   32,  66,  66, Overlay::none,         P::shapeParam,                  -1 },     // shapeKnob
    { Kind::screen,       626,   19, 409, 296, Overlay::none,         -1,                             -1 },     // screen
    { Kind::imageButton,  554,  120,  50,  95, Overlay::tubeOn,       P::driveParam,                  -1 },     // tubeButton (shows Drive)
    { Kind::imageButton,   99,  292,  69,  41, Overlay::bypassOn,     P::bypassParam,                 -1 },     // bypassButton
    { Kind::microSwitch,  360,  296,  32,  32, Overlay::none,         P::softKneeParam,               -1 },     // softKneeSwitch
    { Kind::microSwitch,  488,  296,  32,  32, Overlay::none,         P::tapeParam,                   -1 },     // tapeSwitch
    { Kind::versionLabel, 168,  296, 192,  35, Overlay::none,         -1,                             -1 },     // versionLabel
    { Kind::knob,        1069,  239,  66,  66, Overlay::none,         P::levelParam,                  -1 },     // masterKnob
    { Kind::imageButton,   67,   76,  24,  24, Overlay::trebleSoloOn, -1,                             treble }, // trebleSoloButton
    { Kind::imageButton,   67,  156,  24,  24, Overlay::midSoloOn,    -1,                             mid },    // midSoloButton
    { Kind::imageButton,   67,  236,  24,  24, Overlay::bassSoloOn,   -1,                             bass },   // bassSoloButton
};
// clang-format on

constexpr int numChildren = (int) std::size (rows);

// The stem of an overlay's image: its PNG file in Resources/ and, with "_png"
// appended, the panel's member that embeds it.
constexpr const char* overlayName (Overlay overlay)
{
    switch (overlay)
    {
        case Overlay::tubeOn: return "_2_tubeOn";
        case Overlay::bypassOn: return "_2_bypassOn";
        case Overlay::trebleSoloOn: return "_2_trebSoloOn";
        case Overlay::midSoloOn: return "_2_midSoloOn";
        case Overlay::bassSoloOn: return "_2_bassSoloOn";
        case Overlay::none: break;
    }
    return "";
}

// The first row of a kind that serves a parameter; the layout has one of
// each that the artwork asks for.
constexpr const Row& rowServing (Kind kind, int parameter)
{
    for (const auto& row : rows)
        if (row.kind == kind && row.parameter == parameter)
            return row;
    return rows[0];
}

constexpr const Row& rowOfKind (Kind kind)
{
    for (const auto& row : rows)
        if (row.kind == kind)
            return row;
    return rows[0];
}

constexpr bool childrenLieInsideThePanel()
{
    for (const auto& row : rows)
        if (row.x < 0 || row.y < 0 || row.x + row.width > panelWidth || row.y + row.height > panelHeight)
            return false;
    return true;
}

static_assert (childrenLieInsideThePanel());
} // namespace PanelLayoutTable
