#include "Components/ScreenText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
class ScreenTextTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Font font { 16.0f };

    // Right edge of the first n characters of text laid out from x 0.
    float widthOf (const juce::String& text, int n)
    {
        juce::GlyphArrangement line;
        line.addLineOfText (font, text, 0.0f, 0.0f);
        return n > 0 ? line.getGlyph (n - 1).getRight() : 0.0f;
    }

    float widthOf (const juce::String& text) { return widthOf (text, text.length()); }

    static juce::String charactersOf (juce::GlyphArrangement& line)
    {
        juce::String s;
        for (int i = 0; i < line.getNumGlyphs(); ++i)
            s << juce::String::charToString (line.getGlyph (i).getCharacter());
        return s;
    }

    static float rightOf (juce::GlyphArrangement& line)
    {
        return line.getGlyph (line.getNumGlyphs() - 1).getRight();
    }
};

TEST_F (ScreenTextTest, FittingLineSitsInTheBoxByItsJustification)
{
    const juce::String text ("GRAPH");
    const juce::Rectangle<float> box (10.0f, 20.0f, 200.0f, 50.0f);
    const float width = widthOf (text);

    struct Case
    {
        juce::Justification justification;
        float left;
        float top;
    };

    const Case cases[] = {
        { juce::Justification::topLeft, 10.0f, 20.0f },
        { juce::Justification::topRight, 210.0f - width, 20.0f },
        { juce::Justification::centred, 10.0f + (200.0f - width) / 2.0f, 20.0f + (50.0f - 16.0f) / 2.0f },
        { juce::Justification::centredBottom, 10.0f + (200.0f - width) / 2.0f, 70.0f - 16.0f },
        { juce::Justification::centredLeft, 10.0f, 37.0f },
        { juce::Justification::bottomRight, 210.0f - width, 54.0f },
    };

    for (const auto& c : cases)
    {
        auto line = ScreenText::layOut (font, text, box, c.justification, true);
        SCOPED_TRACE (c.justification.getFlags());

        EXPECT_EQ (charactersOf (line), text);
        const auto bounds = line.getBoundingBox (0, -1, true);
        EXPECT_NEAR (bounds.getX(), c.left, 1.0e-3f);
        EXPECT_NEAR (bounds.getY(), c.top, 1.0e-3f);
        EXPECT_NEAR (bounds.getHeight(), 16.0f, 1.0e-3f);
        EXPECT_NEAR (bounds.getWidth(), width, 1.0e-3f);
    }
}

TEST_F (ScreenTextTest, LineIsAsHighAsTheFontEvenInALowerBox)
{
    // The read-out's case: a 12-pixel line in a 10-pixel box at the top.
    const juce::Font small (12.0f);
    auto line = ScreenText::layOut (small, "BassRatio: 3.00:1", { 0.0f, 0.0f, 409.0f, 10.0f },
                                    juce::Justification::topRight, true);
    const auto bounds = line.getBoundingBox (0, -1, true);

    EXPECT_NEAR (bounds.getY(), 0.0f, 1.0e-3f);
    EXPECT_NEAR (bounds.getBottom(), 12.0f, 1.0e-3f);
    EXPECT_NEAR (bounds.getRight(), 409.0f, 1.0e-3f);
}

TEST_F (ScreenTextTest, CharacterFitsOnlyWhenItEndsInsideTheBox)
{
    const juce::String text ("Ombrivox");

    struct Case
    {
        float width;
        const char* expected;
    };

    // Half a pixel short of the fifth character's end drops it, even though it
    // would fit with a pixel to spare; ending exactly on the edge keeps it.
    const Case cases[] = {
        { widthOf (text, 5) - 0.5f, "Ombr" },
        { widthOf (text, 5), "Ombri" },
        { widthOf (text, 5) + 0.5f, "Ombri" },
        { widthOf (text) - 0.01f, "Ombrivo" },
        { widthOf (text), "Ombrivox" },
        { 0.5f, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        auto line = ScreenText::layOut (font, text, { 0.0f, 0.0f, c.width, 20.0f }, juce::Justification::topLeft, false);
        EXPECT_EQ (charactersOf (line), juce::String (c.expected));
    }
}

TEST_F (ScreenTextTest, EllipsisIsAlwaysThreeDotsAfterTheLongestPrefixThatLeavesRoomForThem)
{
    const float dots = widthOf ("...");

    struct Case
    {
        const char* text;
        float width;
    };

    // Short texts, boxes where fewer than three characters fit, and boxes
    // narrower than the dots themselves all still end in three dots.
    const Case cases[] = {
        { "OFF", widthOf ("OFF") - 1.0f },
        { "OFF", dots + 0.5f },
        { "COMPRESSION", widthOf ("COMPRESSION", 2) + 0.5f },
        { "COMPRESSION", widthOf ("COMPRESSION", 6) + 0.2f },
        { "COMPRESSION", dots },
        { "COMPRESSION", dots - 2.0f },
        { "(clic to change display mode)", 120.0f },
    };

    for (const auto& c : cases)
    {
        const juce::String text (c.text);
        SCOPED_TRACE (text + " in " + juce::String (c.width));

        auto line = ScreenText::layOut (font, text, { 0.0f, 0.0f, c.width, 20.0f }, juce::Justification::topLeft, true);
        const auto shown = charactersOf (line);

        ASSERT_TRUE (shown.endsWith ("..."));
        const auto prefix = shown.dropLastCharacters (3);
        EXPECT_FALSE (prefix.endsWith ("."));
        EXPECT_TRUE (text.startsWith (prefix));
        EXPECT_LT (prefix.length(), text.length());

        if (c.width >= dots)
        {
            EXPECT_LE (rightOf (line), c.width + 1.0e-3f);
            // One more character would push the dots out of the box.
            EXPECT_GT (widthOf (text, prefix.length() + 1) + dots, c.width);
        }
        else
        {
            EXPECT_EQ (shown, juce::String ("..."));
        }
    }
}

TEST_F (ScreenTextTest, FittingTextGetsNoEllipsis)
{
    auto line = ScreenText::layOut (font, "DRIVE", { 0.0f, 0.0f, widthOf ("DRIVE"), 20.0f }, juce::Justification::topLeft, true);
    EXPECT_EQ (charactersOf (line), juce::String ("DRIVE"));
}

TEST_F (ScreenTextTest, CutLineIsPlacedByItsOwnWidth)
{
    const float width = widthOf ("Ombrivox", 5);
    auto line = ScreenText::layOut (font, "Ombrivox", { 100.0f, 0.0f, width + 0.5f, 20.0f }, juce::Justification::topRight, false);

    EXPECT_EQ (charactersOf (line), juce::String ("Ombri"));
    EXPECT_NEAR (rightOf (line), 100.0f + width + 0.5f, 1.0e-3f);
}

TEST_F (ScreenTextTest, PartOutsideTheBoxIsDrawnWhereOnlyThatPartIsInTheClipRegion)
{
    // The box covers rows 0-9, the 12-pixel line reaches row 11 (the glyphs'
    // antialiased edges a row or two more), and only the rows from 10 on are
    // to be painted: the descenders must still appear.
    juce::Image image (juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g (image);
        g.reduceClipRegion (0, 10, 100, 10);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (12.0f));
        ScreenText::draw (g, "gjpqy", { 0.0f, 0.0f, 100.0f, 10.0f }, juce::Justification::topLeft, false);
    }

    int ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                EXPECT_GE (y, 10);
                EXPECT_LT (y, 14);
                ++ink;
            }

    EXPECT_GT (ink, 5);
}

TEST_F (ScreenTextTest, DefaultTypefaceIsTheOneTheScreenIsCheckedWith)
{
    // The screen draws in the framework's default sans-serif face, which on
    // Linux is the first installed of Verdana, Bitstream Vera Sans, Luxi Sans,
    // Liberation Sans and DejaVu Sans. The screen's pictures and checks are
    // made with DejaVu Sans (the fonts-dejavu-core package) and no other.
    EXPECT_EQ (juce::Font (12.0f).getTypefacePtr()->getName(), juce::String ("DejaVu Sans"));
}

TEST_F (ScreenTextTest, EmptyTextLaysOutNothing)
{
    EXPECT_EQ (ScreenText::layOut (font, {}, { 0.0f, 0.0f, 100.0f, 20.0f }, juce::Justification::centred, true).getNumGlyphs(), 0);
}
} // namespace
