// The editor window and the panel as they stand right after opening: the
// object tree, the layout, the settings the mouse handling depends on, and
// the faceplate painting.

#include "PanelFixture.h"

#include "Components/KTBMicroSwitch.h"
#include "Components/KTBScreen.h"
#include "Components/KTBSlider.h"

#include <memory>
#include <vector>

namespace
{
bool isImageButton (PanelChild child)
{
    return child == tubeButton || child == bypassButton
           || child == trebleSoloButton || child == midSoloButton || child == bassSoloButton;
}

bool isSwitch (PanelChild child) { return child == softKneeSwitch || child == tapeSwitch; }

// Calls the panel's own paint directly, so no child is drawn. The image starts transparent, and a
// pixel the panel fails to cover keeps an alpha of 0, which channelDistance then reports.
juce::Image paintedPanelBackground (OmbrivoxUI& panel)
{
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (image);
    panel.paint (g);
    return image;
}

// Takes the largest difference of the four channels, not their sum, so a limit of 1 allows one
// rounding step in each. For example 10, 20, 30, 255 against 11, 18, 30, 255 gives 2.
int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}
} // namespace

TEST_F (PanelTest, EditorIsFixedSizeAndHoldsOnlyThePanelAtTheOrigin)
{
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (editor->getWidth(), 1214);
    EXPECT_EQ (editor->getHeight(), 334);
    // These two are assertions because the lines after them dereference the panel.
    ASSERT_EQ (editor->getNumChildComponents(), 1);
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 1214, 334));
    EXPECT_TRUE (panel->isVisible());

    // A host that resizes the window anyway changes nothing inside it.
    editor->setSize (1500, 600);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 1214, 334));
    editor->setSize (800, 200);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 1214, 334));
}

// Because child() looks up by index, comparing type and bounds with the table row also checks the
// stacking order: two children swapped in creation would turn up in each other's row.
TEST_F (PanelTest, ChildrenStackInCreationOrderAtTheirPrintedPlaces)
{
    // Must hold before the loop, which would otherwise ask for children beyond the end.
    ASSERT_EQ (panel->getNumChildComponents(), (int) numPanelChildren);

    for (const auto& place : panelLayout)
    {
        SCOPED_TRACE (place.name);
        auto& c = child (place.child);

        if (isKnob (place.child))
            EXPECT_NE (dynamic_cast<KTBSlider*> (&c), nullptr);
        else if (place.child == screen)
            EXPECT_NE (dynamic_cast<KTBScreen*> (&c), nullptr);
        else if (isImageButton (place.child))
            EXPECT_NE (dynamic_cast<juce::ImageButton*> (&c), nullptr);
        else if (isSwitch (place.child))
            EXPECT_NE (dynamic_cast<KTBMicroSwitch*> (&c), nullptr);
        else
            EXPECT_NE (dynamic_cast<juce::Label*> (&c), nullptr);

        EXPECT_EQ (c.getBounds(), place.bounds);
        EXPECT_TRUE (c.isVisible());
        EXPECT_TRUE (panel->getLocalBounds().contains (c.getBounds()));
    }

    // Names do not tell the image buttons apart: the first and the last of them carry the same
    // one. Tests therefore find children by index.
    EXPECT_EQ (child (tubeButton).getName(), "new button");
    EXPECT_EQ (child (bassSoloButton).getName(), "new button");
    EXPECT_EQ (child (versionLabel).getName(), "Version");
}

TEST_F (PanelTest, KnobsAreContinuousVerticalDragRotariesWithTheirResetValues)
{
    for (const auto& place : panelLayout)
    {
        if (! isKnob (place.child))
            continue;

        SCOPED_TRACE (place.name);
        auto& k = knob (place.child);
        EXPECT_EQ (k.getMinimum(), 0.0);
        EXPECT_EQ (k.getMaximum(), 1.0);
        // An interval of 0 means no snapping, which is why other tests can compare a knob's value
        // exactly with the parameter's float.
        EXPECT_EQ (k.getInterval(), 0.0);
        EXPECT_EQ (k.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (k.getTextBoxPosition(), juce::Slider::NoTextBox);
        // The gesture tests calculate with this number: a drag of 25 px moves a knob by 25 / 250 =
        // 0.1.
        EXPECT_EQ (k.getMouseDragSensitivity(), 250);
        EXPECT_FALSE (k.getVelocityBasedMode());
        // Without this JUCE lets a modifier key switch the drag to velocity mode, and the distance
        // alone would no longer determine the value.
        EXPECT_FALSE (k.getVelocityModeIsSwappable());
        EXPECT_TRUE (k.isScrollWheelEnabled());
        EXPECT_TRUE (k.isDoubleClickReturnEnabled());
        EXPECT_EQ (k.getDoubleClickReturnValue(), place.resetValue);
        EXPECT_FALSE (k.getWantsKeyboardFocus());
    }
}

TEST_F (PanelTest, VersionLabelShowsNameAndVersionAndCannotBeEdited)
{
    auto& label = dynamic_cast<juce::Label&> (child (versionLabel));
    EXPECT_EQ (label.getText(), "Ombrivox 1.1.0");
    EXPECT_FALSE (label.isEditableOnSingleClick());
    EXPECT_FALSE (label.isEditableOnDoubleClick());
    EXPECT_EQ (label.getJustificationType().getFlags(), 20);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xffc4c4c4));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 12.9f);
    EXPECT_TRUE (label.getFont().isBold());
    EXPECT_FALSE (label.getWantsKeyboardFocus());

    // Tries the double-click for real as well as reading the flags, and checks that it reaches no
    // parameter.
    mouse->doubleClick (centreOf (versionLabel));
    EXPECT_FALSE (label.isBeingEdited());
    EXPECT_EQ (label.getText(), "Ombrivox 1.1.0");
    EXPECT_TRUE (host.events.empty());
}

TEST_F (PanelTest, ShowsItsConstructionStateUntilTheFirstPoll)
{
    for (const auto& place : panelLayout)
    {
        SCOPED_TRACE (place.name);

        if (isKnob (place.child))
        {
            // The knobs still stand at 0 whatever the processor holds, since the constructor does
            // not copy the parameter values into them.
            EXPECT_EQ (knob (place.child).getValue(), 0.0);
        }

        if (isImageButton (place.child))
        {
            // Image buttons start fully opaque, so before the first poll every lamp and key looks
            // lit. The overlay test below uses this state for its lit picture.
            EXPECT_EQ (child (place.child).getAlpha(), 1.0f);
        }
    }

    EXPECT_FALSE (button (softKneeSwitch).getToggleState());
    EXPECT_TRUE (button (tapeSwitch).getToggleState());

    // Opening the editor sent nothing and changed nothing in the processor.
    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (processor.getLastChangedParameter(), -1);
    // The timer is already running here, but it can fire only through the message loop, which this
    // test does not run. The construction state therefore holds until the explicit poll.
    EXPECT_TRUE (panel->isTimerRunning (OmbrivoxUI::pollTimer));
    EXPECT_EQ (panel->getTimerInterval (OmbrivoxUI::pollTimer), 50);

    // The first poll shows the processor's start values.
    poll();

    for (const auto& place : panelLayout)
    {
        if (isKnob (place.child))
        {
            // Exact comparison works because widening a float to a double loses nothing and the
            // knob does not round.
            EXPECT_EQ (knob (place.child).getValue(), (double) parameterValue (place.parameter)) << place.name;
        }
    }

    // Soft knee was off before the poll and is on now, so this line shows that the poll wrote to
    // the switch. Tape was on already and stays on.
    EXPECT_TRUE (button (softKneeSwitch).getToggleState());
    EXPECT_TRUE (button (tapeSwitch).getToggleState());
    // The bypass image is lit while the parameter is off; at a value of 1 it goes dark.
    EXPECT_EQ (child (bypassButton).getAlpha(), 1.0f);
    EXPECT_EQ (child (trebleSoloButton).getAlpha(), 0.0f);
    EXPECT_TRUE (host.events.empty());
}

TEST_F (PanelTest, PaintsTheFaceplateOverWhiteOneToOne)
{
    const auto faceplate = juce::ImageCache::getFromMemory (OmbrivoxUI::_2_backgroundOff_png,
                                                            OmbrivoxUI::_2_backgroundOff_pngSize);
    // The image has the panel's exact size, so pixel x, y of one can be compared with pixel x, y
    // of the other without scaling.
    ASSERT_EQ (faceplate.getWidth(), 1214);
    ASSERT_EQ (faceplate.getHeight(), 334);

    const auto painted = paintedPanelBackground (*panel);
    // Keeps the largest distance over the whole picture, so the check after the loops covers every
    // pixel and reports once instead of for each pixel.
    int worst = 0;

    for (int y = 0; y < painted.getHeight(); ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
            worst = std::max (worst, channelDistance (painted.getPixelAt (x, y),
                                                      juce::Colours::white.overlaidWith (faceplate.getPixelAt (x, y))));

    // One step of 255 is left for rounding when translucent pixels are blended.
    EXPECT_LE (worst, 1);
}

// The lit picture is taken from the construction state, in which the buttons are opaque. A poll
// before that snapshot would darken the solo keys and break the comparison.
TEST_F (PanelTest, LitOverlaysShowByOpacityExactlyOverTheFaceplate)
{
    const auto faceplate = juce::ImageCache::getFromMemory (OmbrivoxUI::_2_backgroundOff_png,
                                                            OmbrivoxUI::_2_backgroundOff_pngSize);

    struct Overlay
    {
        PanelChild button;
        const char* png;
        int pngSize;
    };

    const Overlay overlays[] = {
        { tubeButton, OmbrivoxUI::_2_tubeOn_png, OmbrivoxUI::_2_tubeOn_pngSize },
        { bypassButton, OmbrivoxUI::_2_bypassOn_png, OmbrivoxUI::_2_bypassOn_pngSize },
        { trebleSoloButton, OmbrivoxUI::_2_trebSoloOn_png, OmbrivoxUI::_2_trebSoloOn_pngSize },
        { midSoloButton, OmbrivoxUI::_2_midSoloOn_png, OmbrivoxUI::_2_midSoloOn_pngSize },
        { bassSoloButton, OmbrivoxUI::_2_bassSoloOn_png, OmbrivoxUI::_2_bassSoloOn_pngSize },
    };

    // Every lamp and key lit, then every one dark.
    const auto lit = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);

    // Drive at 0 darkens the tube lamp and bypass at 1 its own image. The solo flags need no
    // change: they start off, and the poll turns the keys dark.
    automate (OmbrivoxAudioProcessor::driveParam, 0.0f);
    automate (OmbrivoxAudioProcessor::bypassParam, 1.0f);
    poll();
    const auto dark = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);

    for (const auto& overlay : overlays)
    {
        SCOPED_TRACE (panelLayout[overlay.button].name);
        const auto image = juce::ImageCache::getFromMemory (overlay.png, overlay.pngSize);
        const auto bounds = panelLayout[overlay.button].bounds;
        // With equal sizes, a panel position minus the button's corner is the matching pixel in
        // the image.
        ASSERT_EQ (image.getBounds(), bounds.withZeroOrigin());

        // Where no knob lies over the button; the solo keys' right edges
        // pass under the crossover knobs.
        const auto centre = bounds.getCentre() - juce::Point<int> (3, 3);
        // For the treble key at 67, 76 with size 24 the sample point is 76, 85, left of the
        // crossover knob that starts at x = 81, and it reads image pixel 9, 9.
        const auto faceplateUnder = juce::Colours::white.overlaidWith (faceplate.getPixelAt (centre.x, centre.y));
        // Blends in painting order: white, then the faceplate, then the overlay at full opacity.
        const auto overlayPixel = faceplateUnder.overlaidWith (image.getPixelAt (centre.x - bounds.getX(), centre.y - bounds.getY()));

        EXPECT_LE (channelDistance (lit.getPixelAt (centre.x, centre.y), overlayPixel), 1);
        // At opacity 0 the button must leave no trace, so the faceplate alone is expected.
        EXPECT_LE (channelDistance (dark.getPixelAt (centre.x, centre.y), faceplateUnder), 1);
    }
}

TEST (PanelLifetime, EditorsOpenTogetherAndCloseInAnyOrder)
{
    // Two plug-in instances with their editors open at once, closed in the
    // order they were opened and then again in reverse.
    for (const bool firstClosesFirst : { true, false })
    {
        // Declared before the editors, so that the processors are still alive when the editors go,
        // even if an assertion ends the test early.
        OmbrivoxAudioProcessor first, second;
        std::unique_ptr<juce::AudioProcessorEditor> a (first.createEditorIfNeeded());
        std::unique_ptr<juce::AudioProcessorEditor> b (second.createEditorIfNeeded());
        ASSERT_NE (a, nullptr);
        ASSERT_NE (b, nullptr);
        // Long enough for the 50 ms polls of both panels to come due while the two editors are
        // open.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (120);

        if (firstClosesFirst)
            a.reset();

        // When a has gone already, the reset after this one does nothing. Otherwise b goes first
        // and a follows.
        b.reset();
        a.reset();
    }
}

TEST (PanelLifetime, ChildrenAreDeletedInCreationOrder)
{
    // Each child, as it goes, finds every child created after it still in
    // the panel and every one created before it gone.
    struct DeletionRecorder : juce::ComponentListener
    {
        std::vector<juce::Component*> deleted;
        std::vector<int> childrenLeft;

        // JUCE calls this at the start of the component's destructor, while it is still in its
        // parent, so the count includes the component being deleted. A count of -1 marks one that
        // had already been detached.
        void componentBeingDeleted (juce::Component& component) override
        {
            deleted.push_back (&component);
            childrenLeft.push_back (component.getParentComponent() != nullptr
                                        ? component.getParentComponent()->getNumChildComponents()
                                        : -1);
        }
    };

    OmbrivoxAudioProcessor processor;
    auto panel = std::make_unique<OmbrivoxUI> (&processor);
    ASSERT_EQ (panel->getNumChildComponents(), (int) numPanelChildren);

    DeletionRecorder recorder;
    // Filled before the deletion and used afterwards for comparing addresses only. The pointers
    // must not be dereferenced once the panel is gone.
    std::vector<juce::Component*> creationOrder;
    for (auto* c : panel->getChildren())
    {
        creationOrder.push_back (c);
        c->addComponentListener (&recorder);
    }

    // Deleted explicitly while the recorder is alive. Left to the end of the scope, the recorder
    // would go first, being declared later, and the children would call a dead listener.
    panel.reset();

    EXPECT_EQ (recorder.deleted, creationOrder);
    // With 32 children the first to go sees 32, itself included, the second 31 and the last 1.
    for (size_t i = 0; i < recorder.childrenLeft.size(); ++i)
        EXPECT_EQ (recorder.childrenLeft[i], (int) (numPanelChildren - i)) << i;
}
