/*
 * Turns text into filled outlines taken from a single font file. The constructor loads the face
 * and measures a capital H; outline() uses that measure to scale text, fitted() places the result
 * in a box, and engrave() paints a finished path. If loading fails, isValid() is false and the
 * outlines come back empty.
 */
#include "Lettering.h"

Lettering::Lettering()
{
    juce::MemoryBlock data;

    if (! juce::File (fontFile).loadFileAsData (data) || data.getSize() == 0)
        return;

    typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    // The typeface must be set first, or outline() returns nothing. capHeightAt100 is still 0
    // here, so the scale is 100 / 100 and the H is measured unscaled.
    if (typeface != nullptr)
        capHeightAt100 = outline ("H", 100.0f).getBounds().getHeight();
}

juce::Path Lettering::outline (const juce::String& text, float capHeight) const
{
    juce::Path path;

    if (typeface == nullptr)
        return path;

    // Laid out at a large size and scaled down, so the outlines carry no
    // size-dependent hinting.
    juce::Font font (typeface);
    font.setHeight (100.0f);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    glyphs.createPath (path);

    const auto scale = capHeightAt100 > 0.0f ? capHeight / capHeightAt100 : capHeight / 100.0f;
    const auto bounds = path.getBounds();
    // Only x is shifted, so the baseline stays at y = 0 and descenders hang below it.
    path.applyTransform (juce::AffineTransform::translation (-bounds.getX(), 0.0f).scaled (scale));
    return path;
}

juce::Path Lettering::fitted (const juce::String& text, juce::Rectangle<float> capBox, bool fitWidth) const
{
    auto path = outline (text, capBox.getHeight());
    const auto width = path.getBounds().getWidth();

    // Blank text or a missing typeface has no width to divide by.
    if (width <= 0.0f)
        return path;

    // Text 25 wide in a box from x = 10 to 30 is squeezed by 0.8, or, without fitWidth, starts at
    // 7.5 and overhangs both sides.
    const auto horizontalScale = fitWidth ? capBox.getWidth() / width : 1.0f;
    const auto left = fitWidth ? capBox.getX() : capBox.getCentreX() - width * 0.5f;
    path.applyTransform (juce::AffineTransform::scale (horizontalScale, 1.0f)
                             .translated (left, capBox.getBottom()));
    return path;
}

void Lettering::engrave (juce::Graphics& g, const juce::Path& text, juce::Colour ink)
{
    // Small print gets a finer edge and slightly fuller strokes, or the
    // edge would swallow strokes thinner than a pixel.
    const auto height = text.getBounds().getHeight();
    const auto small = height < 9.0f;
    const auto edge = small ? 0.45f : 0.65f;

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillPath (text, juce::AffineTransform::translation (-edge, -edge));
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillPath (text, juce::AffineTransform::translation (0.5f, 0.6f));
    g.setColour (ink);
    g.fillPath (text);

    if (small)
        g.strokePath (text, juce::PathStrokeType (0.3f));
}
