// Clicks on the bypass key, the two switches, the solo keys and the lamp, and
// the panel's silence towards the keyboard.

#include "PanelFixture.h"

using Events = std::vector<HostEvent>;

namespace
{
constexpr int bypass = OmbrivoxAudioProcessor::bypassParam;
} // namespace

TEST_F (PanelTest, BypassKeySendsTheInverseOfTheStoredValue)
{
    poll();
    ASSERT_EQ (parameterValue (bypass), 0.0f);

    mouse->click (centreOf (bypassButton));
    EXPECT_EQ (host.take(), (Events { beginOf (bypass), valueOf (bypass, 1.0f), endOf (bypass) }));
    EXPECT_EQ (processor.getLastChangedParameter(), bypass);

    // The key's lit image follows the poll, not the click.
    EXPECT_EQ (child (bypassButton).getAlpha(), 1.0f);
    poll();
    EXPECT_EQ (child (bypassButton).getAlpha(), 0.0f);

    // Transparent now, the key still takes the click.
    mouse->click (centreOf (bypassButton));
    EXPECT_EQ (host.take(), (Events { beginOf (bypass), valueOf (bypass, 0.0f), endOf (bypass) }));
    poll();
    EXPECT_EQ (child (bypassButton).getAlpha(), 1.0f);
}

TEST_F (PanelTest, SwitchClickShowsAndSendsItsNewState)
{
    struct Case
    {
        PanelChild which;
        int parameter;
    };

    for (const auto c : { Case { softKneeSwitch, OmbrivoxAudioProcessor::softKneeParam },
                          Case { tapeSwitch, OmbrivoxAudioProcessor::tapeParam } })
    {
        SCOPED_TRACE (panelLayout[c.which].name);
        auto& sw = button (c.which);
        const int p = c.parameter;

        for (const bool startsOn : { true, false })
        {
            automate (p, startsOn ? 1.0f : 0.0f);
            poll();
            host.take();

            // The picture changes at once, before any poll.
            mouse->click (centreOf (c.which));
            EXPECT_EQ (sw.getToggleState(), ! startsOn);
            EXPECT_EQ (host.take(), (Events { beginOf (p), valueOf (p, startsOn ? 0.0f : 1.0f), endOf (p) }));
            EXPECT_EQ (parameterValue (p), startsOn ? 0.0f : 1.0f);
        }
    }
}

TEST_F (PanelTest, SwitchClickBeforeTheFirstPollSendsWhatTheSwitchNowShows)
{
    // The soft-knee switch starts off although the processor's soft knee is
    // on; the click turns the switch on and sends exactly that.
    constexpr int p = OmbrivoxAudioProcessor::softKneeParam;
    ASSERT_EQ (parameterValue (p), 1.0f);

    mouse->click (centreOf (softKneeSwitch));
    EXPECT_TRUE (button (softKneeSwitch).getToggleState());
    EXPECT_EQ (host.take(), (Events { beginOf (p), valueOf (p, 1.0f), endOf (p) }));
}

TEST_F (PanelTest, SoloKeysToggleTheirBandAndReachNoHost)
{
    struct Case
    {
        PanelChild key;
        int band;
    };

    const Case keys[] = { { bassSoloButton, 0 }, { midSoloButton, 1 }, { trebleSoloButton, 2 } };

    // Something else was changed last; a solo click must not take its place
    // on the screen's read-out.
    const auto shape = centreOf (shapeKnob);
    mouse->press (shape);
    mouse->dragTo (shape.translated (0.0f, -10.0f));
    mouse->release();
    ASSERT_EQ (processor.getLastChangedParameter(), OmbrivoxAudioProcessor::shapeParam);
    host.take();
    poll();

    for (const auto& k : keys)
    {
        SCOPED_TRACE (panelLayout[k.key].name);
        ASSERT_EQ (child (k.key).getAlpha(), 0.0f);

        // An invisible key still takes the click; it lights at the next poll.
        mouse->click (centreOf (k.key));
        EXPECT_TRUE (processor.getSolo (k.band));
        EXPECT_EQ (child (k.key).getAlpha(), 0.0f);
        poll();
        EXPECT_EQ (child (k.key).getAlpha(), 1.0f);
    }

    // All three bands soloed at once.
    EXPECT_TRUE (processor.getSolo (0) && processor.getSolo (1) && processor.getSolo (2));

    for (const auto& k : keys)
    {
        mouse->click (centreOf (k.key));
        EXPECT_FALSE (processor.getSolo (k.band));
    }

    poll();

    for (const auto& k : keys)
        EXPECT_EQ (child (k.key).getAlpha(), 0.0f);

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (processor.getLastChangedParameter(), OmbrivoxAudioProcessor::shapeParam);
}

TEST_F (PanelTest, LampClickDoesNothing)
{
    poll();
    const auto driveBefore = parameterValue (OmbrivoxAudioProcessor::driveParam);

    mouse->click (centreOf (tubeButton));
    mouse->click (panelLayout[tubeButton].bounds.getTopLeft().toFloat()); // a corner of the rectangle

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (parameterValue (OmbrivoxAudioProcessor::driveParam), driveBefore);
    EXPECT_EQ (processor.getLastChangedParameter(), -1);
}

TEST_F (PanelTest, NoControlTakesKeyboardFocusAndKeysGoToTheHost)
{
    poll();

    const PanelChild clicked[] = { midPreKnob, bypassButton, softKneeSwitch, tapeSwitch, trebleSoloButton,
                                   tubeButton, versionLabel, screen, masterKnob };

    for (const auto which : clicked)
    {
        mouse->click (centreOf (which));
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_TRUE (focused == nullptr || ! editor->isParentOf (focused))
            << panelLayout[which].name << " gave the focus to " << focused->getName();
    }

    host.take();

    // Keys the editor does not use go back to the host; Return clicks nothing.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey),
                             juce::KeyPress (juce::KeyPress::upKey), juce::KeyPress ('a') })
        EXPECT_FALSE (window->peer().handleKeyPress (key)) << key.getTextDescription();

    EXPECT_TRUE (host.events.empty());
}
