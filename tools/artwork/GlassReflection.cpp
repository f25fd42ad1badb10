/*
 * Builds an opaque picture of a dark room with two windows, then turns it into a mostly
 * transparent overlay. render() first gets the finished room from renderRoom(), then copies it
 * pixel by pixel, keeping the colours but replacing the alpha with one worked out from brightness
 * and from insideDistance(). Both images are width x height, so coordinates carry over one to one.
 * The grain is drawn from a fixed seed, so it does not vary from run to run.
 */
#include "GlassReflection.h"

#include "BrushedMetal.h"

namespace GlassReflection
{
namespace
{
constexpr int seed = 0x474c4153;
constexpr float cornerRadius = 10.0f;
constexpr float clearBorder = 2.0f; // fully transparent
constexpr float fadeWidth = 20.0f;  // from the edge to full strength

juce::Path quad (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Point<float> d)
{
    juce::Path path;
    path.startNewSubPath (a);
    path.lineTo (b);
    path.lineTo (c);
    path.lineTo (d);
    path.closeSubPath();
    return path;
}

juce::Point<float> lerp (juce::Point<float> a, juce::Point<float> b, float t) { return a + (b - a) * t; }

// A tall window seen at an angle: bright panes behind dark glazing bars.
void window (juce::Graphics& g, juce::Point<float> topLeft, juce::Point<float> topRight,
             juce::Point<float> bottomRight, juce::Point<float> bottomLeft, float brightness)
{
    g.setGradientFill ({ juce::Colours::white.withBrightness (brightness), topLeft.x, topLeft.y,
                         juce::Colours::white.withBrightness (brightness * 0.7f), bottomLeft.x, bottomLeft.y, false });
    g.fillPath (quad (topLeft, topRight, bottomRight, bottomLeft));

    g.setColour (juce::Colours::black);
    const juce::PathStrokeType bar (5.0f);

    for (auto t : { 0.5f })
    {
        juce::Path mullion;
        // Taking the same fraction along opposite edges makes the bar follow the slant of the
        // window.
        mullion.startNewSubPath (lerp (topLeft, topRight, t));
        mullion.lineTo (lerp (bottomLeft, bottomRight, t));
        g.strokePath (mullion, bar);
    }

    for (auto t : { 0.3f, 0.62f })
    {
        juce::Path transom;
        transom.startNewSubPath (lerp (topLeft, bottomLeft, t));
        transom.lineTo (lerp (topRight, bottomRight, t));
        g.strokePath (transom, juce::PathStrokeType (4.0f));
    }
}

juce::Image renderRoom()
{
    juce::Image room (juce::Image::ARGB, width, height, true);
    juce::Graphics g (room);
    g.fillAll (juce::Colours::black);

    // Corners with a negative y lie above the image, so both windows are cut off by its top edge.
    window (g, { 28.0f, -12.0f }, { 168.0f, 6.0f }, { 156.0f, 214.0f }, { 14.0f, 248.0f }, 0.95f);
    window (g, { 262.0f, 24.0f }, { 398.0f, -6.0f }, { 414.0f, 176.0f }, { 268.0f, 170.0f }, 0.85f);

    // A warm lamp and the brown of a wooden desk below the windows.
    g.setGradientFill ({ juce::Colour (0xffb8702c), 205.0f, 238.0f, juce::Colour (0x00000000), 255.0f, 238.0f, true });
    g.fillEllipse (150.0f, 190.0f, 110.0f, 100.0f);
    g.setGradientFill ({ juce::Colour (0x00000000), 0.0f, 262.0f, juce::Colour (0xff6a4020), 0.0f, 296.0f, false });
    g.fillRect (0, 262, width, height - 262);

    // Blurring comes before the grain, which would otherwise be smoothed away with the window
    // edges.
    blurImage (room, 2.5f);

    // Photographic grain.
    juce::Random random (seed);
    const juce::Image::BitmapData pixels (room, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            auto* p = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            // One offset between -4 and +4 serves all three channels, so grain changes lightness
            // and hardly tints. Each pixel takes one draw, so changing the loop order changes the
            // pattern.
            const auto offset = (random.nextFloat() - 0.5f) * 8.0f;
            auto shift = [offset] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) v + offset)); };
            p->setARGB (255, shift (p->getRed()), shift (p->getGreen()), shift (p->getBlue()));
        }
    }

    return room;
}

// Distance of a pixel centre inside the glass's rounded outline.
float insideDistance (float px, float py)
{
    // A signed distance to a rounded rectangle, positive inside. For (0.5, 148), qx is 204 - 194.5
    // = 9.5 and qy is -138, so outside is 9.5 and the result 0.5. At the corner pixel (0.5, 0.5)
    // both are 9.5, outside is about 13.4 and the result about -3.4.
    const auto qx = std::abs (px - width * 0.5f) - (width * 0.5f - cornerRadius);
    const auto qy = std::abs (py - height * 0.5f) - (height * 0.5f - cornerRadius);
    const auto outside = std::hypot (juce::jmax (qx, 0.0f), juce::jmax (qy, 0.0f)) + juce::jmin (juce::jmax (qx, qy), 0.0f);
    return cornerRadius - outside;
}
}

juce::Image render()
{
    const auto room = renderRoom();

    juce::Image glass (juce::Image::ARGB, width, height, true);
    const juce::Image::BitmapData source (room, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixels (glass, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto colour = source.getPixelColour (x, y);
            // Zero up to 2 px inside the edge, full from 20 px. At 11 px it is 9 / 18 = 0.5, so a
            // bright pixel gets alpha 10.
            const auto fade = juce::jlimit (0.0f, 1.0f, (insideDistance ((float) x + 0.5f, (float) y + 0.5f) - clearBorder) / (fadeWidth - clearBorder));

            // Darkness darkens a little less than light brightens: 19 and 20.
            const auto full = colour.getBrightness() > 0.5f ? maxAlpha : maxAlpha - 1;
            const auto alpha = juce::roundToInt ((float) full * fade);

            // Skipped pixels stay transparent because the image was created cleared.
            if (alpha > 0)
                pixels.setPixelColour (x, y, colour.withAlpha ((juce::uint8) alpha));
        }
    }

    return glass;
}
}
