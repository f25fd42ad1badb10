#pragma once

#include "DisplayData.h"
#include "Effects/KTBBiquad.h"
#include "Effects/KTBCompression.h"
#include "Effects/KTBEqualizer.h"
#include "Effects/FastSignalPath.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The plug-in's processor: a three-band compressor with per-band saturation,
// the Tape equaliser, output level and bypass, 26 parameters addressed by
// index, a saved state and the metering ring the editor draws.
//
// Threading: the adapters hold the callback lock around every processBlock.
// Everything that rebuilds or reconfigures what processBlock uses, and every
// write of a parameter, a solo flag or the channel count, takes the same lock,
// so a change never lands inside a block. Single fields are atomics of their
// own width and are read without the lock; the ring is published with
// release/acquire order on writeIndex.
class OmbrivoxAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numParameters = 26;
    static constexpr int numBands = 3;
    static constexpr int ringSize = 250;

    enum ParameterIndex
    {
        highFrequencyParam = 0,
        lowFrequencyParam = 1,
        firstBandParam = 2, // 2-7 bass, 8-13 mid, 14-19 treble: Pre, Attack, Release, Threshold, Ratio, Post
        driveParam = 20,
        shapeParam = 21,
        softKneeParam = 22,
        tapeParam = 23,
        bypassParam = 24,
        levelParam = 25
    };

    enum BandRow
    {
        preRow = 0,
        attackRow,
        releaseRow,
        thresholdRow,
        ratioRow,
        postRow,
        numBandRows
    };

    OmbrivoxAudioProcessor();
    ~OmbrivoxAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    double getTailLengthSeconds() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    // The parameters are the processor's own indexed set, served to the hosts
    // through JUCE's legacy-parameter operations.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    void setParameter (int index, float newValue) override;
    const juce::String getParameterText (int index) override;
    juce::String getParameterID (int index) override;
    float getParameterDefaultValue (int index) override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Configuration of the signal objects from the parameter fields.
    void setupComp (int band);
    void setupEq();
    void setupFinalEq();

    float valToFreq (float v) const;
    float sigmoid (float x, float drive, float shape, float scale) const;

    // What the editor reads.
    bool getSolo (int band) const;
    void setSolo (int band, bool on);
    int getNewDataCount (bool markRead);
    DisplayData getDisplayData (int position) const;
    void getCompGraph (float* values, int count, int band, float& in, float& out) const;
    void getDriveGraph (float* values, int count, int band) const;

    int getLastChangedParameter() const noexcept { return lastChangedParameter.load (std::memory_order_relaxed); }
    // The channel count of the last prepare, read under the lock that guards it.
    int getNumPreparedChannels() const
    {
        const juce::ScopedLock sl (getCallbackLock());
        return numChannels;
    }

    // Band drive factors: the bass and mid saturate less than the treble.
    static float bandDriveFactor (int band) noexcept;

    // The parameter name of an index; empty outside 0-25.
    static juce::String parameterName (int index);

    // Band parameter index of a row and a band.
    static constexpr int bandParameterIndex (int row, int band) noexcept { return firstBandParam + band * numBandRows + row; }

    std::atomic<int> lastChangedParameter { -1 };

private:
    // The rate the designs use: the host's, or the common default while the
    // host has given none.
    double designSampleRate() const;

    // The field behind a parameter index: a float, or a switch kept as a
    // bool; neither for an index outside 0-25.
    struct ParameterField
    {
        std::atomic<float>* number = nullptr;
        std::atomic<bool>* onOff = nullptr;
    };
    ParameterField fieldOf (int index);

    // Stores a parameter value in its field, nothing else.
    void storeParameter (int index, float value);

    void appendDisplayRecord (const DisplayData& record) noexcept;

    // Parameter fields; the constructor gives them their start values.
    std::atomic<bool> bypass { false };
    std::atomic<float> level { 0.0f };
    std::atomic<bool> solo[numBands] { { false }, { false }, { false } };
    std::atomic<float> bandParam[numBandRows][numBands];
    juce::OwnedArray<KTBCompression> compressors;
    std::atomic<bool> softKnee { false };
    std::atomic<float> highFrequency { 0.0f };
    std::atomic<float> lowFrequency { 0.0f };
    juce::OwnedArray<KTBBiquad> crossoverFilters;
    juce::OwnedArray<KTBEqualizer> finalEqs;
    std::atomic<bool> tape { false };
    int numChannels = 0;
    std::atomic<float> drive { 0.0f };
    std::atomic<float> shape { 0.0f };
    DisplaySlot displayRing[ringSize];
    std::atomic<int> writeIndex { 0 };
    int lastReadIndex = 0;

    // The signal path over whole channels; it keeps only caches of its own,
    // the signal state stays in the objects above.
    FastSignalPath fastPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OmbrivoxAudioProcessor)
};
