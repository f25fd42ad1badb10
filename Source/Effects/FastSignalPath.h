#pragma once

#include "../DisplayData.h"
#include "ExactVectorMath.h"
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
// - a sample that is not finite enters as 0, and the few steps that a huge
//   finite sample could overflow stop at the largest float (the detectors'
//   quotient, the pre gain, the mid band's difference) or flush to 0 (the
//   sections): no input leaves a detector, gain or section on infinity or
//   NaN, and every input that stays finite without this runs as before;
// - the serial parts (filter sections, detectors, attack/release) of both
//   channels and all bands run side by side in the same loops, the filter
//   sections in vector lanes, so that their latencies overlap.
//
// The objects (compressors, sections, equalisers) stay the owners of the
// signal state: it is read through their public operations at the start of
// each chunk and handed back at its end.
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

        // Takes in one chunk's extremes of one band (metering keys, never NaN).
        void include (int band, float highestIn, float highestOut, float lowestGainSeen) noexcept;

    private:
        float highestInLevel[numBands];
        float highestOutLevel[numBands];
        float lowestGain[numBands];
        bool any = false;
    };

    // The chunk loops for one channel and for two, in one instruction
    // encoding; the signal path's form table (SignalPathForms.h) says which.
    using ChunkLoop = void (FastSignalPath::*) (const Channel*, int, const BlockSettings&, BlockMeter&,
                                                const exactmath::VectorKernels&) noexcept;
    struct ChunkLoops
    {
        ChunkLoop one;
        ChunkLoop two;
    };

    // Plain SSE, and VEX encoding for processors with AVX2: the same floats
    // either way, since nothing is contracted into a fused multiply-add.
    static const ChunkLoops plainLoops;
    static const ChunkLoops vexLoops;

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

    // The group's whole chunk loop, inlined into one plain and one VEX copy of
    // each function below.
    template <int numChannels>
    inline void processGroup (const Channel* channels, int numSamples, const BlockSettings& settings, BlockMeter& meter,
                              const exactmath::VectorKernels& kernels) noexcept;

    template <int numLanes>
    inline void runCompressors (KTBCompression* const (&compressors)[numLanes], int n, BlockMeter& meter,
                                const exactmath::VectorKernels& kernels, bool bandsWithinSafeMagnitude) noexcept;

    void processOne (const Channel*, int, const BlockSettings&, BlockMeter&, const exactmath::VectorKernels&) noexcept;
    void processTwo (const Channel*, int, const BlockSettings&, BlockMeter&, const exactmath::VectorKernels&) noexcept;
    void processOneVex (const Channel*, int, const BlockSettings&, BlockMeter&, const exactmath::VectorKernels&) noexcept;
    void processTwoVex (const Channel*, int, const BlockSettings&, BlockMeter&, const exactmath::VectorKernels&) noexcept;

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
