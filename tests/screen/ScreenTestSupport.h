#pragma once

#include "Components/KTBScreen.h"
#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A real processor, prepared on request and fed with tones, and a screen of
// the panel's size reading it.
class ScreenTest : public ::testing::Test
{
protected:
    static constexpr int screenWidth = 409;
    static constexpr int screenHeight = 296;
    static constexpr int blockSize = 512;
    static constexpr double sampleRate = 44100.0;

    juce::ScopedJuceInitialiser_GUI gui;
    OmbrivoxAudioProcessor processor;
    std::unique_ptr<KTBScreen> screen;

    ScreenTest()
    {
        screen = std::make_unique<KTBScreen> (&processor);
        screen->setSize (screenWidth, screenHeight);
    }

    ~ScreenTest() override { screen.reset(); }

    void prepare()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // One tone per band (a low, a middle and a high one) at the given peak
    // amplitudes, in both channels, continuing from the last block's phase.
    void feed (int blocks, float bass, float mid, float treble)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const double freqs[] = { 60.0, 1000.0, 12000.0 };
        const float amps[] = { bass, mid, treble };

        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                double s = 0.0;
                for (int k = 0; k < 3; ++k)
                    s += amps[k] * std::sin (juce::MathConstants<double>::twoPi * freqs[k] * (double) (sampleIndex + i) / sampleRate);
                buffer.setSample (0, i, (float) s);
                buffer.setSample (1, i, (float) s);
            }
            sampleIndex += blockSize;
            processor.processBlock (buffer, midi);
        }
    }

    void click()
    {
        screen->buttonClicked (modeButton());
    }

    void showView (int mode)
    {
        while (screen->getDisplayMode() != mode)
            click();
    }

    juce::ImageButton* modeButton() const
    {
        return dynamic_cast<juce::ImageButton*> (screen->getChildComponent (0));
    }

    // The screen's own painting only (no reflection), over a transparent image.
    juce::Image renderView()
    {
        juce::Image image (juce::Image::ARGB, screen->getWidth(), screen->getHeight(), true);
        juce::Graphics g (image);
        screen->paint (g);
        return image;
    }

    // The screen as the panel shows it: the view, the read-out and the
    // reflection button over them.
    juce::Image renderWhole()
    {
        juce::Image image (juce::Image::ARGB, screen->getWidth(), screen->getHeight(), true);
        juce::Graphics g (image);
        screen->paintEntireComponent (g, false);
        return image;
    }

    juce::int64 sampleIndex = 0;
};

// Where the pixels of a region with at least some alpha lie, and the strongest.
// Text drawn at an opacity reaches that alpha in its fully covered pixels;
// where neighbouring glyphs share an edge pixel the two coverages add up, so
// the most frequent strong alpha tells the opacity, not the highest one.
struct Ink
{
    juce::Rectangle<int> bounds;
    int maxAlpha = 0;
    int count = 0;
    int commonStrongAlpha = 0;
};

inline Ink inkIn (const juce::Image& image, juce::Rectangle<int> region, int minAlpha = 1)
{
    Ink ink;
    int alphaCounts[256] {};
    region = region.getIntersection (image.getBounds());
    int left = region.getRight(), top = region.getBottom(), right = region.getX() - 1, bottom = region.getY() - 1;

    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            const int a = image.getPixelAt (x, y).getAlpha();
            if (a < minAlpha)
                continue;
            ++ink.count;
            ++alphaCounts[a];
            ink.maxAlpha = juce::jmax (ink.maxAlpha, a);
            left = juce::jmin (left, x);
            right = juce::jmax (right, x);
            top = juce::jmin (top, y);
            bottom = juce::jmax (bottom, y);
        }

    for (int a = ink.maxAlpha / 2; a <= ink.maxAlpha; ++a)
        if (alphaCounts[a] > alphaCounts[ink.commonStrongAlpha])
            ink.commonStrongAlpha = a;

    if (ink.count > 0)
        ink.bounds = juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
    return ink;
}

// Premultiplied channels compared within a small tolerance.
inline ::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 3)
{
    const auto actual = image.getPixelAt (x, y);
    const auto a = actual.getPixelARGB();
    const auto e = expected.getPixelARGB();
    const bool near = std::abs ((int) a.getAlpha() - (int) e.getAlpha()) <= tolerance
                      && std::abs ((int) a.getRed() - (int) e.getRed()) <= tolerance
                      && std::abs ((int) a.getGreen() - (int) e.getGreen()) <= tolerance
                      && std::abs ((int) a.getBlue() - (int) e.getBlue()) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true);
}
