// The faceplate: its printing where the widgets expect it, the screen's black
// window, and the lit overlays registered on it pixel for pixel.

#include "EmbeddedImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace
{
const juce::Image& faceplate()
{
    static const auto image = decode ("_2_backgroundOff");
    return image;
}

int difference (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

// Where each lit overlay may differ from the plate, in the overlay's own pixels.
struct Overlay
{
    const char* name;
    juce::Rectangle<int> bounds;
    std::function<bool (int, int)> inLitElement;
};

bool inVent (int x, int y)
{
    // The vent's opening, in panel pixels, grown by a pixel for its edge.
    juce::Path opening;
    opening.startNewSubPath (548.0f, 130.0f);
    opening.lineTo (607.0f, 116.0f);
    opening.lineTo (607.0f, 222.0f);
    opening.lineTo (548.0f, 208.0f);
    opening.closeSubPath();
    return opening.contains ((float) x + 0.5f, (float) y + 0.5f);
}

const std::vector<Overlay>& overlays()
{
    static const std::vector<Overlay> list {
        { "_2_tubeOn", { 554, 120, 50, 95 }, [] (int x, int y) { return inVent (x + 554, y + 120); } },
        // The lever (up when lit, down when not) and the LED.
        { "_2_bypassOn", { 99, 292, 69, 41 }, [] (int x, int y) { return juce::Rectangle<int> (2, 0, 28, 41).contains (x, y) || juce::Rectangle<int> (48, 9, 18, 21).contains (x, y); } },
        { "_2_trebSoloOn", { 67, 76, 24, 24 }, [] (int x, int y) { return juce::Rectangle<int> (2, 2, 20, 20).contains (x, y); } },
        { "_2_midSoloOn", { 67, 156, 24, 24 }, [] (int x, int y) { return juce::Rectangle<int> (2, 2, 20, 20).contains (x, y); } },
        { "_2_bassSoloOn", { 67, 236, 24, 24 }, [] (int x, int y) { return juce::Rectangle<int> (2, 2, 20, 20).contains (x, y); } },
    };

    return list;
}
}

TEST (Faceplate, LitOverlaysEqualThePlateOutsideTheirLitElement)
{
    constexpr int noise = 3; // levels

    for (const auto& overlay : overlays())
    {
        SCOPED_TRACE (overlay.name);
        const auto lit = decode (overlay.name);
        ASSERT_EQ (overlay.bounds.getWidth(), lit.getWidth());
        ASSERT_EQ (overlay.bounds.getHeight(), lit.getHeight());

        int outsideDiffering = 0, outsideCount = 0, insideChanged = 0;

        for (int y = 0; y < lit.getHeight(); ++y)
        {
            for (int x = 0; x < lit.getWidth(); ++x)
            {
                const auto d = difference (lit.getPixelAt (x, y),
                                           faceplate().getPixelAt (overlay.bounds.getX() + x, overlay.bounds.getY() + y));

                if (overlay.inLitElement (x, y))
                {
                    insideChanged += d > 40 ? 1 : 0;
                }
                else
                {
                    ++outsideCount;
                    outsideDiffering += d > noise ? 1 : 0;
                }
            }
        }

        EXPECT_GT (outsideCount, 0);
        EXPECT_EQ (0, outsideDiffering);
        EXPECT_GT (insideChanged, 30) << "the lit element shows";
    }
}

TEST (Faceplate, LitOverlaysMeetThePlateAtTheirEdges)
{
    // Lit at full opacity, an overlay's outermost pixels sit next to the
    // plate's own; any step between them shows as a cut line along the
    // button's bounds. The lamp's edges cross its vent, so its glow must have
    // died away before them.
    constexpr int noise = 3; // levels

    for (const auto& overlay : overlays())
    {
        SCOPED_TRACE (overlay.name);
        const auto lit = decode (overlay.name);
        const auto w = lit.getWidth(), h = lit.getHeight();
        int worst = 0;
        juce::Point<int> where;

        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                if (x > 0 && y > 0 && x < w - 1 && y < h - 1)
                    continue;

                const auto d = difference (lit.getPixelAt (x, y),
                                           faceplate().getPixelAt (overlay.bounds.getX() + x, overlay.bounds.getY() + y));

                if (d > worst)
                {
                    worst = d;
                    where = { x, y };
                }
            }
        }

        EXPECT_LE (worst, noise) << "at " << where.x << ", " << where.y << " of the overlay";
    }
}

TEST (Faceplate, ScreenWindowIsPureBlack)
{
    // The screen's views draw on the plate's black without a background of
    // their own; the corners are slightly rounded, so test inside them.
    for (int y = 20; y <= 313; ++y)
    {
        for (int x = 627; x <= 1033; ++x)
        {
            const bool nearCorner = (x < 631 || x > 1029) && (y < 24 || y > 309);

            if (! nearCorner)
            {
                ASSERT_EQ (juce::Colours::black, faceplate().getPixelAt (x, y)) << x << ", " << y;
            }
        }
    }
}

namespace
{
// A printed marking: where its ink lies, in panel pixels (inclusive). exact
// markings must fill their box to 2 px on every side; the others (lower-case
// units, range numbers) must lie within it, centred where a centre is given.
struct Marking
{
    juce::String text;
    int x1, y1, x2, y2;
    bool exact;
    int centreX = -1;
};

std::vector<Marking> markings()
{
    const auto minusInfinity = juce::String::fromUTF8 ("-\xe2\x88\x9e");
    std::vector<Marking> list {
        { "Crossover", 78, 16, 148, 26, true },
        { "TREBLE", 50, 59, 59, 101, true },
        { "MIDDLE", 50, 140, 59, 193, true },
        { "BASS", 50, 228, 59, 262, true },
        { "hZ", 111, 87, 120, 93, true },
        { "hZ", 111, 168, 120, 174, true },
        { "630", 81, 145, 96, 151, true },
        { "20k", 133, 145, 147, 151, true },
        { "20", 87, 226, 96, 232, true },
        { "630", 133, 226, 148, 232, true },
        { "high-pass glyph", 145, 73, 156, 114, true },
        { "band-pass glyph", 145, 140, 156, 193, true },
        { "low-pass glyph", 145, 220, 156, 262, true },
        { "Soft knee", 390, 305, 460, 317, true },
        { "Tape", 518, 305, 553, 318, true },
        { "Shape", 1081, 16, 1123, 29, true },
        { "%", 1094, 29, 1106, 35, false, 1100 },
        { "0", 1077, 90, 1082, 95, true },
        { "100", 1117, 90, 1132, 95, true },
        { "Drive", 1084, 110, 1120, 120, true },
        { "clean drive glyph", 1058, 193, 1080, 217, true },
        { "saturated drive glyph", 1122, 193, 1145, 217, true },
        { "Level", 1085, 222, 1119, 232, true },
        { "dB", 1096, 236, 1105, 242, true },
        { minusInfinity, 1075, 295, 1083, 301, true },
        { "+6", 1118, 295, 1129, 301, true },
    };

    const std::array<const char*, 6> titles { "In", "Attack", "Release", "Thresh.", "Ratio", "Out" };
    const std::array<int, 6> titleCentres { 191, 255, 317, 384, 444, 509 };

    for (size_t i = 0; i < titles.size(); ++i)
        list.push_back ({ titles[i], titleCentres[i] - 30, 16, titleCentres[i] + 30, 26, false, titleCentres[i] });

    // Units over each band knob, ranges in its lower corners.
    const std::array<int, 3> rows { 55, 134, 215 };
    const std::array<std::array<int, 6>, 3> columns { { { 159, 223, 287, 349, 413, 476 },
                                                        { 159, 223, 287, 350, 413, 476 },
                                                        { 159, 223, 287, 350, 413, 476 } } };
    const std::array<const char*, 6> units { "dB", "ms", "ms", "dB", "%", "dB" };

    for (size_t row = 0; row < rows.size(); ++row)
    {
        for (size_t c = 0; c < units.size(); ++c)
        {
            const auto x = columns[row][c], y = rows[row];
            list.push_back ({ units[c], x + 18, y - 6, x + 48, y + 1, false, x + 33 });
            list.push_back ({ "minimum", x, y + 54, x + 32, y + 61, false });
            list.push_back ({ "maximum", x + 34, y + 54, x + 65, y + 61, false });
        }
    }

    return list;
}

// The bounding box of the pixels clearly lighter than the metal around a
// marking, looked for no further than the tolerance: some markings lie
// closer than that to their neighbours.
juce::Rectangle<int> inkAround (const Marking& marking, int margin)
{
    const juce::Rectangle<int> window (marking.x1 - margin, marking.y1 - margin,
                                       marking.x2 - marking.x1 + 1 + 2 * margin, marking.y2 - marking.y1 + 1 + 2 * margin);

    // Ink covers a small part of the window: the median is the metal.
    std::vector<int> levels;

    for (int y = window.getY(); y < window.getBottom(); ++y)
        for (int x = window.getX(); x < window.getRight(); ++x)
            levels.push_back (luminance (faceplate().getPixelAt (x, y)));

    std::nth_element (levels.begin(), levels.begin() + (long) levels.size() / 2, levels.end());
    const auto threshold = levels[levels.size() / 2] + 45;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;

    for (int y = window.getY(); y < window.getBottom(); ++y)
    {
        for (int x = window.getX(); x < window.getRight(); ++x)
        {
            if (luminance (faceplate().getPixelAt (x, y)) > threshold)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
        }
    }

    if (left == INT_MAX)
        return {};

    return { left, top, right - left + 1, bottom - top + 1 };
}
}

TEST (Faceplate, EveryMarkingIsPrintedWhereItsWidgetExpectsIt)
{
    constexpr int tolerance = 2;

    for (const auto& marking : markings())
    {
        SCOPED_TRACE (marking.text + " at " + juce::String (marking.x1) + ", " + juce::String (marking.y1));
        const auto ink = inkAround (marking, tolerance);
        ASSERT_FALSE (ink.isEmpty()) << "nothing printed";

        const auto right = ink.getRight() - 1, bottom = ink.getBottom() - 1;

        if (marking.exact)
        {
            EXPECT_NEAR (marking.x1, ink.getX(), tolerance);
            EXPECT_NEAR (marking.x2, right, tolerance);
            EXPECT_NEAR (marking.y1, ink.getY(), tolerance);
            EXPECT_NEAR (marking.y2, bottom, tolerance);
        }
        else
        {
            EXPECT_GE (ink.getX(), marking.x1 - tolerance);
            EXPECT_LE (right, marking.x2 + tolerance);
            EXPECT_GE (ink.getY(), marking.y1 - tolerance);
            EXPECT_NEAR (marking.y2, bottom, tolerance) << "on the line";

            if (marking.centreX >= 0)
            {
                EXPECT_NEAR ((float) marking.centreX, (float) (ink.getX() + right) * 0.5f, (float) tolerance);
            }
        }
    }
}

TEST (Faceplate, NothingIsPrintedWhereTheVersionLabelGoes)
{
    int light = 0;

    for (int y = 296; y <= 331; ++y)
        for (int x = 170; x <= 358; ++x)
            light += luminance (faceplate().getPixelAt (x, y)) > 140 ? 1 : 0;

    EXPECT_EQ (0, light);
}
