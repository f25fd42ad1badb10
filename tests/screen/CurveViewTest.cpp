/*
 * Renders the compression view (mode 2) and the drive view (mode 3) into images and judges them by
 * sampling pixels. Each test sets solos, parameters or input levels on the shared processor,
 * selects a view, renders it, and then classifies pixels by hue or compares them with an expected
 * colour. Settings persist from one render to the next within a test, so loops rewrite what they
 * depend on before each render. Expected positions come from the screen size, 409 by 296, with row
 * 0 at the top.
 */
#include "ScreenTestSupport.h"
#include "ParameterAccess.h"

namespace
{
using CurveViewTest = ScreenTest;

// The values double as band indices: they are passed to setSolo and index the counts, so the order
// must stay that of the processor's bands, with red as the bass.
enum BandColour
{
    red,
    yellow,
    blue
};

// The band colour a pixel shows, or -1: curves and markers are drawn at half
// opacity over a transparent image, and the white reference lines are not
// any band's colour.
int bandColourOf (juce::Colour c)
{
    // A curve at half opacity has alpha near 128 and passes. The compression view's cross at 0.1
    // has about 26 and stops here; white at 0.3 has about 77 and gets through, but its three high
    // channels match no test below.
    if (c.getAlpha() < 40)
        return -1;
    const int r = c.getRed(), g = c.getGreen(), b = c.getBlue();
    if (r > 150 && g < 100 && b < 100)
        return red;
    if (r > 150 && g > 150 && b < 100)
        return yellow;
    if (b > 150 && r < 100 && g < 100)
        return blue;
    return -1;
}

std::array<int, 3> countBandColours (const juce::Image& image)
{
    std::array<int, 3> counts {};
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const int band = bandColourOf (image.getPixelAt (x, y)); band >= 0)
                ++counts[(size_t) band];
    return counts;
}

// Searches a square of 2 * reach + 1 pixels a side, nine pixels by default, so that rounding and
// antialiasing don't decide the result.
bool bandColourNear (const juce::Image& image, int x, int y, int band, int reach = 1)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (bandColourOf (image.getPixelAt (x + dx, y + dy)) == band)
                return true;
    return false;
}

TEST_F (CurveViewTest, SoloKeysChooseTheBandsOfBothViews)
{
    // With no solo set all three bands are drawn; otherwise just the soloed ones.
    struct Case
    {
        bool solo[3];
        bool drawn[3];
    };

    // Before the processor is prepared, so the compression curves come from
    // the unprepared case too.
    const Case cases[] = {
        { { false, false, false }, { true, true, true } },
        { { false, true, false }, { false, true, false } },
        { { true, false, true }, { true, false, true } },
        { { false, false, true }, { false, false, true } },
        { { true, true, true }, { true, true, true } },
    };

    for (int mode : { 2, 3 })
    {
        showView (mode);

        for (const auto& c : cases)
        {
            // All three flags are written, since those of the previous case and view are still
            // set.
            for (int band = 0; band < 3; ++band)
                processor.setSolo (band, c.solo[band]);

            const auto counts = countBandColours (renderView());

            for (int band = 0; band < 3; ++band)
            {
                SCOPED_TRACE ("view " + juce::String (mode) + ", band " + juce::String (band));
                if (c.drawn[band])
                {
                    // A loose lower bound, because overlapping curves blend into colours that may
                    // count for no band; an undrawn band must have exactly none.
                    EXPECT_GT (counts[(size_t) band], 30);
                }
                else
                {
                    EXPECT_EQ (counts[(size_t) band], 0);
                }
            }
        }
    }
}

TEST_F (CurveViewTest, EveryDriveCurvePassesThroughTheNormalisationPoint)
{
    prepare();
    showView (3);

    // Sample 24 (input 0.6) is scaled to 0.8 whatever the settings: the point
    // (327.2, 59.2) on the screen.
    for (float drive : { 0.1f, 0.25f, 1.0f })
        for (float shape : { 0.0f, 0.25f, 0.9f })
        {
            parameters::set (processor, "Drive", drive);
            parameters::set (processor, "Shape", shape);

            for (int band = 0; band < 3; ++band)
            {
                // One band at a time, as all three curves meet at this point and would cover each
                // other.
                for (int b = 0; b < 3; ++b)
                    processor.setSolo (b, b == band);

                const auto image = renderView();
                SCOPED_TRACE ("drive " + juce::String (drive) + ", shape " + juce::String (shape) + ", band " + juce::String (band));
                EXPECT_TRUE (bandColourNear (image, 327, 59, band));

                // With no Shape the curve is odd about the centre of the cross.
                if (shape == 0.0f)
                {
                    // The two points mirror each other about the centre (204.5, 148). Either one
                    // will do, since the white cross runs through the centre and can hide the
                    // band's colour there.
                    EXPECT_TRUE (bandColourNear (image, 203, 146, band, 2) || bandColourNear (image, 206, 150, band, 2));
                }
            }
        }
}

TEST_F (CurveViewTest, ReferenceLinesAtTheirOpacities)
{
    struct Case
    {
        int mode;
        float crossOpacity;
    };

    for (const auto& c : { Case { 2, 0.1f }, Case { 3, 0.3f } })
    {
        showView (c.mode);
        const auto image = renderView();
        SCOPED_TRACE (c.mode);

        // The cross: column 204 and row 148.
        EXPECT_TRUE (pixelNear (image, 204, 20, juce::Colours::white.withAlpha (c.crossOpacity)));
        EXPECT_TRUE (pixelNear (image, 30, 148, juce::Colours::white.withAlpha (c.crossOpacity)));
        EXPECT_EQ (image.getPixelAt (203, 20).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (30, 147).getAlpha(), 0);
    }

    // The compression view's unity diagonal from (0, 296) to (409, 0), white
    // at 0.3: at column 350 it crosses row 42.7, far above every curve.
    showView (2);
    // One column wide, rows 30 to 59, so the ink's vertical centre is the height of the line. The
    // alpha tolerance allows for antialiasing spreading 0.3 * 255 = 77 over neighbouring rows.
    const auto diagonal = inkIn (renderView(), { 350, 30, 1, 30 });
    ASSERT_GT (diagonal.count, 0);
    EXPECT_NEAR (diagonal.bounds.toFloat().getCentreY(), 296.0f - 350.0f * 296.0f / 409.0f, 1.5f);
    EXPECT_NEAR (diagonal.maxAlpha, 77, 25);
}

TEST_F (CurveViewTest, LevelMarkerSpansFromTheDiagonalToTheOutputLevel)
{
    prepare();
    showView (2);
    processor.setSolo (0, true);

    struct Case
    {
        const char* name;
        float threshold;
        float post;
        bool outputAboveInput;
    };

    const Case cases[] = {
        { "compressing", 0.3f, 0.5f, false },
        { "no reduction, post gain above unity", 1.0f, 1.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        parameters::set (processor, "BassThreshold", c.threshold);
        parameters::set (processor, "BassPost", c.post);
        feed (40, 0.5f, 0.0f, 0.0f);

        float values[30];
        float in = 0.0f, out = 0.0f;
        processor.getCompGraph (values, 30, 0, in, out);
        // Confirms that the settings really produce the direction this case is meant to cover.
        ASSERT_EQ (out > in, c.outputAboveInput);

        const float h = (float) screenHeight;
        const int column = (int) (in * (float) screenWidth);
        const float inY = (1.0f - in) * h;
        const float outY = (1.0f - out) * h;
        // The two probe rows below lie this distance apart, so a short marker could not tell them
        // apart.
        ASSERT_GT (std::abs (outY - inY), 10.0f);

        const auto image = renderView();
        // With in 0.5 and out 0.25, inY is 148 and outY 222: middle is 185, inside the marker, and
        // mirrored is 111, equally far on the other side of the diagonal, where no red may appear.
        const int middle = (int) ((inY + outY) / 2.0f);
        const int mirrored = (int) (inY - (outY - inY) / 2.0f);

        EXPECT_TRUE (pixelNear (image, column, middle, juce::Colours::red.withAlpha (0.5f)));
        EXPECT_NE (bandColourOf (image.getPixelAt (column, mirrored)), red);
        EXPECT_NE (bandColourOf (image.getPixelAt (column - 3, middle)), red);
    }
}
} // namespace
