#pragma once

#include "DisplayData.h"

#include <vector>

// The straightforward signal path, kept here as the yardstick for the
// processor's optimised one: every step is written out sample by sample, with
// every logarithm, power and sine taken where the arithmetic puts it. It shares
// no code with Source/ on purpose, so a change to the engine cannot quietly
// change the reference too. When the engine's arithmetic is corrected on
// purpose, this copy is corrected with it.
namespace reference
{
float logLevel (float x);

struct RMS
{
    explicit RMS (float sampleRate);
    void init (float sampleRate);
    void run (float x);
    float getLogLevel() const { return logLevel (rmsLevel); }

    float timeConstant;
    float coefficient = 0.0f;
    float rmsLevel;
    float squareFloor;
};

struct Compression
{
    Compression();
    void init (float rate);
    void setAttack (float v);
    void setRelease (float v);
    void setRatio (float v);
    float sinusoid (float x) const;
    float getGainReduction (float level) const;
    float run (float x);
    float getLevel() const { return logLevel (gain); }

    float pre = 0.5f, attack = 0.01f, release = 1.0f, treshold = 0.8f, ratio = 0.5f, post = 0.5f;
    bool softKnee = false;
    float gain = 1.0f, attackStep = -0.1f, releaseStep = 0.1f;
    double sampleRate = 44100.0;
    RMS inRMS { 44100.0f }, outRMS { 44100.0f };
    float reduction = 0.0f;
};

struct Biquad
{
    void setCoefficients (double c0, double c1, double c2, double a0, double c4, double c5);
    void makeLowPass (double sampleRate, double frequency);
    void makeHighPass (double sampleRate, double frequency);
    void makeBandPass (double sampleRate, double centreFrequency, double q, float gainFactor);
    void makeHighShelf (double sampleRate, double cutOffFrequency, double q, float gainFactor);
    float process (float x);

    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
};

struct Equalizer
{
    float run (float x);
    std::vector<Biquad> filters;
};

// The processor's signal path and parameter handling, without JUCE.
class Processor
{
public:
    Processor();

    void prepare (double sampleRate, int channels);
    void setParameter (int index, float value);
    void setSolo (int band, bool on) { solo[band] = on; }

    // Processes numSamples of each channel in place and returns the metering
    // record the block appends. Bypass returns the buffer untouched and no
    // record (hasRecord false).
    DisplayData processBlock (float* const* channels, int numBufferChannels, int numSamples, bool& hasRecord);

    float sigmoid (float x, float drive, float shape, float scale) const;

private:
    void setupComp (int band);
    void setupEq();
    void setupFinalEq();

    bool bypass = false;
    float level = 0.5f;
    bool solo[3] = { false, false, false };
    float bandParam[6][3];
    bool softKnee = true;
    float highFrequency = 0.25f, lowFrequency = 0.75f;
    bool tape = true;
    float drive = 0.25f, shape = 0.25f;

    double sampleRate = 44100.0;
    int numChannels = 0;
    std::vector<Compression> compressors;
    std::vector<Biquad> crossoverFilters;
    std::vector<Equalizer> finalEqs;
};
} // namespace reference
