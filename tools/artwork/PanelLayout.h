#pragma once

#include "PanelLayoutTable.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the editor puts its widgets on the 1214 x 334 faceplate, read from the
// panel's own layout table. The plate's printing, shadows and lit overlays are
// drawn against these bounds.
namespace PanelLayout
{
using Kind = PanelLayoutTable::Kind;
using P = OmbrivoxAudioProcessor;

constexpr int width = PanelLayoutTable::panelWidth;
constexpr int height = PanelLayoutTable::panelHeight;

constexpr const PanelLayoutTable::Row& knobOf (int parameter) { return PanelLayoutTable::rowServing (Kind::knob, parameter); }
constexpr juce::Point<int> topLeftOf (const PanelLayoutTable::Row& row) { return { row.x, row.y }; }
constexpr int bandKnobX (int bandRow, int band) { return knobOf (P::bandParameterIndex (bandRow, band)).x; }

constexpr std::array<int, P::numBandRows> bandColumns (int band)
{
    return { bandKnobX (0, band), bandKnobX (1, band), bandKnobX (2, band),
             bandKnobX (3, band), bandKnobX (4, band), bandKnobX (5, band) };
}

// The band knobs, row by row (treble, middle, bass), each row in the order
// In, Attack, Release, Threshold, Ratio, Out; all the same size.
constexpr int knobSize = knobOf (P::bandParameterIndex (P::preRow, 2)).width;
constexpr std::array<int, 3> bandRowY { knobOf (P::bandParameterIndex (P::preRow, 2)).y,
                                        knobOf (P::bandParameterIndex (P::preRow, 1)).y,
                                        knobOf (P::bandParameterIndex (P::preRow, 0)).y };
constexpr std::array<std::array<int, 6>, 3> bandColumnX { { bandColumns (2), bandColumns (1), bandColumns (0) } };

// The crossover knobs, high above low.
constexpr std::array<juce::Point<int>, 2> crossoverKnobs { { topLeftOf (knobOf (P::highFrequencyParam)),
                                                             topLeftOf (knobOf (P::lowFrequencyParam)) } };

// The knobs on the black strip.
constexpr juce::Point<int> shapeKnob = topLeftOf (knobOf (P::shapeParam));
constexpr juce::Point<int> driveKnob = topLeftOf (knobOf (P::driveParam));
constexpr int driveKnobSize = knobOf (P::driveParam).width;
constexpr juce::Point<int> levelKnob = topLeftOf (knobOf (P::levelParam));

// The screen's window: the views draw on this black.
inline constexpr const PanelLayoutTable::Row& screenRow = PanelLayoutTable::rowOfKind (Kind::screen);
constexpr int screenX = screenRow.x, screenY = screenRow.y, screenWidth = screenRow.width, screenHeight = screenRow.height;

constexpr juce::Point<int> softKneeSwitch = topLeftOf (PanelLayoutTable::rowServing (Kind::microSwitch, P::softKneeParam));
constexpr juce::Point<int> tapeSwitch = topLeftOf (PanelLayoutTable::rowServing (Kind::microSwitch, P::tapeParam));

// The lit overlays, cut from the lit plate at their buttons' bounds, in
// the panel's order: the lamp, the bypass key, then the solo keys.
struct Overlay
{
    const char* name;
    int x, y, w, h;

    juce::Rectangle<int> bounds() const { return { x, y, w, h }; }
};

constexpr std::array<Overlay, 5> litOverlays()
{
    std::array<Overlay, 5> found {};
    size_t n = 0;
    for (const auto& row : PanelLayoutTable::rows)
        if (row.overlay != PanelLayoutTable::Overlay::none && n < found.size())
            found[n++] = { PanelLayoutTable::overlayName (row.overlay), row.x, row.y, row.width, row.height };
    return found;
}

constexpr std::array<Overlay, 5> overlays = litOverlays();

inline juce::Rectangle<int> overlayBounds (int index) { return overlays[(size_t) index].bounds(); }
}
