#include "FastSignalPath.h"

#include "ExactVectorMath.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr std::uint32_t infinityBits = 0x7f800000u;

float fromBits (std::uint32_t u) noexcept
{
    float f;
    std::memcpy (&f, &u, sizeof (f));
    return f;
}

std::uint32_t toBits (float f) noexcept
{
    std::uint32_t u;
    std::memcpy (&u, &f, sizeof (u));
    return u;
}

// The tape equaliser's six sections side by side: each sees the same input and
// the deviations are summed in list order.
void runSixSections (KTBEqualizer& eq, float* s, int n) noexcept
{
    KTBBiquad f0 = eq.getFilter (0), f1 = eq.getFilter (1), f2 = eq.getFilter (2),
              f3 = eq.getFilter (3), f4 = eq.getFilter (4), f5 = eq.getFilter (5);

    for (int i = 0; i < n; ++i)
    {
        const float x = s[i];
        const float y0 = f0.processSingleSampleRaw (x);
        const float y1 = f1.processSingleSampleRaw (x);
        const float y2 = f2.processSingleSampleRaw (x);
        const float y3 = f3.processSingleSampleRaw (x);
        const float y4 = f4.processSingleSampleRaw (x);
        const float y5 = f5.processSingleSampleRaw (x);

        float result = x;
        result = (y0 - x) + result;
        result = (y1 - x) + result;
        result = (y2 - x) + result;
        result = (y3 - x) + result;
        result = (y4 - x) + result;
        result = (y5 - x) + result;
        s[i] = result;
    }

    eq.getFilter (0) = f0;
    eq.getFilter (1) = f1;
    eq.getFilter (2) = f2;
    eq.getFilter (3) = f3;
    eq.getFilter (4) = f4;
    eq.getFilter (5) = f5;
}
} // namespace

//==============================================================================
FastSignalPath::BlockMeter::BlockMeter() noexcept
{
    for (int b = 0; b < numBands; ++b)
    {
        highestInLevel[b] = 0.0f;
        highestOutLevel[b] = 0.0f;
        lowestGain[b] = __builtin_huge_valf();
    }
}

void FastSignalPath::BlockMeter::writeTo (DisplayData& record) const noexcept
{
    if (! any)
        return;

    for (int b = 0; b < numBands; ++b)
    {
        record.inLevel[b] = ktbLogLevel (highestInLevel[b]);
        record.outLevel[b] = ktbLogLevel (highestOutLevel[b]);
        record.gainLevel[b] = ktbLogLevel (lowestGain[b]);
    }
}

//==============================================================================
float FastSignalPath::lowestLevelReaching (float threshold) noexcept
{
    // Bit patterns of the floats from +0 to +infinity are in the floats' order,
    // and "log level below the threshold" holds on a leading run of them.
    std::uint32_t lo = 0, hi = infinityBits + 1;

    while (lo < hi)
    {
        const std::uint32_t m = lo + (hi - lo) / 2;
        if (ktbLogLevel (fromBits (m)) < threshold)
            lo = m + 1;
        else
            hi = m;
    }

    return lo > infinityBits ? __builtin_huge_valf() : fromBits (lo);
}

float FastSignalPath::thresholdLevelFor (int band, float threshold) noexcept
{
    const std::uint32_t bits = toBits (threshold);

    if (bits != cachedThresholdBits[band])
    {
        cachedThresholdBits[band] = bits;
        cachedThresholdLevel[band] = lowestLevelReaching (threshold);
    }

    return cachedThresholdLevel[band];
}

//==============================================================================
void FastSignalPath::runCompressor (KTBCompression& comp, int band, const float* in, float* out, int n, BlockMeter& meter) noexcept
{
    const float pre = comp.pre, post = comp.post;
    const float attackStep = comp.attackStep, releaseStep = comp.releaseStep;
    const float inCoefficient = comp.inRMS.coefficient, inFloor = comp.inRMS.squareFloor;
    const float outCoefficient = comp.outRMS.coefficient, outFloor = comp.outRMS.squareFloor;
    const float thresholdLevel = thresholdLevelFor (band, comp.treshold);

    // The detector, the gain computer and the attack/release limit: a serial
    // chain from sample to sample.
    float inLevel = comp.inRMS.rmsLevel, reduction = comp.reduction;
    float highestIn = meter.highestInLevel[band];

    for (int i = 0; i < n; ++i)
    {
        const float xin = (pre * in[i]) * 2.0f;
        const float inSquare = xin * xin;
        inLevel = inLevel + inCoefficient * (((inFloor < inSquare) ? inSquare : inFloor) / inLevel - inLevel);

        const float inKey = meteringKey (inLevel);
        highestIn = (highestIn < inKey) ? inKey : highestIn;

        const float target = (0.0f <= inLevel && inLevel < thresholdLevel) ? 0.0f : comp.getGainReduction (ktbLogLevel (inLevel));

        const float rising = reduction + attackStep;
        const float limitedUp = (target < rising) ? target : rising;
        const float falling = reduction - releaseStep;
        reduction = (falling < limitedUp) ? limitedUp : falling;

        preGained[i] = xin;
        reductions[i] = reduction;
    }

    comp.inRMS.rmsLevel = inLevel;
    comp.reduction = reduction;
    meter.highestInLevel[band] = highestIn;

    // The powers of ten, all at once.
    exactmath::gainsForReductions (reductions, gains, n);

    // Gain, post gain and the output meter.
    float outLevel = comp.outRMS.rmsLevel;
    float highestOut = meter.highestOutLevel[band], lowestGain = meter.lowestGain[band];

    for (int i = 0; i < n; ++i)
    {
        const float gain = gains[i];
        const float gainKey = meteringKey (gain);
        lowestGain = (gainKey < lowestGain) ? gainKey : lowestGain;

        const float o = ((gain * preGained[i]) * post) * 2.0f;
        const float outSquare = o * o;
        outLevel = outLevel + outCoefficient * (((outFloor < outSquare) ? outSquare : outFloor) / outLevel - outLevel);

        const float outKey = meteringKey (outLevel);
        highestOut = (highestOut < outKey) ? outKey : highestOut;

        out[i] = o;
    }

    if (n > 0)
        comp.gain = gains[n - 1];
    comp.outRMS.rmsLevel = outLevel;
    meter.highestOutLevel[band] = highestOut;
    meter.lowestGain[band] = lowestGain;
}

void FastSignalPath::processChannel (float* io, int numSamples,
                                     KTBBiquad& lowPass, KTBBiquad& highPass,
                                     KTBCompression* const (&compressors)[numBands],
                                     KTBEqualizer& equaliser,
                                     const BlockSettings& settings, BlockMeter& meter) noexcept
{
    if (numSamples <= 0)
        return;
    meter.any = true;

    float tFactor[numBands];
    for (int b = 0; b < numBands; ++b)
        tFactor[b] = (settings.bandDrive[b] + 0.01f) * -10.0f;
    const bool sixSections = equaliser.getNumFilters() == 6;

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = juce::jmin (chunkSize, numSamples - start);
        float* x = io + start;

        {
            KTBBiquad lp = lowPass, hp = highPass;
            for (int i = 0; i < n; ++i)
            {
                const float v = x[i];
                const float l = lp.processSingleSampleRaw (v);
                const float h = hp.processSingleSampleRaw (v);
                low[i] = l;
                high[i] = h;
                mid[i] = (v - l) - h;
            }
            lowPass = lp;
            highPass = hp;
        }

        // A band that is not heard still runs, on zeros.
        const float* bandIn[numBands] = { low, mid, high };
        for (int b = 0; b < numBands; ++b)
        {
            if (! settings.heard[b])
            {
                float* zeros = b == 0 ? low : (b == 1 ? mid : high);
                std::memset (zeros, 0, sizeof (float) * static_cast<size_t> (n));
            }
            runCompressor (*compressors[b], b, bandIn[b], bandOut[b], n, meter);
        }

        for (int b = 0; b < numBands; ++b)
            exactmath::saturate (bandOut[b], bandOut[b], n, tFactor[b], settings.bandDrive[b], settings.shape, settings.bandNorm[b]);

        for (int i = 0; i < n; ++i)
            x[i] = (bandOut[0][i] + bandOut[1][i]) + bandOut[2][i];

        if (settings.tape)
        {
            if (sixSections)
                runSixSections (equaliser, x, n);
            else
                for (int i = 0; i < n; ++i)
                    x[i] = equaliser.Run (x[i]);
        }

        for (int i = 0; i < n; ++i)
            x[i] = (settings.level * x[i]) * 2.0f;
    }
}
