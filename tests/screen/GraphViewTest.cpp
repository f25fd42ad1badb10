#include "ScreenTestSupport.h"
#include "ParameterAccess.h"

#include <set>

namespace
{
const juce::Colour teal (0, 193, 200);
const juce::Colour orange (255, 150, 99);

class GraphViewTest : public ScreenTest
{
protected:
    GraphViewTest() { showView (1); }

    // Rows of the full-width overlay lines at the default thresholds and ratios.
    const std::set<int> overlayRows { 37, 74, 98, 122, 157, 197, 218, 266 };

    // A column of the chart as a record should draw it: black, then per band
    // the white gain bar, the teal input and the orange output bars from the
    // strip's lower edge, treble at the top. Rows within a pixel and a half of
    // a bar's end are skipped, as they are only partly covered.
    void expectColumnShows (const juce::Image& image, int x, const DisplayData& record)
    {
        const float h = (float) screenHeight;
        const float third = h / 3.0f;

        for (int y = 0; y < screenHeight; ++y)
        {
            if (overlayRows.count (y) != 0)
                continue;

            const float centre = (float) y + 0.5f;
            const int band = juce::jlimit (0, 2, 2 - (int) (centre / third));
            const float height = (h - (float) band * third - centre) / third;

            const float g = record.gainLevel[band];
            const float gainLength = juce::jlimit (0.0f, 1.0f, (float) std::log ((double) g) / 4.0f + 1.0f);
            const float ends[] = { 0.0f, 1.0f, gainLength, record.inLevel[band], record.outLevel[band] };

            bool nearAnEnd = false;
            for (float e : ends)
                nearAnEnd = nearAnEnd || std::abs (height - e) * third < 1.5f;
            if (nearAnEnd)
                continue;

            auto expected = juce::Colours::black;
            if (height < gainLength)
                expected = expected.overlaidWith (juce::Colours::white.withAlpha (1.0f - 0.8f * g));
            if (height < record.inLevel[band])
                expected = expected.overlaidWith (teal.withAlpha (0.5f));
            if (height < record.outLevel[band])
                expected = expected.overlaidWith (orange.withAlpha (0.5f));

            ASSERT_TRUE (pixelNear (image, x, y, expected, 4)) << "band " << band;
        }
    }

    void expectColumnBlack (const juce::Image& image, int x)
    {
        for (int y = 0; y < screenHeight; ++y)
        {
            if (overlayRows.count (y) == 0)
            {
                ASSERT_TRUE (pixelNear (image, x, y, juce::Colours::black, 0)) << "column " << x;
            }
        }
    }

    static bool hasLevels (const DisplayData& record)
    {
        return record.inLevel[0] > 0.2f && record.inLevel[1] > 0.2f && record.inLevel[2] > 0.2f;
    }
};

TEST_F (GraphViewTest, DefaultThresholdAndRatioLinesAndStripBordersOverAnEmptyChart)
{
    const auto image = renderView();

    struct Line
    {
        int row;
        juce::Colour colour;
    };

    const Line lines[] = {
        { 74, juce::Colours::blue.withAlpha (0.2f) },
        { 37, juce::Colours::blue.withAlpha (0.5f) },
        { 157, juce::Colours::yellow.withAlpha (0.2f) },
        { 122, juce::Colours::yellow.withAlpha (0.5f) },
        { 266, juce::Colours::red.withAlpha (0.2f) },
        { 218, juce::Colours::red.withAlpha (0.5f) },
        { 98, juce::Colours::white.withAlpha (0.5f) },
        { 197, juce::Colours::white.withAlpha (0.5f) },
    };

    for (const auto& line : lines)
        for (int x : { 0, 120, 300, screenWidth - 1 })
        {
            EXPECT_TRUE (pixelNear (image, x, line.row, line.colour));
            EXPECT_EQ (image.getPixelAt (x, line.row - 1).getAlpha(), 0) << line.row;
            EXPECT_EQ (image.getPixelAt (x, line.row + 1).getAlpha(), 0) << line.row;
        }

    // Nothing recorded yet: the chart is transparent, the faceplate shows through.
    EXPECT_EQ (image.getPixelAt (300, 50).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (screenWidth - 2, 250).getAlpha(), 0);
}

TEST_F (GraphViewTest, RatioOneDrawsTheRatioLineOnTheThresholdLine)
{
    parameters::set (processor, "MidThreshold", 0.5f);
    parameters::set (processor, "MidRatio", 1.0f);
    const auto image = renderView();

    // 0.2 then 0.5 over it: 1 - 0.8 * 0.5 = 0.6.
    EXPECT_TRUE (pixelNear (image, 300, 148, juce::Colours::yellow.withAlpha (0.6f)));
    for (int y = 100; y < 197; ++y)
    {
        if (y != 148)
        {
            EXPECT_EQ (image.getPixelAt (300, y).getAlpha(), 0) << y;
        }
    }
}

TEST_F (GraphViewTest, OneNewRecordScrollsOneColumnAndDrawsTheRecordBeforeTheNewest)
{
    prepare();
    feed (20, 0.3f, 0.3f, 0.3f);
    const auto before = renderView();
    EXPECT_EQ (processor.getNewDataCount (false), 0);

    // Twenty records drew columns for positions 229 to 248; 229 is still a
    // record of zeros, a plain black column.
    expectColumnBlack (before, screenWidth - 250 + 229);
    ASSERT_TRUE (hasLevels (processor.getDisplayData (248)));
    expectColumnShows (before, screenWidth - 2, processor.getDisplayData (248));
    expectColumnBlack (before, screenWidth - 1);

    // A silent block: its record is the newest and waits; the loud one before
    // it appears at w - 2.
    const auto lastLoud = processor.getDisplayData (249);
    feed (1, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ (processor.getNewDataCount (false), 1);
    const auto after = renderView();

    expectColumnShows (after, screenWidth - 2, lastLoud);
    expectColumnBlack (after, screenWidth - 1);
    for (int y = 0; y < screenHeight; ++y)
        ASSERT_TRUE (pixelNear (after, screenWidth - 3, y, before.getPixelAt (screenWidth - 2, y), 0)) << y;
    EXPECT_EQ (processor.getNewDataCount (false), 0);

    // With nothing new the chart stands still and nothing is marked.
    const auto still = renderView();
    for (int x : { 300, screenWidth - 3, screenWidth - 2 })
        for (int y = 0; y < screenHeight; ++y)
            ASSERT_TRUE (pixelNear (still, x, y, after.getPixelAt (x, y), 0));
}

TEST_F (GraphViewTest, CountWrapsModuloTheRing)
{
    prepare();
    renderView();

    // 300 records since the last look read as 50: positions 199 to 248.
    feed (300, 0.3f, 0.3f, 0.3f);
    const auto image = renderView();

    for (int position = 199; position <= 248; ++position)
        expectColumnShows (image, screenWidth - 250 + position, processor.getDisplayData (position));
    expectColumnBlack (image, screenWidth - 250 + 198);
    expectColumnBlack (image, 100); // clear of the title, the band names and the hint
    expectColumnBlack (image, screenWidth - 1);

    // Exactly 250 more read as none: the chart does not move.
    feed (250, 0.3f, 0.3f, 0.3f);
    const auto unchanged = renderView();
    for (int x = 300; x < screenWidth; ++x)
        for (int y = 0; y < screenHeight; y += 7)
            ASSERT_TRUE (pixelNear (unchanged, x, y, image.getPixelAt (x, y), 0));
}

TEST_F (GraphViewTest, ResizeClearsTheHistory)
{
    prepare();
    feed (30, 0.3f, 0.3f, 0.3f);
    EXPECT_EQ (renderView().getPixelAt (screenWidth - 2, 250).getAlpha(), 255);

    screen->setSize (screenWidth - 1, screenHeight);
    screen->setSize (screenWidth, screenHeight);

    const auto image = renderView();
    EXPECT_EQ (image.getPixelAt (screenWidth - 2, 250).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (300, 50).getAlpha(), 0);
}
} // namespace
