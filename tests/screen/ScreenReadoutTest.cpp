#include "Components/ScreenText.h"
#include "ParameterAccess.h"
#include "ScreenTestSupport.h"

namespace
{
using ScreenReadoutTest = ScreenTest;

// The top right corner, clear of every view's own drawing at the defaults
// (the compression view's diagonal reaches these rows from x 392 on).
const juce::Rectangle<int> readoutCorner { 210, 0, 180, 12 };

TEST_F (ScreenReadoutTest, AbsentUntilAParameterIsSetThenInEveryViewAtOpacityPointThree)
{
    ASSERT_LT (processor.lastChangedParameter.load(), 0);

    for (int mode = 0; mode < 4; ++mode)
    {
        showView (mode);
        EXPECT_EQ (inkIn (renderView(), readoutCorner).count, 0) << "view " << mode;
    }

    parameters::set (processor, "Drive", 0.7f);

    for (int mode = 0; mode < 4; ++mode)
    {
        showView (mode);
        const auto ink = inkIn (renderView(), readoutCorner);
        SCOPED_TRACE (mode);

        ASSERT_GT (ink.count, 20);
        EXPECT_NEAR (ink.commonStrongAlpha, 77, 3);
        EXPECT_LE (ink.bounds.getY(), 3); // from the top edge
    }
}

TEST_F (ScreenReadoutTest, ShowsNameAndValueOfTheIndexCurrentAtEachRepaint)
{
    struct Case
    {
        int index;
        float value;
        int width;
        juce::String expectedText; // empty: the processor's name and text
    };

    // An index outside 0-25 is recorded too and reads as an empty name with
    // "0 %"; a text wider than the screen ends in three dots.
    const Case cases[] = {
        { OmbrivoxAudioProcessor::bandParameterIndex (OmbrivoxAudioProcessor::thresholdRow, 0), 0.3f, screenWidth, {} },
        { 30, 0.5f, screenWidth, ": 0 %" },
        { OmbrivoxAudioProcessor::levelParam, 0.9f, screenWidth, {} },
        { OmbrivoxAudioProcessor::bandParameterIndex (OmbrivoxAudioProcessor::thresholdRow, 2), 0.6f, 90, {} },
    };

    for (int mode = 0; mode < 4; ++mode)
    {
        showView (mode);

        for (const auto& c : cases)
        {
            SCOPED_TRACE ("view " + juce::String (mode) + ", index " + juce::String (c.index));
            screen->setSize (c.width, screenHeight);

            processor.lastChangedParameter.store (-1);
            auto expected = renderView();

            parameters::set (processor, c.index, c.value);
            ASSERT_EQ (processor.lastChangedParameter.load(), c.index);
            const auto actual = renderView();

            const auto text = c.expectedText.isNotEmpty()
                                  ? c.expectedText
                                  : processor.getParameterName (c.index) + ": " + processor.getParameterText (c.index);
            {
                juce::Graphics g (expected);
                g.setColour (juce::Colours::white);
                g.setOpacity (0.3f);
                g.setFont (juce::Font (12.0f));
                ScreenText::draw (g, text, { 0.0f, 0.0f, (float) c.width, 10.0f }, juce::Justification::topRight, true);
            }

            for (int y = 0; y < screenHeight; ++y)
                for (int x = 0; x < c.width; ++x)
                    ASSERT_TRUE (pixelNear (actual, x, y, expected.getPixelAt (x, y), 1));

            screen->setSize (screenWidth, screenHeight);
        }
    }
}
} // namespace
