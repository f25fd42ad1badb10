// The embedded pictures: complete 8-bit RGBA PNG streams of the sizes the
// editor lays out by, with the alpha layout each one's role needs.

#include "EmbeddedImages.h"

#include <gtest/gtest.h>

namespace
{
// PNG stores its numbers high byte first. Each shifted byte is widened to unsigned first, so a
// value of 0x80 or more never lands in an int's sign bit. Example: 00 00 04 BE gives 4 * 256 + 190
// = 1214, the faceplate's width.
juce::uint32 bigEndian (const unsigned char* p)
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}

int alphaAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha(); }
}

TEST (EmbeddedImages, EveryStreamIsACompleteEightBitRgbaPngOfItsSize)
{
    static const unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    // The end chunk carries no data, so its length is zero and its checksum, the last four bytes,
    // is the same in every PNG.
    static const unsigned char end[] = { 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82 };

    for (const auto& image : embeddedImages())
    {
        SCOPED_TRACE (image.name);
        // 45 bytes is the signature (8), the header chunk (25) and the end chunk (12), so a longer
        // stream has room for picture data. It is an ASSERT because the fixed offsets read below
        // must lie inside the stream.
        ASSERT_GT (image.size, 45);
        const auto* bytes = reinterpret_cast<const unsigned char*> (image.data);

        EXPECT_EQ (0, std::memcmp (bytes, signature, sizeof (signature)));
        // The signature takes bytes 0 to 7 and the chunk length 8 to 11, so the chunk type starts
        // at 12 and its fields at 16.
        EXPECT_EQ (0, std::memcmp (bytes + 12, "IHDR", 4));
        EXPECT_EQ ((juce::uint32) image.width, bigEndian (bytes + 16));
        EXPECT_EQ ((juce::uint32) image.height, bigEndian (bytes + 20));
        EXPECT_EQ (8, bytes[24]) << "bit depth";
        EXPECT_EQ (6, bytes[25]) << "colour type: RGBA";
        EXPECT_EQ (0, bytes[28]) << "interlace";

        // The length covers the whole stream, up to and including the end chunk.
        EXPECT_EQ (0, std::memcmp (bytes + image.size - (int) sizeof (end), end, sizeof (end)));

        const auto decoded = decode (image);
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (image.width, decoded.getWidth());
        EXPECT_EQ (image.height, decoded.getHeight());
        EXPECT_TRUE (decoded.hasAlphaChannel());
    }
}

TEST (EmbeddedImages, FaceplateAndLitOverlaysAreOpaque)
{
    for (const auto& image : embeddedImages())
    {
        if (! image.opaque)
            continue;

        SCOPED_TRACE (image.name);
        const auto decoded = decode (image);
        int leastAlpha = 255;

        for (int y = 0; y < decoded.getHeight(); ++y)
            for (int x = 0; x < decoded.getWidth(); ++x)
                leastAlpha = juce::jmin (leastAlpha, alphaAt (decoded, x, y));

        // 254 rather than 255 leaves room for one level of rounding.
        EXPECT_GE (leastAlpha, 254);
    }
}

TEST (EmbeddedImages, GlassReflectionReplacesAtMostTwentyLevelsAndLeavesItsBorderClear)
{
    const auto glass = decode ("newScreen");
    int most = 0, insideCount = 0, insideFull = 0;

    for (int y = 0; y < glass.getHeight(); ++y)
    {
        for (int x = 0; x < glass.getWidth(); ++x)
        {
            const auto alpha = alphaAt (glass, x, y);
            // Distance to the nearest side, 0 on the outermost pixels. Example: (5, 148) in the
            // 409 x 296 picture gives min (5, 403) = 5 and min (148, 147) = 147, so edge is 5.
            const auto edge = juce::jmin (juce::jmin (x, glass.getWidth() - 1 - x), juce::jmin (y, glass.getHeight() - 1 - y));
            most = juce::jmax (most, alpha);

            if (edge < 2)
            {
                ASSERT_EQ (0, alpha) << "at " << x << ", " << y;
            }

            if (edge >= 20)
            {
                ++insideCount;
                // Counted rather than asserted per pixel, so a failure reports how many pixels
                // fall short. With the cap of 20 checked below, a passing inner pixel has alpha 19
                // or 20.
                insideFull += alpha >= 19 ? 1 : 0;
            }
        }
    }

    EXPECT_LE (most, 20);
    EXPECT_EQ (insideCount, insideFull) << "inside the fade the glass is at full strength";

    // It fades in over the outer 20 px: weaker near the edge than inside.
    EXPECT_LT (alphaAt (glass, 5, 148), 10);
    // Row 290 of 296 is 5 px from the bottom, the same depth into the fade as x = 5 above.
    EXPECT_LT (alphaAt (glass, 204, glass.getHeight() - 6), 10);
}

TEST (EmbeddedImages, KnobBodyHasItsFaceAndElevenTicksOnTheArc)
{
    const auto body = decode ("fond");
    const juce::Point<float> centre (100.0f, 100.0f);

    // Angles run clockwise from straight up. Image y grows downwards, so the cosine is subtracted:
    // 0 degrees at radius 77 reads pixel (100, 23).
    auto at = [&] (float degrees, float radius) {
        const auto a = juce::degreesToRadians (degrees);
        return body.getPixelAt ((int) (centre.x + radius * std::sin (a)), (int) (centre.y - radius * std::cos (a)));
    };

    // The face: 140 px across, opaque and dark (the pointer must stand out on it).
    for (float degrees = 0.0f; degrees < 360.0f; degrees += 15.0f)
    {
        EXPECT_EQ (255, at (degrees, 68.0f).getAlpha()) << degrees;
        EXPECT_LT (luminance (at (degrees, 40.0f)), 140) << degrees;
    }

    EXPECT_EQ (0, alphaAt (body, 0, 0));
    EXPECT_EQ (0, alphaAt (body, 199, 0));

    // Light ticks every 27 degrees from -135 to +135, nothing light between them or at the bottom.
    for (int i = 0; i < 11; ++i)
    {
        const auto degrees = -135.0f + 27.0f * (float) i;
        EXPECT_GT (luminance (at (degrees, 77.0f)), 150) << degrees;
        // luminance() ignores alpha, so a faint white pixel would pass the brightness check alone.
        EXPECT_GT (at (degrees, 77.0f).getAlpha(), 200) << degrees;
        // Half a step past each tick. After the last one this reads 148.5 degrees, already in the
        // gap at the bottom.
        EXPECT_LT (luminance (at (degrees + 13.5f, 77.0f)), 80) << degrees + 13.5f;
    }

    EXPECT_LT (luminance (at (180.0f, 77.0f)), 80);

    // A soft shadow under the lower half reaches down to the bottom edge.
    EXPECT_GT (alphaAt (body, 100, 185), 0);
    // Rows 185 and 14 mirror each other in a 200 px picture, so a shadow spread evenly all round
    // would fail here.
    EXPECT_GT (alphaAt (body, 100, 185), alphaAt (body, 100, 14));
}

TEST (EmbeddedImages, PointerIsAShortVerticalLineAboveTheCentre)
{
    const auto pointer = decode ("marque");

    for (int y = 0; y < 200; ++y)
    {
        for (int x = 0; x < 200; ++x)
        {
            const auto c = pointer.getPixelAt (x, y);
            // The picture's middle, x = 100, is the boundary between columns 99 and 100. Two
            // columns on each side, plus one edge column beyond them, keep the upright pointer
            // symmetrical.
            const bool onLine = y >= 33 && y <= 70 && x >= 98 && x <= 101;
            const bool onEdge = y >= 33 && y <= 70 && (x == 97 || x == 102);

            if (onLine)
            {
                ASSERT_TRUE (c.getAlpha() == 255 && luminance (c) > 220) << x << ", " << y;
            }
            else if (onEdge)
            {
                ASSERT_TRUE (c.getAlpha() > 40 && c.getAlpha() < 200 && luminance (c) < 60) << x << ", " << y;
            }
            else
            {
                ASSERT_EQ (0, c.getAlpha()) << x << ", " << y;
            }
        }
    }
}

TEST (EmbeddedImages, SwitchPicturesShowTheCapDownWhenOffAndUpWhenOn)
{
    const auto off = decode ("miscoswitchOff");
    const auto on = decode ("miscoswitchOn");

    // Mean brightness of one row over the six columns 13 to 18, which lie inside the body. The
    // divisor must follow the column count.
    auto rowLevel = [] (const juce::Image& image, int y) {
        int sum = 0;

        for (int x = 13; x <= 18; ++x)
            sum += luminance (image.getPixelAt (x, y));

        return sum / 6;
    };

    // Both end rows are included, hence the + 1: rows 7 to 14 divide by 8. Averaging over several
    // rows also evens out the light and dark ribs.
    auto rowsLevel = [&] (const juce::Image& image, int top, int bottom) {
        int sum = 0;

        for (int y = top; y <= bottom; ++y)
            sum += rowLevel (image, y);

        return sum / (bottom - top + 1);
    };

    // Nothing outside the 8 px body and its shadow.
    for (const auto* image : { &off, &on })
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (x < 12 || x > 20 || y < 3 || y > 30)
                {
                    ASSERT_EQ (0, alphaAt (*image, x, y)) << x << ", " << y;
                }

    EXPECT_LT (rowsLevel (off, 7, 14), 20) << "the empty slot at the top";
    EXPECT_GT (rowLevel (off, 15), 150) << "the cap's light edge";
    EXPECT_GT (rowsLevel (off, 16, 26), 80) << "the ribbed cap at the bottom";

    // The light edge is the row just above the cap in both pictures: 15 over 16 to 26 when off, 5
    // over 6 to 15 when on.
    EXPECT_GT (rowLevel (on, 5), 150) << "the cap's light edge";
    EXPECT_GT (rowsLevel (on, 6, 15), 80) << "the ribbed cap at the top";
    EXPECT_LT (rowsLevel (on, 16, 24), 20) << "the empty slot below";

    // The ribs: neighbouring rows of the cap alternate light and dark.
    EXPECT_GT (std::abs (rowLevel (off, 20) - rowLevel (off, 21)), 25);
}
