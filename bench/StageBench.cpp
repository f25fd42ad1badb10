// The per-sample cost of each stage of the signal path, each on one channel
// of 48 kHz noise. BM_Stage_*: the straightforward objects, sample by sample
// (the crossover's two sections, one band compressor below and above its
// threshold, the saturation with and without its bump, the tape equaliser,
// one metering level). BM_FastStage_*: the optimised path's chunked steps
// (vectorised where the processor has AVX2): the gain computer's targets, the
// gains, the saturation. Each iteration runs 512 samples of one band of one
// channel (of the channel for the crossover and the equaliser); the fast steps
// run on the widest form the processor has: the time per
// iteration divided by 512 is the cost per sample, and items_per_second the
// samples per second.

#include "Effects/ExactVectorMath.h"
#include "Effects/SignalPathForms.h"
#include "Effects/FastSignalPath.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int chunk = 512;

std::vector<float> makeNoise (float amplitude)
{
    std::vector<float> v (1 << 16);
    std::uint32_t s = 2024u;
    for (auto& x : v)
    {
        s = s * 1664525u + 1013904223u;
        x = (static_cast<float> (s >> 8) / 8388608.0f - 1.0f) * amplitude;
    }
    return v;
}

const std::vector<float>& noise()
{
    static const auto v = makeNoise (0.6f);
    return v;
}

template <typename PerChunk>
void runStage (benchmark::State& state, PerChunk&& perChunk)
{
    const auto& in = noise();
    std::vector<float> work (chunk);
    size_t pos = 0;

    for (auto _ : state)
    {
        if (pos + chunk > in.size())
            pos = 0;
        std::copy (in.begin() + static_cast<long> (pos), in.begin() + static_cast<long> (pos + chunk), work.begin());
        pos += chunk;
        perChunk (work.data(), chunk);
        benchmark::DoNotOptimize (work.data());
        benchmark::ClobberMemory();
    }

    const auto samples = static_cast<double> (state.iterations()) * chunk;
    state.SetItemsProcessed (static_cast<std::int64_t> (samples));
}

void BM_Stage_Crossover (benchmark::State& state)
{
    KTBBiquad lowPass, highPass;
    lowPass.makeLowPass (rate, 266.07);
    highPass.makeHighPass (rate, 1496.2);
    std::vector<float> high (chunk);

    runStage (state, [&] (float* x, int n) {
        std::copy (x, x + n, high.begin());
        lowPass.processSamples (x, n);
        highPass.processSamples (high.data(), n);
    });
}

void compressorStage (benchmark::State& state, float threshold, bool softKnee)
{
    KTBCompression comp;
    comp.Init (static_cast<float> (rate));
    comp.setAttack (0.1f);
    comp.setRelease (0.2f);
    comp.setTreshold (threshold);
    comp.setRatio (0.4f);
    comp.setSoftKnee (softKnee);

    runStage (state, [&] (float* x, int n) {
        for (int i = 0; i < n; ++i)
            x[i] = comp.Run (x[i]);
    });
}

void BM_Stage_Compressor_BelowThreshold (benchmark::State& state) { compressorStage (state, 1.0f, true); }
void BM_Stage_Compressor_SoftKneeCompressing (benchmark::State& state) { compressorStage (state, 0.0f, true); }
void BM_Stage_Compressor_HardKneeCompressing (benchmark::State& state) { compressorStage (state, 0.0f, false); }

void saturationStage (benchmark::State& state, float shape)
{
    OmbrivoxAudioProcessor p;
    const float norm = 0.6f / p.sigmoid (0.6f, 0.25f, 0.0f, 1.0f);

    runStage (state, [&] (float* x, int n) {
        for (int i = 0; i < n; ++i)
            x[i] = p.sigmoid (x[i], 0.25f, shape, norm);
    });
}

void BM_Stage_Saturation_Shape0 (benchmark::State& state) { saturationStage (state, 0.0f); }
void BM_Stage_Saturation_WithBump (benchmark::State& state) { saturationStage (state, 0.25f); }

void BM_Stage_TapeEqualiser (benchmark::State& state)
{
    KTBEqualizer eq;
    eq.reserveFilters (6);
    eq.nextFilter().makeHighPass (rate, 18.0);
    eq.nextFilter().makeBandPass (rate, 24.0, 1.5, 1.23f);
    eq.nextFilter().makeBandPass (rate, 62.0, 3.0, 1.05f);
    eq.nextFilter().makeBandPass (rate, 250.0, static_cast<double> (0.1f), 0.9f);
    eq.nextFilter().makeHighShelf (rate, 10000.0, static_cast<double> (0.3f), 0.5f);
    eq.nextFilter().makeBandPass (rate, 7000.0, static_cast<double> (0.4f), 1.11f);

    runStage (state, [&] (float* x, int n) {
        for (int i = 0; i < n; ++i)
            x[i] = eq.Run (x[i]);
    });
}

void BM_Stage_MeteringLevel (benchmark::State& state)
{
    runStage (state, [] (float* x, int n) {
        for (int i = 0; i < n; ++i)
            x[i] = ktbLogLevel (x[i] * x[i] + 1.0e-3f);
    });
}
// Detector levels spread over the log-level range, most of them above the
// threshold, as a compressing band produces them.
std::vector<float> detectorLevels()
{
    std::vector<float> v (chunk);
    const auto& in = noise();
    for (int i = 0; i < chunk; ++i)
        v[static_cast<size_t> (i)] = 0.05f + std::abs (in[static_cast<size_t> (i)]);
    return v;
}

void BM_FastStage_GainComputerSoftKnee (benchmark::State& state)
{
    const auto levels = detectorLevels();
    std::vector<float> targets (chunk);
    std::vector<unsigned char> redo (chunk);
    const exactmath::GainComputer computer { FastSignalPath::lowestLevelReaching (0.0f), 0.0f, 0.4f, true };

    runStage (state, [&] (float* x, int n) {
        const auto& kernels = *signalpathforms::active().kernels;
        if (kernels.targets (levels.data(), targets.data(), redo.data(), n, computer) > 0)
            for (int i = 0; i < n; ++i)
                if (redo[static_cast<size_t> (i)] != 0)
                    targets[static_cast<size_t> (i)] = KTBCompression().getGainReduction (ktbLogLevel (levels[static_cast<size_t> (i)]));
        x[0] = targets[0];
    });
}

void BM_FastStage_Gains (benchmark::State& state)
{
    std::vector<float> gains (chunk);
    runStage (state, [&] (float* x, int n) {
        for (int i = 0; i < n; ++i)
            x[i] = std::abs (x[i]);
        signalpathforms::active().kernels->gains (x, gains.data(), n);
        x[0] = gains[0];
    });
}

void fastSaturationStage (benchmark::State& state, float shape)
{
    OmbrivoxAudioProcessor p;
    const float norm = 0.6f / p.sigmoid (0.6f, 0.25f, 0.0f, 1.0f);
    const float tFactor = (0.25f + 0.01f) * -10.0f;

    runStage (state, [&] (float* x, int n) { signalpathforms::active().kernels->saturate (x, x, n, tFactor, 0.25f, shape, norm); });
}

void BM_FastStage_Saturation_Shape0 (benchmark::State& state) { fastSaturationStage (state, 0.0f); }
void BM_FastStage_Saturation_WithBump (benchmark::State& state) { fastSaturationStage (state, 0.25f); }
} // namespace

BENCHMARK (BM_FastStage_GainComputerSoftKnee);
BENCHMARK (BM_FastStage_Gains);
BENCHMARK (BM_FastStage_Saturation_Shape0);
BENCHMARK (BM_FastStage_Saturation_WithBump);
BENCHMARK (BM_Stage_Crossover);
BENCHMARK (BM_Stage_Compressor_BelowThreshold);
BENCHMARK (BM_Stage_Compressor_SoftKneeCompressing);
BENCHMARK (BM_Stage_Compressor_HardKneeCompressing);
BENCHMARK (BM_Stage_Saturation_Shape0);
BENCHMARK (BM_Stage_Saturation_WithBump);
BENCHMARK (BM_Stage_TapeEqualiser);
BENCHMARK (BM_Stage_MeteringLevel);
