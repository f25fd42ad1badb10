#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the editor puts its widgets on the 1214 x 334 faceplate. The plate's
// printing, shadows and lit overlays are drawn against these bounds.
namespace PanelLayout
{
    constexpr int width = 1214;
    constexpr int height = 334;

    // The band knobs, row by row (treble, middle, bass), each row in the order
    // In, Attack, Release, Threshold, Ratio, Out; 66 x 66 each.
    constexpr int knobSize = 66;
    constexpr std::array<int, 3> bandRowY { 55, 134, 215 };
    constexpr std::array<std::array<int, 6>, 3> bandColumnX { { { 159, 223, 287, 349, 413, 476 },
                                                                { 159, 223, 287, 350, 413, 476 },
                                                                { 159, 223, 287, 350, 413, 476 } } };

    // The crossover knobs, high above low.
    constexpr std::array<juce::Point<int>, 2> crossoverKnobs { { { 81, 93 }, { 81, 174 } } };

    // The knobs on the black strip.
    constexpr juce::Point<int> shapeKnob { 1069, 32 };
    constexpr juce::Point<int> driveKnob { 1060, 125 };
    constexpr int driveKnobSize = 84;
    constexpr juce::Point<int> levelKnob { 1069, 239 };

    // The screen's window: the views draw on this black.
    constexpr int screenX = 626, screenY = 19, screenWidth = 409, screenHeight = 296;

    constexpr juce::Point<int> softKneeSwitch { 360, 296 };
    constexpr juce::Point<int> tapeSwitch { 488, 296 };

    // The lit overlays, cut from the lit plate at their buttons' bounds.
    struct Overlay
    {
        const char* name;
        int x, y, w, h;

        juce::Rectangle<int> bounds() const { return { x, y, w, h }; }
    };

    constexpr std::array<Overlay, 5> overlays { { { "_2_tubeOn", 554, 120, 50, 95 },
                                                  { "_2_bypassOn", 99, 292, 69, 41 },
                                                  { "_2_trebSoloOn", 67, 76, 24, 24 },
                                                  { "_2_midSoloOn", 67, 156, 24, 24 },
                                                  { "_2_bassSoloOn", 67, 236, 24, 24 } } };

    inline juce::Rectangle<int> overlayBounds (int index) { return overlays[(size_t) index].bounds(); }
}
