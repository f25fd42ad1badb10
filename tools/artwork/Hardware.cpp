/*
 * Draws each part as vector shapes straight into the caller's Graphics, mostly from back to front:
 * shadow, dark surround, shaded body, then highlights and outlines. Highlights sit towards the
 * upper left to suggest one common light. Nothing is kept between calls, but the fill set last
 * stays set in the Graphics. Parts that stack must be drawn in order: toggleMount() before
 * toggleLever(), and ledBezel() before ledLens(), since the opaque mount and bezel would cover
 * what was painted first.
 */
#include "Hardware.h"

namespace Hardware
{
namespace
{
juce::Path disc (juce::Point<float> centre, float radius)
{
    juce::Path path;
    path.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    return path;
}

// A lit sphere: highlight towards the top left, where the studio light is.
juce::ColourGradient domeGradient (juce::Point<float> centre, float radius, juce::Colour light, juce::Colour dark)
{
    // The final true makes the gradient radial, centred on the highlight and reaching the dark
    // colour at the second point. The two points are 0.9 radius apart across and 1.2 down, so the
    // fade is 1.5 radii long and ends near the lower right rim.
    return { light, centre.translated (-0.35f * radius, -0.45f * radius),
             dark, centre.translated (0.55f * radius, 0.75f * radius), true };
}
}

void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = disc (centre, radius);

    // The blur grows with the screw but stays at 2 px or more: radius 4 gives 1.4, rounded to 1
    // and raised to 2, while radius 9 gives 3. It goes down first, or it would darken the head.
    juce::DropShadow (juce::Colours::black.withAlpha (0.55f), juce::jmax (2, juce::roundToInt (radius * 0.35f)),
                      { 1, 2 })
        .drawForPath (g, head);

    // The countersink: a dark ring the head sits in.
    g.setColour (juce::Colour (0xff141416));
    // The head painted next covers all but the outer 0.9 px of this disc.
    g.fillPath (disc (centre, radius + 0.9f));

    g.setGradientFill (domeGradient (centre, radius, juce::Colour (0xffd0d1d4), juce::Colour (0xff3a3b3f)));
    g.fillPath (head);

    // The cross, a slot with its lower edge catching the light.
    const auto length = radius * 1.25f;
    // The lower limit keeps the slot visible on small screws: radius 4 would give 0.96 px and gets
    // 1.1.
    const auto width = juce::jmax (1.1f, radius * 0.24f);
    juce::Path cross;
    cross.addRectangle (-length * 0.5f, -width * 0.5f, length, width);
    cross.addRectangle (-width * 0.5f, -length * 0.5f, width, length);
    // The cross is built about the origin, so it must be turned before it is moved; the other way
    // round it would swing away from the screw. The highlight's extra shift is applied after the
    // turn, so it stays at the lower right for every slotAngle.
    const auto place = juce::AffineTransform::rotation (slotAngle).translated (centre);

    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.fillPath (cross, place.translated (0.45f, 0.55f));
    g.setColour (juce::Colour (0xff18181a));
    g.fillPath (cross, place);

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (head, juce::PathStrokeType (0.7f));
}

void soloKey (juce::Graphics& g, juce::Point<float> centre, bool lit, const Lettering& lettering)
{
    const auto key = juce::Rectangle<float> (14.0f, 14.0f).withCentre (centre);
    juce::Path body;
    body.addRoundedRectangle (key, 2.0f);
    juce::Path frame;
    frame.addRoundedRectangle (key.expanded (1.2f), 2.8f);

    // The frame is 1.2 px larger than the key on each side and is painted before it, leaving a
    // dark rim round the cap.
    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 2, { 0, 1 }).drawForPath (g, frame);
    g.setColour (juce::Colour (0xff0e0e0f));
    g.fillPath (frame);

    if (lit)
    {
        // The key lights from inside; a little of it spills over the frame.
        juce::DropShadow (juce::Colour (0xffff3020).withAlpha (0.55f), 3, {}).drawForPath (g, body);
        g.setGradientFill ({ juce::Colour (0xffff5a45), key.getX(), key.getY(),
                             juce::Colour (0xffd01810), key.getX(), key.getBottom(), false });
        g.fillPath (body);
        // A radial glow from the middle of the key. It fades out 9 px away, 7 px to the top edge
        // plus 2, so the sides keep a faint tint and the corners get none.
        g.setGradientFill ({ juce::Colour (0x90ffc0a0), centre.x, centre.y,
                             juce::Colour (0x00ff4030), centre.x, key.getY() - 2.0f, true });
        g.fillPath (body);
    }
    else
    {
        g.setGradientFill ({ juce::Colour (0xff6e1512), key.getX(), key.getY(),
                             juce::Colour (0xff3e0907), key.getX(), key.getBottom(), false });
        g.fillPath (body);
    }

    // A glossy cap: the top third catches the light.
    g.setGradientFill ({ juce::Colours::white.withAlpha (lit ? 0.35f : 0.18f), key.getX(), key.getY(),
                         juce::Colours::white.withAlpha (0.0f), key.getX(), key.getY() + key.getHeight() * 0.45f, false });
    // The whole cap is filled, yet only its upper 6.3 px change, because the gradient is fully
    // transparent from there down.
    g.fillPath (body);

    // With fitWidth false the letter keeps its own proportions, 8 px tall and centred. If the
    // typeface did not load, the path is empty and the key stays blank.
    const auto glyph = lettering.fitted ("S", juce::Rectangle<float> (10.0f, 8.0f).withCentre (centre), false);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillPath (glyph, juce::AffineTransform::translation (0.0f, 0.7f));
    g.setColour (lit ? juce::Colours::white : juce::Colour (0xffe8e4e2));
    g.fillPath (glyph);
}

void toggleMount (juce::Graphics& g, juce::Point<float> pivot)
{
    // Hex nut.
    juce::Path nut;
    const auto nutRadius = 8.2f;

    for (int i = 0; i < 6; ++i)
    {
        // Corners fall at 30, 90, 150 degrees and so on, which puts one straight above and one
        // straight below the pivot and leaves upright flat sides left and right.
        const auto angle = juce::MathConstants<float>::pi * ((float) i / 3.0f + 1.0f / 6.0f);
        const juce::Point<float> corner (pivot.x + nutRadius * std::cos (angle), pivot.y + nutRadius * std::sin (angle));

        if (i == 0)
            nut.startNewSubPath (corner);
        else
            nut.lineTo (corner);
    }

    nut.closeSubPath();

    juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 3, { 1, 2 }).drawForPath (g, nut);
    g.setGradientFill ({ juce::Colour (0xffe2e3e6), pivot.x - 6.0f, pivot.y - 7.0f,
                         juce::Colour (0xff55565b), pivot.x + 6.0f, pivot.y + 8.0f, false });
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (nut, juce::PathStrokeType (0.7f));

    // Threaded collar and the dark hole the lever comes out of.
    g.setGradientFill (domeGradient (pivot, 5.0f, juce::Colour (0xfff0f0f2), juce::Colour (0xff4a4b50)));
    g.fillPath (disc (pivot, 5.0f));
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (disc (pivot, 5.0f), juce::PathStrokeType (0.6f));
    g.setColour (juce::Colour (0xff101012));
    g.fillPath (disc (pivot, 2.6f));
}

void toggleLever (juce::Graphics& g, juce::Point<float> pivot, bool up)
{
    // A bat handle widens towards its rounded end. Pointing down it comes
    // towards the viewer, so it looks a little shorter and fatter.
    const auto direction = up ? -1.0f : 1.0f;
    // y grows downwards, so up uses a negative direction. With the pivot at y = 100, the end's
    // centre lies at 87.2 when up and 111.2 when down.
    const auto reach = up ? 12.8f : 11.2f;
    const auto baseHalf = 1.7f;
    const auto endRadius = up ? 2.9f : 3.7f;
    const juce::Point<float> end (pivot.x, pivot.y + direction * reach);

    juce::Path lever;
    lever.startNewSubPath (pivot.x - baseHalf, pivot.y);
    lever.lineTo (end.x - endRadius, end.y);
    lever.lineTo (end.x + endRadius, end.y);
    lever.lineTo (pivot.x + baseHalf, pivot.y);
    lever.closeSubPath();
    lever.addEllipse (end.x - endRadius, end.y - endRadius, 2.0f * endRadius, 2.0f * endRadius);

    // Its shadow falls down and to the right, longer when the lever stands up.
    juce::DropShadow (juce::Colours::black.withAlpha (0.65f), 3, { 2, up ? 5 : 2 }).drawForPath (g, lever);

    // Chrome: bright and dark bands along the length mirror the room.
    juce::ColourGradient chrome (juce::Colour (0xff3c3d42), pivot.x - endRadius, 0.0f,
                                 juce::Colour (0xff2e2f33), pivot.x + endRadius, 0.0f, false);
    // Stops are fractions of the way from the left to the right side of the rounded end. Both
    // gradient points share one y, so the bands run along the lever. With endRadius 2.9 the white
    // stop at 0.36 lies about 0.8 px left of the pivot.
    chrome.addColour (0.22, juce::Colour (0xffb8babe));
    chrome.addColour (0.36, juce::Colour (0xffffffff));
    chrome.addColour (0.50, juce::Colour (0xff8e9095));
    chrome.addColour (0.72, juce::Colour (0xff55575c));
    chrome.addColour (0.86, juce::Colour (0xffb0b2b6));
    g.setGradientFill (chrome);
    g.fillPath (lever);

    // The rounded end catches the light on its upper side.
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.85f), end.x - 0.8f, end.y - endRadius * 0.6f,
                         juce::Colours::white.withAlpha (0.0f), end.x + endRadius, end.y + endRadius, true });
    // The highlight stays above the end's centre in both positions, as the light does not move
    // with the lever.
    g.fillEllipse (end.x - endRadius, end.y - endRadius, 2.0f * endRadius, 2.0f * endRadius);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (lever, juce::PathStrokeType (0.5f));

    // The collar's hole around the foot of the lever.
    g.setColour (juce::Colour (0xff101012));
    // Painted last to hide the lever's flat foot: its half width of 1.7 fits inside this 1.9 disc,
    // which has the same colour as the hole in toggleMount().
    g.fillPath (disc (pivot, 1.9f));
}

void ledBezel (juce::Graphics& g, juce::Point<float> centre)
{
    juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 2, { 1, 1 }).drawForPath (g, disc (centre, 6.6f));
    g.setGradientFill ({ juce::Colour (0xffe4e5e8), centre.x - 4.0f, centre.y - 5.0f,
                         juce::Colour (0xff47484d), centre.x + 4.0f, centre.y + 6.0f, false });
    g.fillPath (disc (centre, 6.6f));
    g.setColour (juce::Colour (0xff0c0c0d));
    // Leaves a chrome ring 1.5 px wide. The lens has radius 4.5, so a dark gap of 0.6 px remains
    // around it.
    g.fillPath (disc (centre, 5.1f));
}

void ledLens (juce::Graphics& g, juce::Point<float> centre, bool lit)
{
    const auto lens = disc (centre, 4.5f);

    if (lit)
    {
        // Without an offset the red shadow spreads evenly as a halo. It falls on the bezel, and
        // the lens then covers its middle.
        juce::DropShadow (juce::Colour (0xffff2010).withAlpha (0.8f), 4, {}).drawForPath (g, lens);
        g.setGradientFill ({ juce::Colour (0xffffd0c0), centre.x - 0.6f, centre.y - 0.8f,
                             juce::Colour (0xffd00800), centre.x + 4.0f, centre.y + 4.0f, true });
        g.fillPath (lens);
    }
    else
    {
        g.setGradientFill ({ juce::Colour (0xff5a0d0a), centre.x - 1.0f, centre.y - 1.5f,
                             juce::Colour (0xff220403), centre.x + 4.0f, centre.y + 4.0f, true });
        g.fillPath (lens);
    }

    // The dome of the lens reflects a small window of light.
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.7f : 0.45f));
    // The glint keeps its place whether lit or dark, and lies wholly inside the 4.5 px lens: even
    // its bounding box reaches only about 4.1 px from the centre.
    g.fillEllipse (centre.x - 2.6f, centre.y - 3.2f, 2.2f, 1.6f);
}
}
