// The editor open in a window while an audio thread plays music through the
// processor at real-time pace, as in a host: the screen's live views read the
// metering while processBlock writes it. The picture of the whole window is
// the README's screenshot:
//   OMBRIVOX_SCREENSHOT_DIR=docs build/tests/ombrivox_panel_tests --gtest_filter='EditorWithAudio.*'

#include "HeadlessDesktop.h"
#include "OmbrivoxUI.h"
#include "ParameterAccess.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

// A loop of a few bars: kick and bass on the beat, a sustained chord, and
// hi-hat noise on the off-beats, so all three bands move. Fixed seed, so every
// run plays the same notes.
class Music
{
public:
    void render (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++sample)
        {
            const double t = (double) sample / sampleRate;
            const double beat = std::fmod (t, 0.5);
            const double offBeat = std::fmod (t + 0.25, 0.5);
            const double twoPi = juce::MathConstants<double>::twoPi;

            const double kick = 0.7 * std::exp (-beat * 18.0) * std::sin (twoPi * (50.0 + 80.0 * std::exp (-beat * 40.0)) * beat);
            const double bar = std::fmod (t, 4.0);
            const double bassNote = bar < 2.0 ? 55.0 : 49.0;
            const double bass = 0.25 * std::sin (twoPi * bassNote * t) * std::exp (-beat * 3.0);
            const double swell = 0.5 + 0.5 * std::sin (twoPi * t / 4.0);
            const double chord = 0.08 * swell * (std::sin (twoPi * 440.0 * t) + std::sin (twoPi * 554.37 * t) + std::sin (twoPi * 659.25 * t));
            const double hat = 0.2 * std::exp (-offBeat * 60.0) * (random.nextDouble() * 2.0 - 1.0);

            const auto left = (float) (kick + bass + chord + hat);
            const auto right = (float) (kick + bass + 0.9 * chord + 0.8 * hat);
            buffer.setSample (0, i, left);
            buffer.setSample (1, i, right);
        }
    }

private:
    juce::int64 sample = 0;
    juce::Random random { 1 };
};

// Stands in for the host's audio callback: one block every 11.6 ms, under the
// processor's callback lock, as JUCE's adapters call processBlock.
class PlaybackThread : public juce::Thread
{
public:
    explicit PlaybackThread (juce::AudioProcessor& processorToPlay)
        : juce::Thread ("playback"), processor (processorToPlay)
    {
    }

    ~PlaybackThread() override { stopThread (2000); }

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const double blockMs = 1000.0 * blockSize / sampleRate;
        double due = juce::Time::getMillisecondCounterHiRes();

        while (! threadShouldExit())
        {
            music.render (buffer);
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }
            blocksPlayed.fetch_add (1);

            due += blockMs;
            const auto wait = due - juce::Time::getMillisecondCounterHiRes();

            if (wait > 0.0)
                Thread::wait ((int) wait);
        }
    }

    std::atomic<int> blocksPlayed { 0 };

private:
    juce::AudioProcessor& processor;
    Music music;
};

class JuceGui : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};

using EditorWithAudio = JuceGui;

bool sameArea (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

TEST_F (EditorWithAudio, ScreenFollowsTheMusicWhileTheWindowRepaints)
{
    OmbrivoxAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // A setting worth looking at: some drive lights the lamp.
    parameters::set (processor, "Drive", 0.55f);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    HeadlessWindow window (*editor);
    SyntheticMouse mouse (window);

    PlaybackThread playback (processor);
    playback.startThread();

    // One click on the display brings up the level history.
    const juce::Rectangle<int> screenArea (626, 19, 409, 296);
    mouse.click (screenArea.getCentre().toFloat());

    runMessageLoopFor (1500);
    const auto earlier = window.framebuffer().createCopy();
    runMessageLoopFor (1500);
    const auto later = window.framebuffer().createCopy();

    EXPECT_GT (playback.blocksPlayed.load(), 100);

    // The history scrolls on; the rest of the panel stands still.
    EXPECT_FALSE (sameArea (earlier, later, screenArea));
    EXPECT_TRUE (sameArea (earlier, later, { 0, 0, 600, 46 }));

    const auto directory = juce::SystemStats::getEnvironmentVariable ("OMBRIVOX_SCREENSHOT_DIR", {});

    if (directory.isNotEmpty())
    {
        // Long enough for the history to fill the whole screen.
        runMessageLoopFor (4000);
        const auto picture = window.framebuffer();

        const auto outputDir = juce::File::getCurrentWorkingDirectory().getChildFile (directory);
        ASSERT_TRUE (outputDir.createDirectory());
        const auto file = outputDir.getChildFile ("editor.png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (picture, stream));
    }

    playback.stopThread (2000);
    editor.reset();
    processor.releaseResources();
}
