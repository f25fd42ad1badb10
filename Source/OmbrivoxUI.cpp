#include "OmbrivoxUI.h"

#include "Components/KTBMicroSwitch.h"
#include "Components/KTBScreen.h"
#include "Components/KTBSlider.h"
#include "PluginIdentity.h"
#include "PluginProcessor.h"

#include "OmbrivoxUI_images.inc"

#include <iterator>
#include <utility>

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

int bandParameter (int row, int band) noexcept { return OmbrivoxAudioProcessor::bandParameterIndex (row, band); }
} // namespace

OmbrivoxUI::OmbrivoxUI (OmbrivoxAudioProcessor* processorToUse)
{
    // Creation order is stacking order: where children overlap (neighbouring
    // knobs, the solo keys over the crossover knobs) the later one takes the
    // click.
    treblePreKnob = addKnob();
    trebleAttackKnob = addKnob();
    trebleReleaseKnob = addKnob();
    trebleThresholdKnob = addKnob();
    trebleRatioKnob = addKnob();
    treblePostKnob = addKnob();
    highFrequencyKnob = addKnob();
    lowFrequencyKnob = addKnob();
    midPreKnob = addKnob();
    midAttackKnob = addKnob();
    midReleaseKnob = addKnob();
    midThresholdKnob = addKnob();
    midRatioKnob = addKnob();
    midPostKnob = addKnob();
    bassPreKnob = addKnob();
    bassAttackKnob = addKnob();
    bassReleaseKnob = addKnob();
    bassThresholdKnob = addKnob();
    bassRatioKnob = addKnob();
    bassPostKnob = addKnob();
    driveKnob = addKnob();
    shapeKnob = addKnob();

    screen = new KTBScreen (processorToUse);
    addAndMakeVisible (screen);

    tubeButton = addImageButton (_2_tubeOn_png, _2_tubeOn_pngSize);
    bypassButton = addImageButton (_2_bypassOn_png, _2_bypassOn_pngSize);

    // A focused juce::Button clicks on Return; the plug-in's keys belong to
    // the host.
    softKneeSwitch = new KTBMicroSwitch();
    addAndMakeVisible (softKneeSwitch);
    softKneeSwitch->setWantsKeyboardFocus (false);

    tapeSwitch = new KTBMicroSwitch();
    addAndMakeVisible (tapeSwitch);
    tapeSwitch->setWantsKeyboardFocus (false);

    versionLabel = new juce::Label ("Version");
    addAndMakeVisible (versionLabel);
    versionLabel->setFont (juce::Font (12.9f, juce::Font::bold));
    versionLabel->setJustificationType (juce::Justification::centredBottom);
    versionLabel->setEditable (false, false, false);
    versionLabel->setColour (juce::Label::textColourId, juce::Colour (0xffc4c4c4));

    masterKnob = addKnob();

    trebleSoloButton = addImageButton (_2_trebSoloOn_png, _2_trebSoloOn_pngSize);
    midSoloButton = addImageButton (_2_midSoloOn_png, _2_midSoloOn_pngSize);
    bassSoloButton = addImageButton (_2_bassSoloOn_png, _2_bassSoloOn_pngSize);

    backgroundImage = juce::ImageCache::getFromMemory (_2_backgroundOff_png, _2_backgroundOff_pngSize);

    processor = processorToUse;

    // The tape switch starts on without telling anyone: the constructor sends
    // nothing to the processor, and the first poll shows the real state.
    softKneeSwitch->addListener (this);
    tapeSwitch->setToggleState (true, juce::dontSendNotification);
    tapeSwitch->addListener (this);

    // A double-click returns a knob to its parameter's start value. The empty
    // modifier set keeps JUCE from also resetting on an Alt+click.
    const std::pair<KTBSlider*, double> startValues[] = {
        { treblePreKnob, 0.5 },      { trebleAttackKnob, 0.1 },  { trebleReleaseKnob, 0.1 },
        { trebleThresholdKnob, 0.25 }, { trebleRatioKnob, 0.5 },  { treblePostKnob, 0.5 },
        { highFrequencyKnob, 0.25 }, { lowFrequencyKnob, 0.75 }, { midPreKnob, 0.5 },
        { midAttackKnob, 0.1 },      { midReleaseKnob, 0.2 },    { midThresholdKnob, 0.4 },
        { midRatioKnob, 0.4 },       { midPostKnob, 0.5 },       { bassPreKnob, 0.5 },
        { bassAttackKnob, 0.2 },     { bassReleaseKnob, 0.5 },   { bassThresholdKnob, 0.3 },
        { bassRatioKnob, 0.3 },      { bassPostKnob, 0.5 },      { driveKnob, 0.25 },
        { shapeKnob, 0.25 },         { masterKnob, 0.5 },
    };

    for (const auto& [knob, startValue] : startValues)
        knob->setDoubleClickReturnValue (true, startValue, juce::ModifierKeys());

    versionLabel->setText (juce::String (OMBRIVOX_ID_PLUGIN_NAME) + " " + OMBRIVOX_ID_VERSION, juce::dontSendNotification);

    setSize (panelWidth, panelHeight);
}

OmbrivoxUI::~OmbrivoxUI()
{
    // Declaration order, which is creation order. The timers stop only as the
    // MultiTimer base ends, after the children are gone; nothing can fire in
    // between because both happen on the message thread.
    juce::deleteAndZero (treblePreKnob);
    juce::deleteAndZero (trebleAttackKnob);
    juce::deleteAndZero (trebleReleaseKnob);
    juce::deleteAndZero (trebleThresholdKnob);
    juce::deleteAndZero (trebleRatioKnob);
    juce::deleteAndZero (treblePostKnob);
    juce::deleteAndZero (highFrequencyKnob);
    juce::deleteAndZero (lowFrequencyKnob);
    juce::deleteAndZero (midPreKnob);
    juce::deleteAndZero (midAttackKnob);
    juce::deleteAndZero (midReleaseKnob);
    juce::deleteAndZero (midThresholdKnob);
    juce::deleteAndZero (midRatioKnob);
    juce::deleteAndZero (midPostKnob);
    juce::deleteAndZero (bassPreKnob);
    juce::deleteAndZero (bassAttackKnob);
    juce::deleteAndZero (bassReleaseKnob);
    juce::deleteAndZero (bassThresholdKnob);
    juce::deleteAndZero (bassRatioKnob);
    juce::deleteAndZero (bassPostKnob);
    juce::deleteAndZero (driveKnob);
    juce::deleteAndZero (shapeKnob);
    juce::deleteAndZero (screen);
    juce::deleteAndZero (tubeButton);
    juce::deleteAndZero (bypassButton);
    juce::deleteAndZero (softKneeSwitch);
    juce::deleteAndZero (tapeSwitch);
    juce::deleteAndZero (versionLabel);
    juce::deleteAndZero (masterKnob);
    juce::deleteAndZero (trebleSoloButton);
    juce::deleteAndZero (midSoloButton);
    juce::deleteAndZero (bassSoloButton);

    backgroundImage = juce::Image();
}

KTBSlider* OmbrivoxUI::addKnob()
{
    auto* knob = new KTBSlider();
    addAndMakeVisible (knob);
    knob->setRange (0.0, 1.0, 0.0);

    // An upward drag of 250 px turns a knob over its whole range. JUCE would
    // switch to velocity mode while Ctrl, Alt or Cmd is held; the knobs keep
    // one feel whatever the modifiers.
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setVelocityModeParameters (1.0, 1, 0.0, false);

    knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob->addListener (this);
    return knob;
}

juce::ImageButton* OmbrivoxUI::addImageButton (const char* png, int pngSize)
{
    auto* button = new juce::ImageButton ("new button");
    addAndMakeVisible (button);
    button->setWantsKeyboardFocus (false);
    button->addListener (this);

    // One lit image for every state, drawn 1:1 over the faceplate, so the
    // buttons have no hover or pressed look; only the poll's opacity changes
    // what shows. The zero alpha threshold makes the whole rectangle take
    // clicks, also where the image is transparent or the button invisible.
    const juce::Colour noOverlay (0x00000000);
    button->setImages (false, true, true,
                       juce::ImageCache::getFromMemory (png, pngSize), 1.0f, noOverlay,
                       juce::Image(), 1.0f, noOverlay,
                       juce::Image(), 1.0f, noOverlay,
                       0.0f);
    return button;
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
    treblePreKnob->setBounds (159, 55, 66, 66);
    trebleAttackKnob->setBounds (223, 55, 66, 66);
    trebleReleaseKnob->setBounds (287, 55, 66, 66);
    trebleThresholdKnob->setBounds (349, 55, 66, 66);
    trebleRatioKnob->setBounds (413, 55, 66, 66);
    treblePostKnob->setBounds (476, 55, 66, 66);
    highFrequencyKnob->setBounds (81, 93, 66, 66);
    lowFrequencyKnob->setBounds (81, 174, 66, 66);
    midPreKnob->setBounds (159, 134, 66, 66);
    midAttackKnob->setBounds (223, 134, 66, 66);
    midReleaseKnob->setBounds (287, 134, 66, 66);
    midThresholdKnob->setBounds (350, 134, 66, 66);
    midRatioKnob->setBounds (413, 134, 66, 66);
    midPostKnob->setBounds (476, 134, 66, 66);
    bassPreKnob->setBounds (159, 215, 66, 66);
    bassAttackKnob->setBounds (223, 215, 66, 66);
    bassReleaseKnob->setBounds (287, 215, 66, 66);
    bassThresholdKnob->setBounds (350, 215, 66, 66);
    bassRatioKnob->setBounds (413, 215, 66, 66);
    bassPostKnob->setBounds (476, 215, 66, 66);
    driveKnob->setBounds (1060, 125, 84, 84);
    shapeKnob->setBounds (1069, 32, 66, 66);
    screen->setBounds (626, 19, 409, 296);
    tubeButton->setBounds (554, 120, 50, 95);
    bypassButton->setBounds (99, 292, 69, 41);
    softKneeSwitch->setBounds (360, 296, 32, 32);
    tapeSwitch->setBounds (488, 296, 32, 32);
    versionLabel->setBounds (168, 296, 192, 35);
    masterKnob->setBounds (1069, 239, 66, 66);
    trebleSoloButton->setBounds (67, 76, 24, 24);
    midSoloButton->setBounds (67, 156, 24, 24);
    bassSoloButton->setBounds (67, 236, 24, 24);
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

int OmbrivoxUI::parameterOf (const juce::Slider* slider) const
{
    using P = OmbrivoxAudioProcessor;

    const std::pair<const juce::Slider*, int> knobs[] = {
        { highFrequencyKnob, P::highFrequencyParam },
        { lowFrequencyKnob, P::lowFrequencyParam },
        { bassPreKnob, bandParameter (P::preRow, bassBand) },
        { bassAttackKnob, bandParameter (P::attackRow, bassBand) },
        { bassReleaseKnob, bandParameter (P::releaseRow, bassBand) },
        { bassThresholdKnob, bandParameter (P::thresholdRow, bassBand) },
        { bassRatioKnob, bandParameter (P::ratioRow, bassBand) },
        { bassPostKnob, bandParameter (P::postRow, bassBand) },
        { midPreKnob, bandParameter (P::preRow, midBand) },
        { midAttackKnob, bandParameter (P::attackRow, midBand) },
        { midReleaseKnob, bandParameter (P::releaseRow, midBand) },
        { midThresholdKnob, bandParameter (P::thresholdRow, midBand) },
        { midRatioKnob, bandParameter (P::ratioRow, midBand) },
        { midPostKnob, bandParameter (P::postRow, midBand) },
        { treblePreKnob, bandParameter (P::preRow, trebleBand) },
        { trebleAttackKnob, bandParameter (P::attackRow, trebleBand) },
        { trebleReleaseKnob, bandParameter (P::releaseRow, trebleBand) },
        { trebleThresholdKnob, bandParameter (P::thresholdRow, trebleBand) },
        { trebleRatioKnob, bandParameter (P::ratioRow, trebleBand) },
        { treblePostKnob, bandParameter (P::postRow, trebleBand) },
        { driveKnob, P::driveParam },
        { shapeKnob, P::shapeParam },
        { masterKnob, P::levelParam },
    };

    for (const auto& [knob, parameter] : knobs)
        if (slider != nullptr && slider == knob)
            return parameter;

    return -1;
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
                       : button == midSoloButton    ? midBand
                                                    : bassBand;
        processor->setSolo (band, ! processor->getSolo (band));
    }

    // The drive lamp only shows the Drive amount; clicking it does nothing.
}

void OmbrivoxUI::updateUI()
{
    using P = OmbrivoxAudioProcessor;

    // The first twenty parameters, in index order.
    KTBSlider* const indexedKnobs[] = {
        highFrequencyKnob, lowFrequencyKnob,
        bassPreKnob, bassAttackKnob, bassReleaseKnob, bassThresholdKnob, bassRatioKnob, bassPostKnob,
        midPreKnob, midAttackKnob, midReleaseKnob, midThresholdKnob, midRatioKnob, midPostKnob,
        treblePreKnob, trebleAttackKnob, trebleReleaseKnob, trebleThresholdKnob, trebleRatioKnob, treblePostKnob,
    };

    for (int index = 0; index < (int) std::size (indexedKnobs); ++index)
        indexedKnobs[index]->setValue ((double) processor->getParameter (index), juce::dontSendNotification);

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
