#include "OmbrivoxUI.h"

#include "Components/KTBMicroSwitch.h"
#include "Components/KTBScreen.h"
#include "Components/KTBSlider.h"
#include "PanelLayoutTable.h"
#include "ParameterTable.h"
#include "PluginIdentity.h"
#include "PluginProcessor.h"

#include "OmbrivoxUI_images.inc"

#include <iterator>
#include <type_traits>

namespace
{
// JUCE 7 keeps the index-based host operations only as deprecated calls; the
// processor's parameters are index-based, so the panel speaks to the host
// through them, in these three places only.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

void beginGesture (OmbrivoxAudioProcessor& processor, int parameter)
{
    processor.beginParameterChangeGesture (parameter);
}

void sendToHost (OmbrivoxAudioProcessor& processor, int parameter, float value)
{
    processor.setParameterNotifyingHost (parameter, value);
}

void endGesture (OmbrivoxAudioProcessor& processor, int parameter)
{
    processor.endParameterChangeGesture (parameter);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// A solo key's lit image shows fully while its band is soloed, else not at all.
float opacityOf (bool lit) noexcept { return lit ? 1.0f : 0.0f; }

constexpr int bassBand = 0;
constexpr int midBand = 1;
constexpr int trebleBand = 2;

// Each kind of child as the panel creates it; the screen draws from the
// processor, the buttons and the label carry the names they are created with.
template <typename Child>
Child* newChild (OmbrivoxAudioProcessor*) { return new Child(); }

template <>
KTBScreen* newChild (OmbrivoxAudioProcessor* processor) { return new KTBScreen (processor); }

template <>
juce::ImageButton* newChild (OmbrivoxAudioProcessor*) { return new juce::ImageButton ("new button"); }

template <>
juce::Label* newChild (OmbrivoxAudioProcessor*) { return new juce::Label ("Version"); }

template <typename Child>
constexpr bool isKnob = std::is_same_v<Child, KTBSlider>;

template <typename Child>
using ChildOf = std::remove_pointer_t<std::remove_reference_t<Child>>;
} // namespace

template <typename Visit>
void OmbrivoxUI::forEachChild (Visit&& visit)
{
    const auto* row = std::begin (PanelLayoutTable::rows);

    visit (treblePreKnob, *row++);
    visit (trebleAttackKnob, *row++);
    visit (trebleReleaseKnob, *row++);
    visit (trebleThresholdKnob, *row++);
    visit (trebleRatioKnob, *row++);
    visit (treblePostKnob, *row++);
    visit (highFrequencyKnob, *row++);
    visit (lowFrequencyKnob, *row++);
    visit (midPreKnob, *row++);
    visit (midAttackKnob, *row++);
    visit (midReleaseKnob, *row++);
    visit (midThresholdKnob, *row++);
    visit (midRatioKnob, *row++);
    visit (midPostKnob, *row++);
    visit (bassPreKnob, *row++);
    visit (bassAttackKnob, *row++);
    visit (bassReleaseKnob, *row++);
    visit (bassThresholdKnob, *row++);
    visit (bassRatioKnob, *row++);
    visit (bassPostKnob, *row++);
    visit (driveKnob, *row++);
    visit (shapeKnob, *row++);
    visit (screen, *row++);
    visit (tubeButton, *row++);
    visit (bypassButton, *row++);
    visit (softKneeSwitch, *row++);
    visit (tapeSwitch, *row++);
    visit (versionLabel, *row++);
    visit (masterKnob, *row++);
    visit (trebleSoloButton, *row++);
    visit (midSoloButton, *row++);
    visit (bassSoloButton, *row++);

    jassert (row == std::end (PanelLayoutTable::rows));
}

OmbrivoxUI::OmbrivoxUI (OmbrivoxAudioProcessor* processorToUse)
{
    // Creation order is stacking order: where children overlap (neighbouring
    // knobs, the solo keys over the crossover knobs) the later one takes the
    // click.
    forEachChild ([this, processorToUse] (auto*& child, const PanelLayoutTable::Row& row) {
        child = newChild<ChildOf<decltype (child)>> (processorToUse);
        addAndMakeVisible (child);
        configure (*child, row);
    });

    backgroundImage = juce::ImageCache::getFromMemory (_2_backgroundOff_png, _2_backgroundOff_pngSize);

    processor = processorToUse;

    // The tape switch starts on without telling anyone: the constructor sends
    // nothing to the processor, and the first poll shows the real state.
    softKneeSwitch->addListener (this);
    tapeSwitch->setToggleState (true, juce::dontSendNotification);
    tapeSwitch->addListener (this);

    // A double-click returns a knob to its parameter's start value. The empty
    // modifier set keeps JUCE from also resetting on an Alt+click.
    forEachChild ([] (auto* child, const PanelLayoutTable::Row& row) {
        if constexpr (isKnob<ChildOf<decltype (child)>>)
            child->setDoubleClickReturnValue (true, ParameterTable::rows[row.parameter].startValue, juce::ModifierKeys());
    });

    versionLabel->setText (juce::String (OMBRIVOX_ID_PLUGIN_NAME) + " " + OMBRIVOX_ID_VERSION, juce::dontSendNotification);

    setSize (PanelLayoutTable::panelWidth, PanelLayoutTable::panelHeight);
}

OmbrivoxUI::~OmbrivoxUI()
{
    // Declaration order, which is creation order. The timers stop only as the
    // MultiTimer base ends, after the children are gone; nothing can fire in
    // between because both happen on the message thread.
    forEachChild ([] (auto*& child, const PanelLayoutTable::Row&) { juce::deleteAndZero (child); });

    backgroundImage = juce::Image();
}

void OmbrivoxUI::configure (KTBSlider& knob, const PanelLayoutTable::Row& row)
{
    jassertquiet (row.kind == PanelLayoutTable::Kind::knob);

    knob.setRange (0.0, 1.0, 0.0);

    // An upward drag of 250 px turns a knob over its whole range. JUCE would
    // switch to velocity mode while Ctrl, Alt or Cmd is held; the knobs keep
    // one feel whatever the modifiers.
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setVelocityModeParameters (1.0, 1, 0.0, false);

    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.addListener (this);
}

void OmbrivoxUI::configure (KTBScreen&, const PanelLayoutTable::Row& row)
{
    jassertquiet (row.kind == PanelLayoutTable::Kind::screen);
}

void OmbrivoxUI::configure (juce::ImageButton& button, const PanelLayoutTable::Row& row)
{
    jassertquiet (row.kind == PanelLayoutTable::Kind::imageButton);

    button.setWantsKeyboardFocus (false);
    button.addListener (this);

    // One lit image for every state, drawn 1:1 over the faceplate, so the
    // buttons have no hover or pressed look; only the poll's opacity changes
    // what shows. The zero alpha threshold makes the whole rectangle take
    // clicks, also where the image is transparent or the button invisible.
    const juce::Colour noOverlay (0x00000000);
    button.setImages (false, true, true,
                      overlayImage (row.overlay), 1.0f, noOverlay,
                      juce::Image(), 1.0f, noOverlay,
                      juce::Image(), 1.0f, noOverlay,
                      0.0f);
}

void OmbrivoxUI::configure (KTBMicroSwitch& toggle, const PanelLayoutTable::Row& row)
{
    jassertquiet (row.kind == PanelLayoutTable::Kind::microSwitch);

    // A focused juce::Button clicks on Return; the plug-in's keys belong to
    // the host. The panel listens to the switches only once it is built.
    toggle.setWantsKeyboardFocus (false);
}

void OmbrivoxUI::configure (juce::Label& label, const PanelLayoutTable::Row& row)
{
    jassertquiet (row.kind == PanelLayoutTable::Kind::versionLabel);

    label.setFont (juce::Font (12.9f, juce::Font::bold));
    label.setJustificationType (juce::Justification::centredBottom);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, juce::Colour (0xffc4c4c4));
}

juce::Image OmbrivoxUI::overlayImage (PanelLayoutTable::Overlay overlay)
{
    using Overlay = PanelLayoutTable::Overlay;
    switch (overlay)
    {
        case Overlay::tubeOn: return juce::ImageCache::getFromMemory (_2_tubeOn_png, _2_tubeOn_pngSize);
        case Overlay::bypassOn: return juce::ImageCache::getFromMemory (_2_bypassOn_png, _2_bypassOn_pngSize);
        case Overlay::trebleSoloOn: return juce::ImageCache::getFromMemory (_2_trebSoloOn_png, _2_trebSoloOn_pngSize);
        case Overlay::midSoloOn: return juce::ImageCache::getFromMemory (_2_midSoloOn_png, _2_midSoloOn_pngSize);
        case Overlay::bassSoloOn: return juce::ImageCache::getFromMemory (_2_bassSoloOn_png, _2_bassSoloOn_pngSize);
        case Overlay::none: break;
    }
    return {};
}

void OmbrivoxUI::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);

    // Opaque black so the faceplate draws at full strength in its own colours.
    g.setColour (juce::Colours::black);
    g.drawImageWithin (backgroundImage, 0, 0, getWidth(), getHeight(), juce::RectanglePlacement::centred, false);
}

void OmbrivoxUI::resized()
{
    // Every control sits on the place printed for it on the faceplate.
    forEachChild ([] (auto* child, const PanelLayoutTable::Row& row) { child->setBounds (row.x, row.y, row.width, row.height); });
}

void OmbrivoxUI::visibilityChanged()
{
    // Polling only while the panel can be seen; a hidden panel costs nothing.
    if (isVisible())
        startTimer (pollTimer, pollIntervalMs);
    else
        stopTimer (pollTimer);
}

void OmbrivoxUI::timerCallback (int timerID)
{
    if (timerID == pollTimer)
        updateUI();
}

int OmbrivoxUI::parameterOf (const juce::Slider* slider)
{
    int parameter = -1;

    if (slider != nullptr)
        forEachChild ([slider, &parameter] (auto* child, const PanelLayoutTable::Row& row) {
            if constexpr (isKnob<ChildOf<decltype (child)>>)
                if (child == slider)
                    parameter = row.parameter;
        });

    return parameter;
}

KTBSlider* OmbrivoxUI::knobFor (int parameter)
{
    KTBSlider* knob = nullptr;

    forEachChild ([parameter, &knob] (auto* child, const PanelLayoutTable::Row& row) {
        if constexpr (isKnob<ChildOf<decltype (child)>>)
            if (row.parameter == parameter)
                knob = child;
    });

    return knob;
}

// JUCE's slider opens the gesture on the press (and around a double-click
// reset or a wheel step) and closes it on the release, so every value a knob
// sends lies inside a gesture of its own parameter and the host can record it
// as automation.
void OmbrivoxUI::sliderDragStarted (juce::Slider* slider)
{
    const int parameter = parameterOf (slider);

    if (parameter >= 0)
        beginGesture (*processor, parameter);
}

void OmbrivoxUI::sliderValueChanged (juce::Slider* slider)
{
    const int parameter = parameterOf (slider);

    if (parameter >= 0)
        sendToHost (*processor, parameter, (float) slider->getValue());
}

void OmbrivoxUI::sliderDragEnded (juce::Slider* slider)
{
    const int parameter = parameterOf (slider);

    if (parameter >= 0)
        endGesture (*processor, parameter);
}

void OmbrivoxUI::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == bypassButton)
    {
        // Bypass is stored as 0 or 1, so this inverts it.
        const int parameter = OmbrivoxAudioProcessor::bypassParam;
        beginGesture (*processor, parameter);
        sendToHost (*processor, parameter, 1.0f - processor->getParameter (parameter));
        endGesture (*processor, parameter);
    }
    else if (button == softKneeSwitch || button == tapeSwitch)
    {
        // JUCE has already toggled the switch, so this sends what it now shows.
        const int parameter = button == softKneeSwitch ? OmbrivoxAudioProcessor::softKneeParam
                                                       : OmbrivoxAudioProcessor::tapeParam;
        beginGesture (*processor, parameter);
        sendToHost (*processor, parameter, button->getToggleState() ? 1.0f : 0.0f);
        endGesture (*processor, parameter);
    }
    else if (button == trebleSoloButton || button == midSoloButton || button == bassSoloButton)
    {
        // Solo is a listening aid, not a parameter: no host sees it and no
        // state saves it. The key shows the new state at the next poll.
        const int band = button == trebleSoloButton ? trebleBand
                         : button == midSoloButton  ? midBand
                                                    : bassBand;
        processor->setSolo (band, ! processor->getSolo (band));
    }

    // The drive lamp only shows the Drive amount; clicking it does nothing.
}

void OmbrivoxUI::updateUI()
{
    using P = OmbrivoxAudioProcessor;

    // The crossover and band knobs first, in index order: every parameter
    // before Drive.
    for (int index = 0; index < P::driveParam; ++index)
        knobFor (index)->setValue ((double) processor->getParameter (index), juce::dontSendNotification);

    const float drive = processor->getParameter (P::driveParam);
    driveKnob->setValue ((double) drive, juce::dontSendNotification);
    tubeButton->setAlpha (drive);

    shapeKnob->setValue ((double) processor->getParameter (P::shapeParam), juce::dontSendNotification);
    masterKnob->setValue ((double) processor->getParameter (P::levelParam), juce::dontSendNotification);

    bassSoloButton->setAlpha (opacityOf (processor->getSolo (bassBand)));
    midSoloButton->setAlpha (opacityOf (processor->getSolo (midBand)));
    trebleSoloButton->setAlpha (opacityOf (processor->getSolo (trebleBand)));

    softKneeSwitch->setToggleState (processor->getParameter (P::softKneeParam) != 0.0f, juce::dontSendNotification);
    tapeSwitch->setToggleState (processor->getParameter (P::tapeParam) != 0.0f, juce::dontSendNotification);

    // The bypass key's lit image is the plug-in running.
    bypassButton->setAlpha (1.0f - processor->getParameter (P::bypassParam));
}
