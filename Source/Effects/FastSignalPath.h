#pragma once

#include "../DisplayData.h"
#include "KTBBiquad.h"
#include "KTBCompression.h"
#include "KTBEqualizer.h"

#include <cstdint>

// The processor's signal path, computed over chunks of samples with the same
// floats as running every object sample by sample, only faster:
//
// - the metering keeps, per compressor, the largest detector levels and the
//   smallest gain of the block and maps them to log levels once at the end
//   (the log-level mapping never decreases, so the mapped extreme is the
//   extreme of the mapped values);
// - while a detector's level is below the level at which the log level reaches
//   the threshold (found once per threshold), the gain computer's target is 0
//   without a logarithm;
// - the gain computer, the powers of ten of the gains and the exponentials of
//   the saturation run over whole chunks (see ExactVectorMath.h): vectorised
//   where the processor has AVX2, otherwise reusing the result of a repeated
//   input;
// - the serial parts (filter sections, detectors, attack/release) of both
//   channels and all bands run side by side in the same loops, the filter
//   sections in vector lanes, so that their latencies overlap.
//
// The objects (compressors, sections, equalisers) stay the owners of the
// signal state: it is read at the start of each chunk and written back at its
// end.
class FastSignalPath
{
public:
    static constexpr int numBands = 3;
    static constexpr int maxChannels = 2; // channels run in groups of this many
    static constexpr int chunkSize = 256;

    // Settings that hold for a whole block.
    struct BlockSettings
    {
        float bandDrive[numBands] {};
        float bandNorm[numBands] {};
        bool heard[numBands] {};
        float shape = 0.0f;
        float level = 0.0f;
        bool tape = false;
    };

    // One channel's buffer and objects.
    struct Channel
    {
        float* samples = nullptr;
        KTBBiquad* lowPass = nullptr;
        KTBBiquad* highPass = nullptr;
        KTBCompression* compressors[numBands] {};
        KTBEqualizer* equaliser = nullptr;
    };

    // The block's metering extremes, gathered over every channel and chunk.
    class BlockMeter
    {
    public:
        BlockMeter() noexcept;
        void writeTo (DisplayData& record) const noexcept;

    private:
        friend class FastSignalPath;
        float highestInLevel[numBands];
        float highestOutLevel[numBands];
        float lowestGain[numBands];
        bool any = false;
    };

    // Runs numSamples of one or two channels in place: crossover, the band
    // compressors, saturation, the tape equaliser (when settings.tape) and the
    // output level.
    void processChannels (const Channel* channels, int numChannels, int numSamples,
                          const BlockSettings& settings, BlockMeter& meter) noexcept;

    // The smallest detector level whose log level is not below the threshold,
    // searched over every float from 0 to infinity; infinity when even
    // infinity stays below (a threshold above 1). Exposed for the tests.
    static float lowestLevelReaching (float threshold) noexcept;

    // Where the straightforward maths maps NaN and negative levels: to the top
    // of the log-level scale, like infinity. Used to keep extremes in order.
    static float meteringKey (float level) noexcept { return level >= 0.0f ? level : __builtin_huge_valf(); }

    // The sections' snap to zero, "not below -1e-8 and not above 1e-8" in
    // double, is the same as "not below flushBelow and not above flushAbove"
    // in float for every float (the tests check all of them).
    static const float flushBelow;
    static const float flushAbove;

private:
    static constexpr int maxLanes = numBands * maxChannels;

    // The group's whole chunk loop, inlined into one plain and one AVX2 copy
    // of each function below (the same floats either way: only the
    // instruction encoding differs, and nothing is contracted into a fused
    // multiply-add).
    template <int numChannels>
    inline void processGroup (const Channel* channels, int numSamples, const BlockSettings& settings, BlockMeter& meter) noexcept;

    template <int numLanes>
    inline void runCompressors (KTBCompression* const (&compressors)[numLanes], int n, BlockMeter& meter) noexcept;

    void processOne (const Channel* channels, int numSamples, const BlockSettings& settings, BlockMeter& meter) noexcept;
    void processTwo (const Channel* channels, int numSamples, const BlockSettings& settings, BlockMeter& meter) noexcept;
    void processOneAvx2 (const Channel* channels, int numSamples, const BlockSettings& settings, BlockMeter& meter) noexcept;
    void processTwoAvx2 (const Channel* channels, int numSamples, const BlockSettings& settings, BlockMeter& meter) noexcept;

    float thresholdLevelFor (int band, float threshold) noexcept;

    // Per band: the threshold the cached level was searched for (as bits, so
    // that a NaN compares too) and that level.
    std::uint32_t cachedThresholdBits[numBands] = { 0xffffffffu, 0xffffffffu, 0xffffffffu };
    float cachedThresholdLevel[numBands] = { 0.0f, 0.0f, 0.0f };

    // Chunk storage; lane l is band l % 3 of channel l / 3.
    float bandIn[maxLanes][chunkSize];
    float preGained[maxLanes][chunkSize], levels[maxLanes][chunkSize], targets[maxLanes][chunkSize];
    float reductions[maxLanes][chunkSize], gains[maxLanes][chunkSize], bandOut[maxLanes][chunkSize];
    unsigned char redo[chunkSize];
};
