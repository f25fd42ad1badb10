// What the host receives when the user works a knob with the mouse: every
// value inside a begin/end gesture of the knob's own parameter.

#include "PanelFixture.h"

using Events = std::vector<HostEvent>;

namespace
{
// The value JUCE's vertical drag gives: the value at the press plus the
// upward distance over 250 px, limited to the range, sent as a float.
float dragged (float valueAtPress, float upwardPixels)
{
    return (float) juce::jlimit (0.0, 1.0, (double) valueAtPress + upwardPixels * (1.0 / 250.0));
}

std::vector<PanelChild> allKnobs()
{
    std::vector<PanelChild> knobs;

    for (const auto& place : panelLayout)
        if (isKnob (place.child))
            knobs.push_back (place.child);

    return knobs;
}

juce::Point<float> above (juce::Point<float> p, float pixels) { return p.translated (0.0f, -pixels); }
} // namespace

TEST_F (PanelTest, PressAndReleaseOnEveryKnobOpensAndClosesItsGestureWithoutAValue)
{
    poll();

    for (const auto k : allKnobs())
    {
        const int p = panelLayout[k].parameter;
        mouse->click (centreOf (k));
        EXPECT_EQ (host.take(), (Events { beginOf (p), endOf (p) })) << panelLayout[k].name;
    }
}

TEST_F (PanelTest, DragSendsEachChangeInsideOneGesture)
{
    const int p = panelLayout[midRatioKnob].parameter;
    automate (p, 0.3f);
    poll();

    const auto start = centreOf (midRatioKnob);
    mouse->press (start);
    mouse->dragTo (above (start, 25.0f));
    mouse->dragTo (above (start, 50.0f));
    mouse->dragTo (above (start, -10.0f));
    mouse->release();

    EXPECT_EQ (host.take(), (Events { beginOf (p),
                                      valueOf (p, dragged (0.3f, 25.0f)),
                                      valueOf (p, dragged (0.3f, 50.0f)),
                                      valueOf (p, dragged (0.3f, -10.0f)),
                                      endOf (p) }));
    EXPECT_EQ (parameterValue (p), dragged (0.3f, -10.0f));
    EXPECT_EQ (processor.getLastChangedParameter(), p);
}

TEST_F (PanelTest, DragOf250PixelsCoversTheWholeRangeAndStopsAtItsEnds)
{
    const int p = panelLayout[driveKnob].parameter;
    automate (p, 0.0f);
    poll();

    const auto start = centreOf (driveKnob);
    mouse->press (start);
    mouse->dragTo (above (start, 250.0f));
    mouse->dragTo (above (start, 300.0f)); // beyond the top: no change, nothing sent
    mouse->dragTo (above (start, -40.0f)); // far below the press: the bottom
    mouse->dragTo (above (start, -80.0f));
    mouse->release();

    EXPECT_EQ (host.take(), (Events { beginOf (p), valueOf (p, 1.0f), valueOf (p, 0.0f), endOf (p) }));
}

TEST_F (PanelTest, DragFeelsTheSameWithAnyModifierKeyHeld)
{
    // JUCE would switch to velocity mode under Ctrl, Alt or Cmd.
    const int p = panelLayout[bassPostKnob].parameter;

    for (const auto keys : { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier,
                             juce::ModifierKeys::commandModifier, juce::ModifierKeys::shiftModifier })
    {
        automate (p, 0.5f);
        poll();
        host.take();

        mouse->holdKeys (keys);
        const auto start = centreOf (bassPostKnob);
        mouse->press (start);
        mouse->dragTo (above (start, 5.0f));
        mouse->dragTo (above (start, 30.0f));
        mouse->release();
        mouse->holdKeys ({});

        EXPECT_EQ (host.take(), (Events { beginOf (p), valueOf (p, dragged (0.5f, 5.0f)),
                                          valueOf (p, dragged (0.5f, 30.0f)), endOf (p) }))
            << "modifier flags " << keys;
    }
}

TEST_F (PanelTest, PollDuringADragSendsNothingAndTheDragGoesOnFromThePress)
{
    const int p = panelLayout[trebleAttackKnob].parameter;
    automate (p, 0.2f);
    poll();

    const auto start = centreOf (trebleAttackKnob);
    mouse->press (start);
    mouse->dragTo (above (start, 25.0f));
    ASSERT_EQ (host.take(), (Events { beginOf (p), valueOf (p, dragged (0.2f, 25.0f)) }));

    // The poll writes the stored float back into the knob, silently.
    poll();
    EXPECT_EQ (knob (trebleAttackKnob).getValue(), (double) dragged (0.2f, 25.0f));

    // Even a host change in the middle of the drag is only shown...
    automate (p, 0.9f);
    poll();
    EXPECT_EQ (knob (trebleAttackKnob).getValue(), (double) 0.9f);
    EXPECT_TRUE (host.events.empty());

    // ...and the next movement is measured from the press again.
    mouse->dragTo (above (start, 50.0f));
    mouse->release();
    EXPECT_EQ (host.take(), (Events { valueOf (p, dragged (0.2f, 50.0f)), endOf (p) }));
}

TEST_F (PanelTest, DoubleClickResetsEveryKnobInsideAGestureOfItsOwn)
{
    for (const auto k : allKnobs())
    {
        const auto& place = panelLayout[k];
        automate (place.parameter, 0.9f);
        poll();

        mouse->doubleClick (centreOf (k));

        const int p = place.parameter;
        EXPECT_EQ (host.take(), (Events { beginOf (p), endOf (p), beginOf (p), endOf (p),
                                          beginOf (p), valueOf (p, (float) place.resetValue), endOf (p) }))
            << place.name;
        EXPECT_EQ (knob (k).getValue(), place.resetValue) << place.name;
        EXPECT_EQ (parameterValue (p), (float) place.resetValue) << place.name;
    }
}

TEST_F (PanelTest, DoubleClickOnAKnobAtItsResetValueSendsNoValue)
{
    const auto& place = panelLayout[lowFrequencyKnob];
    const int p = place.parameter;
    automate (p, (float) place.resetValue);
    poll();

    mouse->doubleClick (centreOf (lowFrequencyKnob));

    // Begin and end still alternate; whether the reset opens a gesture of
    // its own when nothing changes is JUCE's affair.
    const auto events = host.take();
    ASSERT_GE (events.size(), 4u);

    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ (events[i].parameter, p);
        EXPECT_EQ (events[i].kind, i % 2 == 0 ? HostEvent::begin : HostEvent::end) << events[i];
    }
}

TEST_F (PanelTest, AltClickIsAPlainClickNotAReset)
{
    const int p = panelLayout[shapeKnob].parameter;
    automate (p, 0.8f);
    poll();

    mouse->holdKeys (juce::ModifierKeys::altModifier);
    mouse->click (centreOf (shapeKnob));
    mouse->holdKeys ({});

    EXPECT_EQ (host.take(), (Events { beginOf (p), endOf (p) }));
    EXPECT_EQ (parameterValue (p), 0.8f);
}

TEST_F (PanelTest, WheelStepMovesAKnobInsideAGesture)
{
    const int p = panelLayout[masterKnob].parameter;
    automate (p, 0.5f);
    poll();

    mouse->wheel (centreOf (masterKnob), 0.0f, 1.0f);
    const auto up = (float) (0.5 + 0.15);
    EXPECT_EQ (host.take(), (Events { beginOf (p), valueOf (p, up), endOf (p) }));

    mouse->wheel (centreOf (masterKnob), 0.0f, -0.5f);
    const auto down = (float) ((double) up - 0.075);
    ASSERT_EQ (host.events.size(), 3u);
    EXPECT_EQ (host.events[1].kind, HostEvent::value);
    EXPECT_NEAR (host.events[1].newValue, down, 1.0e-6f);
    EXPECT_EQ (host.events[2], endOf (p));
}

TEST_F (PanelTest, WheelStepAtTheEndOfTheRangeSendsNoValue)
{
    struct Case
    {
        float start;
        float wheel;
    };

    const int p = panelLayout[midThresholdKnob].parameter;

    for (const auto c : { Case { 0.0f, -1.0f }, Case { 1.0f, 1.0f } })
    {
        automate (p, c.start);
        poll();

        mouse->wheel (centreOf (midThresholdKnob), 0.0f, c.wheel);

        for (const auto& e : host.take())
            EXPECT_NE (e.kind, HostEvent::value) << "from " << c.start;

        EXPECT_EQ (parameterValue (p), c.start);
    }
}

TEST_F (PanelTest, OverlappingControlsTakeTheClickInStackingOrder)
{
    // Where two knobs overlap the later one, on the right, takes the click;
    // where a solo key overlaps a crossover knob the key does.
    struct Case
    {
        juce::Point<float> where;
        int parameter; // -1: a solo key
        int soloBand;
    };

    const Case cases[] = {
        { { 224.0f, 88.0f }, 15, -1 },  // treble Pre | Attack
        { { 288.0f, 88.0f }, 16, -1 },  // treble Attack | Release
        { { 350.0f, 88.0f }, 17, -1 },  // treble Release | Threshold (at 349)
        { { 414.0f, 88.0f }, 18, -1 },  // treble Threshold | Ratio
        { { 477.0f, 88.0f }, 19, -1 },  // treble Ratio | Post
        { { 351.0f, 167.0f }, 11, -1 }, // mid Release | Threshold
        { { 414.0f, 248.0f }, 6, -1 },  // bass Threshold | Ratio
        { { 88.0f, 96.0f }, -1, 2 },    // treble key over the high crossover knob
        { { 88.0f, 176.0f }, -1, 1 },   // mid key over the low crossover knob
        { { 88.0f, 238.0f }, -1, 0 },   // bass key over the low crossover knob
    };

    poll();

    for (const auto& c : cases)
    {
        const bool soloBefore = c.soloBand >= 0 && processor.getSolo (c.soloBand);
        mouse->click (c.where);

        if (c.parameter >= 0)
        {
            EXPECT_EQ (host.take(), (Events { beginOf (c.parameter), endOf (c.parameter) })) << c.where.toString();
        }
        else
        {
            EXPECT_TRUE (host.take().empty()) << c.where.toString();
            EXPECT_NE (processor.getSolo (c.soloBand), soloBefore) << c.where.toString();
        }
    }
}
