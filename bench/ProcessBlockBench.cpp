// processBlock on stereo 48 kHz noise at the block sizes hosts use most, with
// the default settings, with Tape off, and with every band compressing and the
// saturation's bump on, on every form of the signal path. Reports frames per second ("frames/s", one frame is one sample of
// each channel; the time per block divided by the block size gives the time
// per frame) and the real-time factor ("realtime": seconds of audio per
// second of processing on one core).

#include "Effects/SignalPathFormSeam.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int noiseFrames = 1 << 18; // about 5.5 s, so the detectors see varied material

// White noise at about -9 dBFS RMS, different on each channel.
const std::vector<float>& noise (int channel)
{
    static const std::vector<float> channels[2] = { [] {
        std::vector<float> v (noiseFrames);
        std::uint32_t s = 12345u;
        for (auto& x : v)
        {
            s = s * 1664525u + 1013904223u;
            x = (static_cast<float> (s >> 8) / 8388608.0f - 1.0f) * 0.6f;
        }
        return v; }(), [] {
        std::vector<float> v (noiseFrames);
        std::uint32_t s = 987654u;
        for (auto& x : v)
        {
            s = s * 1664525u + 1013904223u;
            x = (static_cast<float> (s >> 8) / 8388608.0f - 1.0f) * 0.6f;
        }
        return v; }() };
    return channels[channel];
}

enum class Setting
{
    defaults,
    tapeOff,
    allCompressing
};

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
void applySetting (OmbrivoxAudioProcessor& p, Setting s)
{
    if (s == Setting::tapeOff)
        p.setParameter (OmbrivoxAudioProcessor::tapeParam, 0.0f);

    if (s == Setting::allCompressing)
    {
        for (int band = 0; band < OmbrivoxAudioProcessor::numBands; ++band)
            p.setParameter (OmbrivoxAudioProcessor::bandParameterIndex (OmbrivoxAudioProcessor::thresholdRow, band), 0.0f);
        p.setParameter (OmbrivoxAudioProcessor::shapeParam, 0.5f);
    }
}
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

void processBlockBench (benchmark::State& state, Setting setting, const char* formName)
{
    const int blockSize = static_cast<int> (state.range (0));
    const auto* form = signalpathforms::find (formName);
    if (form == nullptr)
    {
        state.SkipWithError ("this processor does not run this form");
        return;
    }
    const signalpathforms::ScopedForm running (*form);

    OmbrivoxAudioProcessor p;
    applySetting (p, setting);
    p.setPlayConfigDetails (2, 2, benchRate, blockSize);
    p.prepareToPlay (benchRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int pos = 0;

    for (auto _ : state)
    {
        if (pos + blockSize > noiseFrames)
            pos = 0;
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, noise (ch).data() + pos, blockSize);
        pos += blockSize;

        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    state.SetItemsProcessed (static_cast<std::int64_t> (frames));
    state.counters["frames/s"] = benchmark::Counter (frames, benchmark::Counter::kIsRate);
    // Seconds of audio per second of processing; Google Benchmark prints it
    // with the "/s" of a rate.
    state.counters["realtime"] = benchmark::Counter (frames / benchRate, benchmark::Counter::kIsRate);
}

// Every setting on every form: the widest form first, then the forms that
// processors without AVX-512 (Avx2) and without AVX2 (StandardLibrary) take.
// A form this processor lacks reports an error instead of a time.
#define OMBRIVOX_FORM_BENCHMARKS(form)                                                                                   \
 void BM_ProcessBlock_Defaults_##form (benchmark::State& state) { processBlockBench (state, Setting::defaults, #form); } \
 void BM_ProcessBlock_TapeOff_##form (benchmark::State& state) { processBlockBench (state, Setting::tapeOff, #form); }   \
 void BM_ProcessBlock_AllCompressing_##form (benchmark::State& state) { processBlockBench (state, Setting::allCompressing, #form); }

OMBRIVOX_FORM_BENCHMARKS (Avx512)
OMBRIVOX_FORM_BENCHMARKS (Avx2)
OMBRIVOX_FORM_BENCHMARKS (StandardLibrary)
} // namespace

#define OMBRIVOX_REGISTER_FORM(form)                                           \
 BENCHMARK (BM_ProcessBlock_Defaults_##form)->Arg (64)->Arg (512)->Arg (2048); \
 BENCHMARK (BM_ProcessBlock_TapeOff_##form)->Arg (64)->Arg (512)->Arg (2048);  \
 BENCHMARK (BM_ProcessBlock_AllCompressing_##form)->Arg (64)->Arg (512)->Arg (2048);

OMBRIVOX_REGISTER_FORM (Avx512)
OMBRIVOX_REGISTER_FORM (Avx2)
OMBRIVOX_REGISTER_FORM (StandardLibrary)
