#include "KTBScreen.h"

#include "../Effects/KTBLogLevel.h"
#include "../PluginProcessor.h"
#include "ScreenText.h"

#include "KTBScreen_images.inc"

namespace
{
// The live views follow the meters and the parameters ten times a second.
constexpr int liveRepaintMilliseconds = 100;

// The history keeps this many metering records, one column each; the newest
// waits for the next repaint that finds new records.
constexpr int ringSize = OmbrivoxAudioProcessor::ringSize;

// Enough points for a smooth curve at the screen's size, cheap to sample ten
// times a second.
constexpr int curveSamples = 30;

const juce::Colour teal (0, 193, 200);
const juce::Colour orange (255, 150, 99);

juce::Colour bandColour (int band)
{
    switch (band)
    {
        case 0: return juce::Colours::red;
        case 1: return juce::Colours::yellow;
        default: return juce::Colours::blue;
    }
}
} // namespace

KTBScreen::KTBScreen (OmbrivoxAudioProcessor* processorToShow)
    : juce::Component ("screen"),
      processor (processorToShow),
      displayMode (0)
{
    modeButton = std::make_unique<juce::ImageButton> ("new button");
    addAndMakeVisible (modeButton.get());
    modeButton->addListener (this);

    // A focused juce::Button clicks on Return; the plug-in's keys belong to
    // the host.
    modeButton->setWantsKeyboardFocus (false);

    // The reflection stands for every state of the button, stretched over the
    // whole screen, and the alpha threshold of 0 lets its clear pixels take
    // clicks too.
    const auto reflection = juce::ImageCache::getFromMemory (newScreen_png, newScreen_pngSize);
    const auto clear = juce::Colours::transparentBlack;
    modeButton->setImages (false, true, false,
                           reflection, 1.0f, clear,
                           juce::Image(), 1.0f, clear,
                           juce::Image(), 1.0f, clear,
                           0.0f);

    historyImage = std::make_unique<juce::Image> (juce::Image::ARGB, 600, 400, true);

    setSize (600, 400);
}

KTBScreen::~KTBScreen()
{
    historyImage.reset();
    modeButton.reset();
}

void KTBScreen::mouseUp (const juce::MouseEvent&) {}

void KTBScreen::visibilityChanged() {}

void KTBScreen::paint (juce::Graphics& g)
{
    switch (displayMode)
    {
        case 0: paintLogo (g); break;
        case 1: paintGraph (g); break;
        case 2: paintComp (g); break;
        default: paintDrive (g); break;
    }

    paintLastChangedParameter (g);
}

void KTBScreen::resized()
{
    modeButton->setBounds (0, 0, getWidth(), getHeight());
    historyImage->clear (historyImage->getBounds());
}

void KTBScreen::timerCallback()
{
    repaint();
}

void KTBScreen::buttonClicked (juce::Button* button)
{
    if (button != modeButton.get())
        return;

    displayMode = (displayMode + 1) % 4;

    if (displayMode != 0)
    {
        startTimer (liveRepaintMilliseconds);
    }
    else
    {
        // The logo view has no timer to bring it on screen.
        stopTimer();
        repaint();
    }
}

void KTBScreen::paintTitleAndHint (juce::Graphics& g, const juce::String& title)
{
    const auto box = getLocalBounds().toFloat();

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (16.0f));
    ScreenText::draw (g, title, box, juce::Justification::topLeft, true);

    // Left in this state on purpose: the parameter read-out draws with it.
    g.setOpacity (0.3f);
    g.setFont (juce::Font (12.0f));
    ScreenText::draw (g, "(clic to change display mode)", box, juce::Justification::centredBottom, true);
}

void KTBScreen::paintLastChangedParameter (juce::Graphics& g)
{
    const int index = processor->lastChangedParameter.load();

    if (index < 0)
        return;

    const auto text = processor->getParameterName (index) + ": " + processor->getParameterText (index);

    // The 12-pixel line overhangs the 10-pixel box by two pixels, unclipped.
    ScreenText::draw (g, text, { 0.0f, 0.0f, (float) getWidth(), 10.0f }, juce::Justification::topRight, true);
}

void KTBScreen::paintLogo (juce::Graphics& g)
{
    const int w = getWidth();
    const int halfHeight = getHeight() / 2;

    g.setColour (juce::Colours::white);
    g.setOpacity (0.5f);
    g.setFont (juce::Font (20.0f));
    ScreenText::draw (g, "KTB audio", juce::Rectangle<int> (0, 0, w, halfHeight).toFloat(), juce::Justification::centred, false);
    ScreenText::draw (g, "Ombrivox", juce::Rectangle<int> (0, halfHeight, w, halfHeight).toFloat(), juce::Justification::centred, false);

    paintTitleAndHint (g, "OFF");
}

void KTBScreen::paintGraph (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const float third = (float) h / 3.0f;

    // A zero-sized image cannot exist; an empty screen shows no chart anyway.
    if (w > 0 && h > 0)
    {
        juce::Image frame (juce::Image::ARGB, w, h, true);
        juce::Graphics fg (frame);

        const int newRecords = processor->getNewDataCount (false);

        if (newRecords == 0)
        {
            fg.drawImageAt (*historyImage, 0, 0);
        }
        else
        {
            fg.fillAll (juce::Colours::black);
            fg.drawImageAt (*historyImage, -newRecords, 0);

            for (int position = ringSize - 1 - newRecords; position <= ringSize - 2; ++position)
            {
                const int x = w - ringSize + position;

                fg.setColour (juce::Colours::black);
                fg.drawVerticalLine (x, 0.0f, (float) h);

                const auto record = processor->getDisplayData (position);

                // The bar's length maps the gain level through the level scale
                // once more, so small reductions still show; its opacity grows
                // as the gain falls.
                for (int band = 0; band < 3; ++band)
                {
                    const float gain = record.gainLevel[band];
                    const float length = ktbLogLevel (gain);
                    fg.setColour (juce::Colours::white);
                    fg.setOpacity (gain * -0.8f + 1.0f);
                    fg.drawVerticalLine (x, (float) h - ((float) band + length) * third, (float) h - (float) band * third);
                }

                for (int band = 0; band < 3; ++band)
                {
                    fg.setColour (teal);
                    fg.setOpacity (0.5f);
                    fg.drawVerticalLine (x, (float) h - ((float) band + record.inLevel[band]) * third, (float) h - (float) band * third);
                }

                for (int band = 0; band < 3; ++band)
                {
                    fg.setColour (orange);
                    fg.setOpacity (0.5f);
                    fg.drawVerticalLine (x, (float) h - ((float) band + record.outLevel[band]) * third, (float) h - (float) band * third);
                }
            }

            processor->getNewDataCount (true);

            // The frame is opaque now, so this replaces the kept chart.
            juce::Graphics hg (*historyImage);
            hg.drawImageAt (frame, 0, 0);
        }

        g.drawImageAt (frame, 0, 0);
    }

    g.setColour (juce::Colours::white);
    g.setOpacity (0.5f);
    g.setFont (juce::Font (11.0f));
    const int strip = (int) third;
    ScreenText::draw (g, "Treble", juce::Rectangle<int> (0, 0, w, strip).toFloat(), juce::Justification::centred, true);
    ScreenText::draw (g, "Middle", juce::Rectangle<int> (0, strip, w, strip).toFloat(), juce::Justification::centred, true);
    ScreenText::draw (g, "Bass", juce::Rectangle<int> (0, (int) (2.0f * third), w, strip).toFloat(), juce::Justification::centred, true);

    g.drawHorizontalLine ((int) third, 0.0f, (float) w);
    g.drawHorizontalLine ((int) (2.0f * third), 0.0f, (float) w);

    // Each band's threshold, and where its hard-knee curve ends at full input.
    struct BandLines
    {
        int band;
        float lowerEdge;
    };

    const BandLines bands[] = { { 2, third }, { 1, 2.0f * third }, { 0, 3.0f * third } };

    for (const auto& b : bands)
    {
        const float threshold = processor->getParameter (OmbrivoxAudioProcessor::bandParameterIndex (OmbrivoxAudioProcessor::thresholdRow, b.band));
        const float ratio = processor->getParameter (OmbrivoxAudioProcessor::bandParameterIndex (OmbrivoxAudioProcessor::ratioRow, b.band));

        g.setColour (bandColour (b.band));
        g.setOpacity (0.2f);
        g.drawHorizontalLine ((int) (b.lowerEdge - threshold * third), 0.0f, (float) w);

        g.setOpacity (0.5f);
        g.drawHorizontalLine ((int) (b.lowerEdge - ((threshold - 1.0f) * ratio + 1.0f) * third), 0.0f, (float) w);
    }

    paintTitleAndHint (g, "GRAPH");
}

void KTBScreen::paintComp (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    const bool anySolo = anyBandSoloed();
    float values[curveSamples] {};

    for (int band = 0; band < 3; ++band)
    {
        if (! bandIsShown (band, anySolo))
            continue;

        float in = 0.0f;
        float out = 0.0f;
        processor->getCompGraph (values, curveSamples, band, in, out);

        g.setColour (bandColour (band));
        g.setOpacity (0.5f);
        paintCurve (g, values, curveSamples, w, h);

        // From the diagonal at the input level to the output level, up or down.
        const float inY = (1.0f - in) * h;
        const float outY = (1.0f - out) * h;
        g.drawVerticalLine ((int) (in * w), juce::jmin (inY, outY), juce::jmax (inY, outY));
    }

    g.setColour (juce::Colours::white);
    g.setOpacity (0.3f);
    g.drawLine (0.0f, h, w, 0.0f);

    g.setOpacity (0.1f);
    paintCentreCross (g, w, h);

    paintTitleAndHint (g, "COMPRESSION");
}

void KTBScreen::paintDrive (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    const bool anySolo = anyBandSoloed();
    float values[curveSamples] {};

    for (int band = 0; band < 3; ++band)
    {
        if (! bandIsShown (band, anySolo))
            continue;

        processor->getDriveGraph (values, curveSamples, band);

        g.setColour (bandColour (band));
        g.setOpacity (0.5f);
        paintCurve (g, values, curveSamples, w, h);
    }

    g.setColour (juce::Colours::white);
    g.setOpacity (0.3f);
    paintCentreCross (g, w, h);

    paintTitleAndHint (g, "DRIVE");
}

// The solo rule of the curve views: every band while none is soloed,
// otherwise only the soloed ones. The flags are read in band order, stopping
// at the first one on, and each band's flag is read again when it is drawn.
bool KTBScreen::anyBandSoloed() const
{
    return processor->getSolo (0) || processor->getSolo (1) || processor->getSolo (2);
}

bool KTBScreen::bandIsShown (int band, bool anySolo) const
{
    return ! anySolo || processor->getSolo (band);
}

// Input 0 and output 0 (or unity) in the middle of the screen, in the
// current colour and opacity.
void KTBScreen::paintCentreCross (juce::Graphics& g, float w, float h)
{
    g.drawVerticalLine ((int) (w / 2.0f), 0.0f, h);
    g.drawHorizontalLine ((int) (h / 2.0f), 0.0f, w);
}

void KTBScreen::paintCurve (juce::Graphics& g, float* values, int count, float width, float height)
{
    // Sample i sits at input i / count, where it was evaluated, so the curve
    // stops one step short of the right edge.
    const float step = (1.0f / (float) count) * width;
    float x = 0.0f;

    for (int i = 0; i < count - 1; ++i)
    {
        g.drawLine (x, (1.0f - values[i]) * height, x + step, (1.0f - values[i + 1]) * height);
        x = x + step;
    }
}
