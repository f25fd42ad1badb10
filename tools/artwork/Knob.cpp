#include "Knob.h"

namespace Knob
{
namespace
{
constexpr int seed = 0x4b4e4f42;
constexpr float centre = 100.0f; // pixels 30-169 across: 140 px, centred on 99.5 of the pixel grid
constexpr float faceRadius = 70.0f;
constexpr float skirtRadius = 62.0f; // where the flat top meets the knurled skirt
constexpr float tickInner = 70.0f, tickOuter = 83.0f, tickWidth = 4.0f;
constexpr int tickCount = 11;
constexpr float tickStepDegrees = 27.0f;

// Brightness of the spun face at a point, before the rim: two bright
// sectors opposite each other that turn with the light, the mark of a
// face turned on a lathe, with fine concentric rings from the tool.
float spunFace (float dx, float dy, const std::vector<float>& rings)
{
    const auto r = std::sqrt (dx * dx + dy * dy);
    const auto angle = std::atan2 (dy, dx);

    const auto lightAngle = -2.25f; // upper left
    const auto sectors = std::pow (0.5f + 0.5f * std::cos (2.0f * (angle - lightAngle)), 5.0f);
    const auto sideBias = 0.75f + 0.35f * std::cos (angle - lightAngle);
    const auto ringIndex = juce::jlimit (0, (int) rings.size() - 1, (int) (r * 4.0f));

    return 22.0f + 62.0f * sectors * sideBias + rings[(size_t) ringIndex] + 6.0f * (1.0f - r / skirtRadius);
}

// The skirt: a dark knurled band lit from above.
float knurledSkirt (float dx, float dy)
{
    const auto angle = std::atan2 (dy, dx);
    const auto fromAbove = -dy / faceRadius;
    const auto ridges = 0.5f + 0.5f * std::cos (angle * 72.0f);
    return 18.0f + 14.0f * fromAbove + 7.0f * ridges * (0.6f + 0.4f * fromAbove);
}

juce::Image renderFace()
{
    juce::Random random (seed);
    std::vector<float> rings ((size_t) (skirtRadius * 4.0f) + 1);
    float walk = 0.0f;

    for (auto& ring : rings)
    {
        walk = 0.7f * walk + (random.nextFloat() - 0.5f) * 5.0f;
        ring = walk;
    }

    juce::Image face (juce::Image::ARGB, size, size, true);
    const juce::Image::BitmapData pixels (face, juce::Image::BitmapData::writeOnly);
    constexpr int samples = 4;

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            float sum = 0.0f, coverage = 0.0f;

            for (int sy = 0; sy < samples; ++sy)
            {
                for (int sx = 0; sx < samples; ++sx)
                {
                    const auto dx = (float) x + ((float) sx + 0.5f) / samples - centre;
                    const auto dy = (float) y + ((float) sy + 0.5f) / samples - centre;
                    const auto r = std::sqrt (dx * dx + dy * dy);

                    if (r > faceRadius)
                        continue;

                    float level;

                    if (r < skirtRadius - 1.5f)
                        level = spunFace (dx, dy, rings);
                    else if (r < skirtRadius)
                        level = 60.0f - 50.0f * (dx + dy) / (1.414f * r); // the chamfer: light top left, dark bottom right
                    else if (r > faceRadius - 1.0f)
                        level = 8.0f; // the dark rim
                    else
                        level = knurledSkirt (dx, dy);

                    sum += level;
                    coverage += 1.0f;
                }
            }

            if (coverage == 0.0f)
                continue;

            const auto alpha = coverage / (samples * samples);
            const auto v = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (sum / coverage));
            pixels.setPixelColour (x, y, juce::Colour (v, v, (juce::uint8) juce::jmin (255, v + 2), alpha));
        }
    }

    return face;
}
}

juce::Image renderBody()
{
    juce::Image body (juce::Image::ARGB, size, size, true);
    juce::Graphics g (body);

    juce::Path disc;
    disc.addEllipse (centre - faceRadius, centre - faceRadius, 2.0f * faceRadius, 2.0f * faceRadius);

    // The shadow falls below the knob, down to the image's bottom edge.
    juce::DropShadow (juce::Colours::black.withAlpha (0.75f), 14, { 0, 12 }).drawForPath (g, disc);

    // Ticks every 27 degrees, from 135 degrees left of straight up to 135 right.
    juce::Path tick;
    tick.addRectangle (-tickWidth * 0.5f, -tickOuter, tickWidth, tickOuter - tickInner);
    juce::Path ticks;

    for (int i = 0; i < tickCount; ++i)
    {
        const auto degrees = -135.0f + tickStepDegrees * (float) i;
        ticks.addPath (tick, juce::AffineTransform::rotation (juce::degreesToRadians (degrees)).translated (centre, centre));
    }

    juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 3, { 0, 2 }).drawForPath (g, ticks);
    g.setColour (juce::Colour (0xffc6c6c4));
    g.fillPath (ticks);

    g.drawImageAt (renderFace(), 0, 0);
    return body;
}

juce::Image renderPointer()
{
    // A near-white line, 4 px wide, up the vertical centre line from 67 to
    // 30 px above the centre, with a soft dark edge so it reads on the
    // bright parts of the face too.
    juce::Image pointer (juce::Image::ARGB, size, size, true);
    juce::Graphics g (pointer);

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (97, 33, 1, 38);
    g.fillRect (102, 33, 1, 38);
    g.setColour (juce::Colour (0xfff2f2ee));
    g.fillRect (98, 33, 4, 38);
    return pointer;
}
}
