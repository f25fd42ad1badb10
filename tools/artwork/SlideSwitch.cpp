#include "SlideSwitch.h"

namespace SlideSwitch
{
namespace
{
constexpr int left = 12, right = 19; // the body, 8 px wide

juce::Colour grey (int level, float alpha = 1.0f)
{
    const auto v = (juce::uint8) juce::jlimit (0, 255, level);
    return juce::Colour (v, v, v).withAlpha (alpha);
}

void row (juce::Graphics& g, int y, juce::Colour colour, int x0 = left, int x1 = right)
{
    g.setColour (colour);
    g.fillRect (x0, y, x1 - x0 + 1, 1);
}

// One row of the ribbed cap, shaded as a rounded grip: light in the middle,
// dark at the sides.
void capRow (juce::Graphics& g, int y, int level)
{
    static constexpr std::array<float, 6> shade { 0.62f, 0.9f, 1.0f, 0.96f, 0.84f, 0.58f };

    for (int x = left + 1; x < right; ++x)
    {
        g.setColour (grey (juce::roundToInt ((float) level * shade[(size_t) (x - left - 1)])));
        g.fillRect (x, y, 1, 1);
    }
}

void ribbedCap (juce::Graphics& g, int top, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        capRow (g, y, (y - top) % 2 == 0 ? 168 : 104);
}

void slot (juce::Graphics& g, int top, int bottom)
{
    // The empty track is darkest at its far end, where the cap's shadow falls.
    for (int y = top; y <= bottom; ++y)
        row (g, y, grey (6 + 2 * (y - top) / juce::jmax (1, bottom - top)), left + 1, right - 1);
}
}

juce::Image render (bool on)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);

    const int bodyTop = on ? 3 : 6;
    const int bodyBottom = on ? 25 : 27;

    // The black housing, its left edge catching the light.
    g.setColour (grey (26));
    g.fillRect (left, bodyTop, right - left + 1, bodyBottom - bodyTop + 1);
    g.setColour (grey (58));
    g.fillRect (left, bodyTop, 1, bodyBottom - bodyTop + 1);
    g.setColour (grey (14));
    g.fillRect (right, bodyTop, 1, bodyBottom - bodyTop + 1);
    row (g, bodyTop, grey (64));

    if (on)
    {
        row (g, 4, grey (92), left + 1, right - 1);
        row (g, 5, grey (214), left + 1, right - 1);
        ribbedCap (g, 6, 15);
        slot (g, 16, 24);
    }
    else
    {
        slot (g, 7, 14);
        row (g, 15, grey (206), left + 1, right - 1);
        ribbedCap (g, 16, 26);
    }

    // A soft shadow under the body, fading out by y 30.
    const std::array<float, 5> fade { 0.55f, 0.4f, 0.24f, 0.1f, 0.0f };

    for (int i = 0; bodyBottom + 1 + i <= 30 && i < (int) fade.size(); ++i)
    {
        const auto a = fade[(size_t) juce::jmin ((int) fade.size() - 1, i + (on ? 0 : 1))];
        row (g, bodyBottom + 1 + i, juce::Colours::black.withAlpha (a), left, right + 1);
    }

    return image;
}
}
