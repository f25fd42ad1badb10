// The 50 ms poll: how host automation, restored states and solo flags reach
// the controls, and that nothing goes back.

#include "PanelFixture.h"
#include "ParameterAccess.h"

namespace
{
// Used as a tolerance: 0.5 would be 127.5 steps, so the stored opacity is 127 / 255 or 128 / 255,
// and either lies within one step.
constexpr float alphaStep = 1.0f / 255.0f; // JUCE stores a component's opacity in 8 bits
} // namespace

TEST_F (PanelTest, HostAutomationShowsOnEveryControlAtTheNextPollAndNothingIsSentBack)
{
    // Distinct values for every knob, the switches flipped from their start,
    // the lamp half lit and Bypass on.
    for (const auto& place : panelLayout)
        if (isKnob (place.child))
            automate (place.parameter, 0.03f + 0.037f * (float) place.parameter);

    automate (OmbrivoxAudioProcessor::softKneeParam, 0.0f);
    automate (OmbrivoxAudioProcessor::tapeParam, 0.0f);
    // Replaces the 0.77 that the loop gave the drive knob (0.03 + 0.037 * 20), because the same
    // parameter also sets the lamp's opacity.
    automate (OmbrivoxAudioProcessor::driveParam, 0.5f);
    automate (OmbrivoxAudioProcessor::bypassParam, 1.0f);
    // Solo is a flag of the processor, not a parameter, so it is set by band: 0 is bass, 1 mid and
    // 2 treble.
    processor.setSolo (1, true);

    ASSERT_EQ (panel->getTimerInterval (OmbrivoxUI::pollTimer), 50);

    // Cannot hold before a poll has run: the knobs start at 0 while the smallest automated value
    // is 0.03, and tape starts on. The soft knee switch starts off, as it should end, so it says
    // nothing about the poll and is checked afterwards.
    auto everythingShows = [this] {
        for (const auto& place : panelLayout)
            if (isKnob (place.child) && knob (place.child).getValue() != (double) parameterValue (place.parameter))
                return false;

        return ! button (tapeSwitch).getToggleState() && child (bypassButton).getAlpha() == 0.0f
               && child (midSoloButton).getAlpha() == 1.0f;
    };

    // The real timer, through the message loop.
    ASSERT_TRUE (runMessageLoopUntil (everythingShows));

    EXPECT_FALSE (button (softKneeSwitch).getToggleState());
    EXPECT_NEAR (child (tubeButton).getAlpha(), 0.5f, alphaStep);
    EXPECT_EQ (child (bassSoloButton).getAlpha(), 0.0f);
    EXPECT_EQ (child (trebleSoloButton).getAlpha(), 0.0f);
    EXPECT_TRUE (host.events.empty());
}

TEST_F (PanelTest, SwitchesShowOnFromHalfUp)
{
    struct Case
    {
        float automated;
        bool shownOn;
    };

    // 0.49 and 0.5 stand on either side of the threshold, which itself counts as on.
    const Case cases[] = { { 0.0f, false }, { 0.49f, false }, { 0.5f, true }, { 0.7f, true }, { 1.0f, true } };

    for (const auto c : cases)
    {
        automate (OmbrivoxAudioProcessor::softKneeParam, c.automated);
        automate (OmbrivoxAudioProcessor::tapeParam, c.automated);
        poll();
        EXPECT_EQ (button (softKneeSwitch).getToggleState(), c.shownOn) << c.automated;
        EXPECT_EQ (button (tapeSwitch).getToggleState(), c.shownOn) << c.automated;
    }

    EXPECT_TRUE (host.events.empty());
}

TEST_F (PanelTest, LampGlowsInProportionToDrive)
{
    for (const float drive : { 0.0f, 0.25f, 0.6f, 1.0f })
    {
        automate (OmbrivoxAudioProcessor::driveParam, drive);
        poll();
        // The opacity is rounded to 8 bits and needs the tolerance. The knob holds the value as a
        // double, so the next check can be exact.
        EXPECT_NEAR (child (tubeButton).getAlpha(), drive, alphaStep);
        EXPECT_EQ (knob (driveKnob).getValue(), (double) drive);
    }
}

TEST_F (PanelTest, RestoredStateShowsAtTheNextPoll)
{
    // A second processor writes the state, so the values can reach the tested one only through the
    // saved bytes.
    OmbrivoxAudioProcessor other;
    parameters::set (other, "Level", 0.8f);
    parameters::set (other, "Tape", 0.0f);
    juce::MemoryBlock state;
    other.getStateInformation (state);

    processor.setStateInformation (state.getData(), (int) state.getSize());
    poll();

    // Compared with 0.8f widened, not with 0.8, which is a different double. The float must come
    // through saving and restoring unchanged.
    EXPECT_EQ (knob (masterKnob).getValue(), (double) 0.8f);
    EXPECT_FALSE (button (tapeSwitch).getToggleState());
    EXPECT_TRUE (host.events.empty());
}

TEST_F (PanelTest, PollRunsOnlyWhilePanelIsVisible)
{
    EXPECT_TRUE (panel->isTimerRunning (OmbrivoxUI::pollTimer));

    // Hiding the panel must stop the timer, and showing it must start it again at the same
    // interval.
    panel->setVisible (false);
    EXPECT_FALSE (panel->isTimerRunning (OmbrivoxUI::pollTimer));

    panel->setVisible (true);
    EXPECT_TRUE (panel->isTimerRunning (OmbrivoxUI::pollTimer));
    EXPECT_EQ (panel->getTimerInterval (OmbrivoxUI::pollTimer), 50);

    // A running timer might still not deliver, so this waits for a value to arrive through the
    // message loop without calling poll(). The default limit of 2000 ms leaves room for about 40
    // polls.
    automate (OmbrivoxAudioProcessor::shapeParam, 0.9f);
    EXPECT_TRUE (runMessageLoopUntil ([this] { return knob (shapeKnob).getValue() == (double) 0.9f; }));
}
