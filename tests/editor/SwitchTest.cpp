// KTBMicroSwitch drawn into an image: its picture at 0, 0, 32 x 32 whatever
// its bounds, chosen by the toggle state alone.

#include "EmbeddedImages.h"
#include "WidgetPainting.h"

#include "Components/KTBMicroSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
using SwitchTest = WidgetTest;

// Pixels of the painted switch that differ from the picture (inside its
// 32 x 32) or from transparency (outside it).
int mismatches (const juce::Image& painted, const juce::Image& picture)
{
    int count = 0;

    for (int y = 0; y < painted.getHeight(); ++y)
    {
        for (int x = 0; x < painted.getWidth(); ++x)
        {
            // Only painted pixels are visited, so a smaller switch is checked against the cropped
            // corner of the picture. At 50 x 40, 1024 pixels are compared with the picture and the
            // other 976 must be fully transparent.
            const auto expected = x < 32 && y < 32 ? picture.getPixelAt (x, y) : juce::Colours::transparentBlack;
            const auto actual = painted.getPixelAt (x, y);
            count += (expected.getARGB() == actual.getARGB()) ? 0 : 1;
        }
    }

    return count;
}
}

TEST_F (SwitchTest, StartsOffAtThirtyTwoSquareAndTogglesOnClick)
{
    KTBMicroSwitch button;
    EXPECT_EQ (32, button.getWidth());
    EXPECT_EQ (32, button.getHeight());
    EXPECT_TRUE (button.getName().isEmpty());
    EXPECT_FALSE (button.getToggleState());
    // With this set, JUCE flips the toggle state itself on a click, before any listener is told.
    EXPECT_TRUE (button.getClickingTogglesState());
}

TEST_F (SwitchTest, DrawsOnlyItsPictureInTheTopLeftThirtyTwoSquare)
{
    const auto off = decode ("miscoswitchOff");
    const auto on = decode ("miscoswitchOn");

    // The picture's own size, a larger one that must leave a clear margin, and a smaller one that
    // must crop the picture rather than shrink it.
    for (const auto& size : { juce::Point<int> (32, 32), juce::Point<int> (50, 40), juce::Point<int> (20, 12) })
    {
        SCOPED_TRACE (size.toString());
        KTBMicroSwitch button;
        button.setSize (size.x, size.y);

        EXPECT_EQ (0, mismatches (paint (button), off));

        // The same button is painted again, so a picture chosen once and kept would fail.
        button.setToggleState (true, juce::dontSendNotification);
        EXPECT_EQ (0, mismatches (paint (button), on));
    }
}

TEST_F (SwitchTest, HoverAndPressLeaveThePictureAlone)
{
    for (bool state : { false, true })
    {
        KTBMicroSwitch button;
        button.setToggleState (state, juce::dontSendNotification);
        // The reference is the button's own unhovered painting, so this test depends on no
        // embedded picture directly.
        const auto normal = paint (button);

        for (auto look : { juce::Button::buttonOver, juce::Button::buttonDown })
        {
            // Forces the look without a mouse, leaving the toggle state as set above.
            button.setState (look);
            EXPECT_EQ (0, mismatches (paint (button), normal)) << state << " " << (int) look;
        }
    }
}
