#include "VentGrille.h"

namespace VentGrille
{
namespace
{
// The opening is narrower at the left: the vent seen slightly from the side.
constexpr float left = 549.0f, right = 606.0f;
constexpr float leftTop = 131.0f, leftBottom = 207.0f;
constexpr float rightTop = 117.0f, rightBottom = 221.0f;
constexpr int slatCount = 8;

juce::Point<float> onLeftEdge (float t) { return { left, leftTop + t * (leftBottom - leftTop) }; }
juce::Point<float> onRightEdge (float t) { return { right, rightTop + t * (rightBottom - rightTop) }; }

juce::Path band (float t0, float t1)
{
    juce::Path path;
    path.startNewSubPath (onLeftEdge (t0));
    path.lineTo (onRightEdge (t0));
    path.lineTo (onRightEdge (t1));
    path.lineTo (onLeftEdge (t1));
    path.closeSubPath();
    return path;
}

// Slat i covers this part of the opening's height, top to bottom.
juce::Range<float> slatSpan (int i)
{
    const auto pitch = 1.0f / (float) slatCount;
    return { ((float) i + 0.40f) * pitch, ((float) i + 0.88f) * pitch };
}

constexpr float valveX = 580.0f, heaterY = 166.0f;
constexpr float glassTop = 126.0f, glassBottom = 204.0f, glassHalfWidth = 12.5f;

juce::Path glass()
{
    juce::Path path;
    path.addRoundedRectangle (valveX - glassHalfWidth, glassTop, 2.0f * glassHalfWidth, glassBottom - glassTop,
                              glassHalfWidth, glassHalfWidth, true, true, false, false);
    return path;
}

// How far the heater's light reaches: an ellipse about it that ends a little
// inside the lamp's bounds. The lit plate then equals the unlit one along the
// bounds' outermost pixels, so the lamp, which the editor fades in with Drive,
// meets the plate around it without a seam at any opacity. The margin keeps
// even the faintest end of the fade off those pixels.
juce::Rectangle<float> lightReach (juce::Rectangle<float> litArea)
{
    constexpr float margin = 2.0f;
    const auto halfWidth = juce::jmin (valveX - litArea.getX(), litArea.getRight() - valveX) - margin;
    const auto halfHeight = juce::jmin (heaterY - litArea.getY(), litArea.getBottom() - heaterY) - margin;
    return { valveX - halfWidth, heaterY - halfHeight, 2.0f * halfWidth, 2.0f * halfHeight };
}

// The heater's light over reach, strength its opacity at the heater: white-hot
// at the heater, orange, then deep red as it dies away. The opacity eases out
// to nothing with a flat end, so no ring shows where the light stops.
juce::FillType heaterLight (juce::Rectangle<float> reach, float strength)
{
    juce::ColourGradient tint;
    tint.addColour (0.0, juce::Colour (0xffffa050));
    tint.addColour (0.3, juce::Colour (0xffff7420));
    tint.addColour (0.7, juce::Colour (0xffd03008));
    tint.addColour (1.0, juce::Colour (0xff901800));

    const auto centre = reach.getCentre();
    juce::ColourGradient light;
    light.isRadial = true;
    light.point1 = centre;
    light.point2 = centre.translated (reach.getWidth() * 0.5f, 0.0f);

    // Enough stops for the eased opacity to fall without visible steps.
    constexpr int steps = 24;

    for (int i = 0; i <= steps; ++i)
    {
        const auto t = (double) i / (double) steps;
        const auto fade = juce::square (1.0 - juce::square (t * t));
        light.addColour (t, tint.getColourAtPosition (t).withAlpha (strength * (float) fade));
    }

    // Stretched from a circle to the reach's ellipse.
    juce::FillType fill (light);
    fill.transform = juce::AffineTransform::scale (1.0f, reach.getHeight() / reach.getWidth(), centre.x, centre.y);
    return fill;
}

void drawValve (juce::Graphics& g, bool lit, juce::Rectangle<float> litArea)
{
    if (lit)
    {
        // The heater's light fills the vent's cavity.
        g.setFillType (heaterLight (lightReach (litArea), 1.0f));
        g.fillRect (litArea);
    }

    // The glass envelope, tinted by the glow inside it.
    g.setColour (lit ? juce::Colour (0x60ff8a3a) : juce::Colour (0x30a0a4b0));
    g.fillPath (glass());
    g.setColour (lit ? juce::Colour (0x90ffd0a0) : juce::Colour (0x40c8ccd4));
    g.strokePath (glass(), juce::PathStrokeType (0.9f));

    // Silver getter flash in the dome.
    g.setGradientFill ({ juce::Colour (lit ? 0xffb89070 : 0xff5c5e64), valveX - 6.0f, glassTop + 2.0f,
                         juce::Colour (lit ? 0xff4a2a18 : 0xff1c1c20), valveX + 8.0f, glassTop + 12.0f, false });
    g.fillEllipse (valveX - 9.0f, glassTop + 2.0f, 18.0f, 9.0f);

    // Anode plates with the heater visible through the slot between them.
    const juce::Rectangle<float> anode (valveX - 9.0f, 145.0f, 18.0f, 42.0f);
    g.setGradientFill ({ juce::Colour (lit ? 0xff3a1c10 : 0xff2a2b2e), anode.getX(), 0.0f,
                         juce::Colour (lit ? 0xff170a06 : 0xff111113), anode.getRight(), 0.0f, false });
    g.fillRect (anode);
    g.setColour (lit ? juce::Colour (0xc0ff9a50) : juce::Colour (0x50a0a4aa));
    g.drawRect (anode, 0.8f);

    // The slot between the plates: in a lit valve the heater fills it with light.
    g.setColour (juce::Colour (lit ? 0xffff8a30 : 0xff060606));
    g.fillRect (juce::Rectangle<float> (valveX - 2.5f, anode.getY() + 3.0f, 5.0f, anode.getHeight() - 6.0f));

    juce::Path filament;
    filament.startNewSubPath (valveX - 1.0f, anode.getY() + 4.0f);
    filament.lineTo (valveX - 1.0f, anode.getBottom() - 4.0f);
    filament.startNewSubPath (valveX + 1.0f, anode.getY() + 4.0f);
    filament.lineTo (valveX + 1.0f, anode.getBottom() - 4.0f);
    const juce::PathStrokeType wire (lit ? 1.3f : 0.9f);
    juce::Path filamentOutline;
    wire.createStrokedPath (filamentOutline, filament);

    if (lit)
    {
        juce::DropShadow (juce::Colour (0xffff6010), 9, {}).drawForPath (g, filamentOutline);
        juce::DropShadow (juce::Colour (0xffff9a40), 5, {}).drawForPath (g, filamentOutline);
        juce::DropShadow (juce::Colour (0xffffe0a0), 2, {}).drawForPath (g, filamentOutline);
        g.setColour (juce::Colour (0xfffff4dc));
    }
    else
    {
        g.setColour (juce::Colour (0xff5a2410));
    }

    g.fillPath (filamentOutline);

    // Mica spacers top and bottom, and the dark socket.
    g.setColour (lit ? juce::Colour (0xa0e8b080) : juce::Colour (0x50b0b0b0));
    g.fillRect (juce::Rectangle<float> (valveX - 11.0f, anode.getY() - 3.0f, 22.0f, 1.2f));
    g.fillRect (juce::Rectangle<float> (valveX - 11.0f, anode.getBottom() + 2.0f, 22.0f, 1.2f));
    g.setGradientFill ({ juce::Colour (0xff2a2420), valveX, glassBottom, juce::Colour (0xff0c0a09), valveX, glassBottom + 10.0f, false });
    g.fillRect (juce::Rectangle<float> (valveX - 14.0f, glassBottom, 28.0f, 10.0f));

    // A sliver of window light down the glass.
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.22f : 0.12f));
    g.fillRect (juce::Rectangle<float> (valveX - 9.5f, glassTop + 10.0f, 1.6f, glassBottom - glassTop - 16.0f));
}
}

juce::Path opening()
{
    return band (0.0f, 1.0f);
}

void draw (juce::Graphics& g, bool lit, juce::Rectangle<float> litArea)
{
    const auto hole = opening();

    juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 3, { 0, 2 }).drawForPath (g, hole);
    g.setColour (juce::Colour (0xff0a0908));
    g.fillPath (hole);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (hole);
        g.reduceClipRegion (litArea.getSmallestIntegerContainer());
        drawValve (g, lit, litArea);
    }

    for (int i = 0; i < slatCount; ++i)
    {
        const auto span = slatSpan (i);
        const auto mid = span.getStart() + span.getLength() * 0.45f;

        // Each slat tilts towards the viewer: a lit upper face and a dark
        // lower lip.
        const auto top = band (span.getStart(), mid);
        const auto lip = band (mid, span.getEnd());
        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 2, { 0, 2 }).drawForPath (g, lip);
        g.setGradientFill ({ juce::Colour (0xff74767b), left, 0.0f, juce::Colour (0xff505256), right, 0.0f, false });
        g.fillPath (top);
        g.setGradientFill ({ juce::Colour (0xff2a2b2e), left, 0.0f, juce::Colour (0xff1a1b1d), right, 0.0f, false });
        g.fillPath (lip);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.fillPath (band (span.getStart(), span.getStart() + 0.01f));

        if (lit)
        {
            // The valve catches the back edges of the slats.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (litArea.getSmallestIntegerContainer());
            g.setFillType (heaterLight (lightReach (litArea), 0.75f));
            g.fillPath (band (span.getEnd() - 0.012f, span.getEnd() + 0.004f));
            g.fillPath (band (span.getStart() - 0.004f, span.getStart() + 0.008f));
        }
    }

    // The pressed lip of the vent in the plate.
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (hole, juce::PathStrokeType (1.2f));
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.strokePath (hole, juce::PathStrokeType (0.8f), juce::AffineTransform::translation (0.6f, 0.9f));
}
}
