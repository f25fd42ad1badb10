/*
 * Prints the plate's labels and small curves. Text is described as a Label, turned into a path by
 * print and handed to Lettering::engrave; glyphs and curves are built as paths and stroked into
 * outlines first. Range and unit labels take their place from PanelLayout and follow the knobs,
 * except for the crossover units' fixed x, while titles, band names, glyphs and the black strip's
 * labels have fixed plate coordinates and must be moved by hand. No state is kept between calls.
 */
#include "FaceplateMarkings.h"

#include "PanelLayout.h"

namespace FaceplateMarkings
{
namespace
{
const juce::Colour ink (0xffdcdcd8);
const juce::Colour dimInk (0xff7e7e7e);

// Titles stand 10 px (capitals), units and ranges 6 to 7 px.
constexpr float titleCap = 10.0f;
constexpr float unitCap = 7.0f;

// Spelled as escaped UTF-8 bytes and read with fromUTF8, so the result does not depend on the
// encoding of the source file.
const juce::String minusInfinity = juce::String::fromUTF8 ("-\xe2\x88\x9e");

// Decides how x1 and x2 are read: centre takes x1 as the middle and ignores x2, fit spans the text
// from x1 to x2, left starts it at x1 and right ends it at x2.
enum class Align
{
    centre,
    fit,
    left,
    right
};

struct Label
{
    juce::String text;
    float x1, x2; // ink extent across (x2 unused for left, x1 unused for right)
    // y grows downwards, so capTop is the smaller number; 16 and 26 give capitals 10 px high.
    float capTop, baseline;
    Align align;
};

void print (juce::Graphics& g, const Lettering& lettering, const Label& label, juce::Colour colour = ink)
{
    const auto cap = label.baseline - label.capTop;
    juce::Path path;

    switch (label.align)
    {
        case Align::centre:
            // The 100 px box is just a frame to centre in: a title centred on 255 gets the box
            // from 205 to 305.
            path = lettering.fitted (label.text, { label.x1 - 50.0f, label.capTop, 100.0f, cap }, false);
            break;
        case Align::fit:
            path = lettering.fitted (label.text, { label.x1, label.capTop, label.x2 - label.x1, cap }, true);
            break;
        case Align::left:
            // The outline comes at the origin with its baseline on y 0, so moving it by x1 and the
            // baseline is enough.
            path = lettering.outline (label.text, cap);
            path.applyTransform (juce::AffineTransform::translation (label.x1, label.baseline));
            break;
        case Align::right:
            path = lettering.outline (label.text, cap);
            // Moves the text left by its measured width: 12 px of ink with x2 at 50 starts at 38.
            // This counts on the outline beginning at x 0.
            path.applyTransform (juce::AffineTransform::translation (label.x2 - path.getBounds().getWidth(), label.baseline));
            break;
    }

    Lettering::engrave (g, path, colour);
}

// Band names run up the left margin, a quarter turn counter-clockwise.
void printUpwards (juce::Graphics& g, const Lettering& lettering, const juce::String& text,
                   float capLeft, float baseline, float top, float bottom)
{
    // Before the turn, the distance from capLeft to baseline is the height of the capitals: 59.5 -
    // 50 = 9.5 px.
    auto path = lettering.outline (text, baseline - capLeft);
    const auto natural = path.getBounds();
    // The stretch must come before the turn, so that it acts along the text. The turn sends the
    // text's start to the bottom and its capitals to the left: TREBLE starts at y 102, ends 43 px
    // higher at 59, and its capitals reach from x 59.5 to 50. The text needs some ink, as its
    // width is the divisor.
    path.applyTransform (juce::AffineTransform::scale ((bottom - top) / natural.getWidth(), 1.0f)
                             .rotated (-juce::MathConstants<float>::halfPi)
                             .translated (baseline, bottom));
    Lettering::engrave (g, path, ink);
}

void column (juce::Graphics& g, const Lettering& lettering)
{
    // Column titles over the knob columns, and the crossover title.
    const float titleTop = 16.0f, titleBase = 26.0f;
    print (g, lettering, { "Crossover", 78.0f, 148.0f, titleTop, titleBase, Align::fit });

    // Titles and centres are paired by index, so a new column needs an entry in both.
    const std::array<const char*, 6> titles { "In", "Attack", "Release", "Thresh.", "Ratio", "Out" };
    const std::array<float, 6> titleCentres { 191.0f, 255.0f, 317.0f, 384.0f, 444.0f, 509.0f };

    for (size_t i = 0; i < titles.size(); ++i)
        print (g, lettering, { titles[i], titleCentres[i], 0.0f, titleTop, titleBase, Align::centre });

    printUpwards (g, lettering, "TREBLE", 50.0f, 59.5f, 59.0f, 102.0f);
    printUpwards (g, lettering, "MIDDLE", 50.0f, 59.5f, 140.0f, 194.0f);
    printUpwards (g, lettering, "BASS", 50.0f, 59.5f, 228.0f, 263.0f);
}

void bandKnobs (juce::Graphics& g, const Lettering& lettering)
{
    // The three tables are indexed by knob column and shared by all the bands. The loop runs over
    // units, so each row of bandColumnX needs at least six entries.
    const std::array<const char*, 6> units { "dB", "ms", "ms", "dB", "%", "dB" };
    // An empty entry is printed as minus infinity, here for In, Thresh. and Out; "0" is not empty
    // and prints as it stands.
    const std::array<const char*, 6> minima { "", "1", "5", "", "0", "" };
    const std::array<const char*, 6> maxima { "+6", "1k", "5k", "0", "100", "+6" };

    for (size_t row = 0; row < PanelLayout::bandRowY.size(); ++row)
    {
        const auto y = (float) PanelLayout::bandRowY[row];
        const auto bottom = y + (float) PanelLayout::knobSize;

        for (size_t c = 0; c < units.size(); ++c)
        {
            // Looked up per row, since the bands may place their columns differently.
            const auto x = (float) PanelLayout::bandColumnX[row][c];
            const auto centre = x + (float) PanelLayout::knobSize * 0.5f;

            // The unit sits on the knob's top edge, the range in its lower
            // corners under the first and last tick.
            print (g, lettering, { units[c], centre, 0.0f, y - 6.0f, y + 1.0f, Align::centre });

            const juce::String minimum = juce::String (minima[c]).isEmpty() ? minusInfinity : juce::String (minima[c]);
            // The minimum ends at x + 16 and the maximum starts at x + 50, so longer numbers grow
            // outwards, away from the knob's middle.
            print (g, lettering, { minimum, 0.0f, x + 16.0f, bottom - 11.5f, bottom - 5.0f, Align::right });
            print (g, lettering, { maxima[c], x + 50.0f, 0.0f, bottom - 11.5f, bottom - 5.0f, Align::left });
        }
    }
}

void crossoverKnobs (juce::Graphics& g, const Lettering& lettering)
{
    // Units above, ranges in the lower corners: 630 Hz to 20 kHz for the
    // high split, 20 Hz to 630 Hz for the low one.
    const std::array<std::pair<const char*, const char*>, 2> ranges { { { "630", "20k" }, { "20", "630" } } };

    // Ranges are matched by index: the high split has to come first in crossoverKnobs, and the
    // list can hold no more than the two entries of ranges.
    for (size_t i = 0; i < PanelLayout::crossoverKnobs.size(); ++i)
    {
        const auto knob = PanelLayout::crossoverKnobs[i].toFloat();
        const auto bottom = knob.y + (float) PanelLayout::knobSize;

        // Only the height follows the knob here; the extent across is fixed on the plate.
        print (g, lettering, { "hZ", 111.0f, 121.0f, knob.y - 6.0f, knob.y, Align::fit });
        print (g, lettering, { ranges[i].first, 0.0f, knob.x + 16.0f, bottom - 14.0f, bottom - 8.0f, Align::right });
        print (g, lettering, { ranges[i].second, knob.x + 52.0f, 0.0f, bottom - 14.0f, bottom - 8.0f, Align::left });
    }
}

void passBandGlyphs (juce::Graphics& g)
{
    // Frequency runs upwards, level to the right: each band's pass band as
    // a filter curve lying on its side.
    const float x0 = 145.5f, x1 = 155.5f;
    // x0 is the low level and x1 the full one. Each bend has its control point on the x1 line, so
    // it runs into the straight part without a corner. The high band keeps its full level up to
    // its top end and the low band down to its bottom end; only the middle one bends at both.
    juce::Path highPass, bandPass, lowPass;

    highPass.startNewSubPath (x1, 73.5f);
    highPass.lineTo (x1, 99.0f);
    highPass.quadraticTo (x1, 108.0f, x0, 113.5f);

    bandPass.startNewSubPath (x0, 140.5f);
    bandPass.quadraticTo (x1, 145.0f, x1, 154.0f);
    bandPass.lineTo (x1, 179.0f);
    bandPass.quadraticTo (x1, 188.0f, x0, 192.5f);

    lowPass.startNewSubPath (x0, 220.5f);
    lowPass.quadraticTo (x1, 226.0f, x1, 235.0f);
    lowPass.lineTo (x1, 261.5f);

    const juce::PathStrokeType line (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    for (auto* glyph : { &highPass, &bandPass, &lowPass })
    {
        juce::Path outline;
        // The open curve becomes a closed shape 1.2 px wide, so it can be engraved the same way as
        // a letter.
        line.createStrokedPath (outline, *glyph);
        Lettering::engrave (g, outline, ink);
    }
}

void blackStrip (juce::Graphics& g, const Lettering& lettering)
{
    // The three titles of this strip are all centred on x 1102, close to the strip's own middle;
    // keep that when changing an extent.
    print (g, lettering, { "Shape", 1081.0f, 1123.0f, 16.0f, 26.0f, Align::fit });
    print (g, lettering, { "%", 1100.0f, 0.0f, 29.0f, 35.0f, Align::centre });
    print (g, lettering, { "0", 1077.0f, 1082.0f, 90.0f, 95.0f, Align::fit });
    print (g, lettering, { "100", 1117.0f, 1132.0f, 90.0f, 95.0f, Align::fit });

    print (g, lettering, { "Drive", 1084.0f, 1120.0f, 110.0f, 120.0f, Align::fit });

    print (g, lettering, { "Level", 1085.0f, 1119.0f, 222.0f, 232.0f, Align::fit });
    print (g, lettering, { "dB", 1096.0f, 1105.0f, 236.0f, 242.0f, Align::fit });
    // The level range is the only text here printed in the dimmer ink instead of the default.
    print (g, lettering, { minusInfinity, 1075.0f, 1083.0f, 295.0f, 301.0f, Align::fit }, dimInk);
    print (g, lettering, { "+6", 1118.0f, 1129.0f, 295.0f, 301.0f, Align::fit }, dimInk);

    // The drive range as two transfer curves: a straight line (clean) and
    // an S (fully saturated), each over a small crosshair.
    const std::array<juce::Rectangle<float>, 2> boxes { { { 1058.0f, 193.0f, 22.0f, 24.0f },
                                                          { 1122.5f, 193.0f, 22.0f, 24.0f } } };

    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const auto box = boxes[i];
        const auto centre = box.getCentre();

        juce::Path cross;
        cross.startNewSubPath (box.getX(), centre.y);
        cross.lineTo (box.getRight(), centre.y);
        cross.startNewSubPath (centre.x, box.getY());
        cross.lineTo (centre.x, box.getBottom());
        juce::Path crossOutline;
        juce::PathStrokeType (0.8f).createStrokedPath (crossOutline, cross);
        g.setColour (dimInk);
        // Filled before the curve, so the curve lies on top of the crosshair.
        g.fillPath (crossOutline);

        juce::Path curve;
        // The insets keep the stroke inside the box and make both halves 10.5 px (11 - 0.5 and 12
        // - 1.5), so the straight line runs at exactly 45 degrees.
        const auto halfW = box.getWidth() * 0.5f - 0.5f;
        const auto halfH = box.getHeight() * 0.5f - 1.5f;

        for (int step = 0; step <= 40; ++step)
        {
            // 41 points take u from -1 through 0 at step 20 to 1.
            const auto u = (float) step / 20.0f - 1.0f;
            // Dividing by tanh(2.2) brings the S to exactly -1 and 1 at its ends, so both curves
            // share their corners. At u = 0.5 the line gives 0.5 and the S about 0.82, which is
            // 5.25 and 8.6 px above the centre.
            const auto v = i == 0 ? u : std::tanh (2.2f * u) / std::tanh (2.2f);
            // v is subtracted because y grows downwards and a higher level has to appear higher
            // up.
            const juce::Point<float> p (centre.x + u * halfW, centre.y - v * halfH);

            if (step == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);
        }

        juce::Path curveOutline;
        juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (curveOutline, curve);
        g.setColour (ink);
        g.fillPath (curveOutline);
    }
}

void switches (juce::Graphics& g, const Lettering& lettering)
{
    print (g, lettering, { "Soft knee", 390.0f, 460.0f, 306.0f, 316.0f, Align::fit });
    print (g, lettering, { "Tape", 518.0f, 553.0f, 306.0f, 316.0f, Align::fit });
}
}

// Needs the finished metal beneath it: a surface filled later would cover the labels, and grain
// brushed later would streak the ink.
void draw (juce::Graphics& g, const Lettering& lettering)
{
    column (g, lettering);
    bandKnobs (g, lettering);
    crossoverKnobs (g, lettering);
    passBandGlyphs (g);
    blackStrip (g, lettering);
    switches (g, lettering);
}
}
