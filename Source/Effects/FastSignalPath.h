#pragma once

#include "../DisplayData.h"
#include "KTBBiquad.h"
#include "KTBCompression.h"
#include "KTBEqualizer.h"

#include <cstdint>

// The processor's per-channel signal path, computed over chunks of samples
// with the same floats as running every object sample by sample, only faster:
//
// - the metering keeps, per compressor, the largest detector levels and the
//   smallest gain of the block and maps them to log levels once at the end
//   (the log-level mapping never decreases, so the mapped extreme is the
//   extreme of the mapped values);
// - while a detector's level is below the level at which the log level reaches
//   the threshold (found once per threshold), the gain computer's target is 0
//   without a logarithm;
// - the powers of ten of the gains and the exponentials of the saturation run
//   over whole chunks (see ExactVectorMath.h): vectorised where the processor
//   has AVX2, otherwise reusing the result of a repeated input;
// - both crossover sections, and all six tape sections, run side by side in
//   registers instead of one object after another.
//
// The objects (compressors, sections, equaliser) stay the owners of the
// signal state: it is read at the start of each channel's run and written
// back at its end.
class FastSignalPath
{
public:
    static constexpr int numBands = 3;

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

    // Runs numSamples of one channel in place: crossover, the three band
    // compressors, saturation, the tape equaliser (when settings.tape) and the
    // output level.
    void processChannel (float* io, int numSamples,
                         KTBBiquad& lowPass, KTBBiquad& highPass,
                         KTBCompression* const (&compressors)[numBands],
                         KTBEqualizer& equaliser,
                         const BlockSettings& settings, BlockMeter& meter) noexcept;

    // The smallest detector level whose log level is not below the threshold,
    // searched over every float from 0 to infinity; infinity when even
    // infinity stays below (a threshold above 1). Exposed for the tests.
    static float lowestLevelReaching (float threshold) noexcept;

    // Where the straightforward maths maps NaN and negative levels: to the top
    // of the log-level scale, like infinity. Used to keep extremes in order.
    static float meteringKey (float level) noexcept { return level >= 0.0f ? level : __builtin_huge_valf(); }

    static constexpr int chunkSize = 256;

private:
    void runCompressors (KTBCompression* const (&compressors)[numBands], const float* const (&in)[numBands], int n, BlockMeter& meter) noexcept;
    float thresholdLevelFor (int band, float threshold) noexcept;

    // Per band: the threshold the cached level was searched for (as bits, so
    // that a NaN compares too) and that level.
    std::uint32_t cachedThresholdBits[numBands] = { 0xffffffffu, 0xffffffffu, 0xffffffffu };
    float cachedThresholdLevel[numBands] = { 0.0f, 0.0f, 0.0f };

    float low[chunkSize], mid[chunkSize], high[chunkSize];
    float bandOut[numBands][chunkSize];
    float preGained[numBands][chunkSize], levels[numBands][chunkSize], targets[numBands][chunkSize];
    float reductions[numBands][chunkSize], gains[numBands][chunkSize];
    unsigned char redo[chunkSize];
};
