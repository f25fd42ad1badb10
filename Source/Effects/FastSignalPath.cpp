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
void FastSignalPath::runCompressors (KTBCompression* const (&comps)[numBands], const float* const (&in)[numBands], int n, BlockMeter& meter) noexcept
{
    // The three bands' serial chains run in the same loops, so that the
    // processor overlaps their latencies.
    float pre[numBands], inCoefficient[numBands], inFloor[numBands], inLevel[numBands], highestIn[numBands];
    for (int b = 0; b < numBands; ++b)
    {
        const auto& c = *comps[b];
        pre[b] = c.pre;
        inCoefficient[b] = c.inRMS.coefficient;
        inFloor[b] = c.inRMS.squareFloor;
        inLevel[b] = c.inRMS.rmsLevel;
        highestIn[b] = meter.highestInLevel[b];
    }

    // The detectors.
    for (int i = 0; i < n; ++i)
        for (int b = 0; b < numBands; ++b)
        {
            const float xin = (pre[b] * in[b][i]) * 2.0f;
            const float square = xin * xin;
            inLevel[b] = inLevel[b] + inCoefficient[b] * (((inFloor[b] < square) ? square : inFloor[b]) / inLevel[b] - inLevel[b]);
            preGained[b][i] = xin;
            levels[b][i] = inLevel[b];
            const float key = meteringKey (inLevel[b]);
            highestIn[b] = (highestIn[b] < key) ? key : highestIn[b];
        }

    // The gain computer's targets: no logarithm below the threshold level.
    const bool vectorised = exactmath::vectorPathActive();
    for (int b = 0; b < numBands; ++b)
    {
        auto& c = *comps[b];
        c.inRMS.rmsLevel = inLevel[b];
        meter.highestInLevel[b] = highestIn[b];

        const float thresholdLevel = thresholdLevelFor (b, c.treshold);
        const float* x = levels[b];
        float* target = targets[b];

        if (vectorised)
        {
            const exactmath::GainComputer computer { thresholdLevel, c.treshold, c.ratio, c.softKnee };
            exactmath::gainReductionTargets (x, target, redo, n, computer);
            for (int i = 0; i < n; ++i)
                if (redo[i] != 0)
                    target[i] = c.getGainReduction (ktbLogLevel (x[i]));
        }
        else
        {
            for (int i = 0; i < n; ++i)
                target[i] = (0.0f <= x[i] && x[i] < thresholdLevel) ? 0.0f : c.getGainReduction (ktbLogLevel (x[i]));
        }
    }

    // The attack/release limit.
    float reduction[numBands], attackStep[numBands], releaseStep[numBands];
    for (int b = 0; b < numBands; ++b)
    {
        reduction[b] = comps[b]->reduction;
        attackStep[b] = comps[b]->attackStep;
        releaseStep[b] = comps[b]->releaseStep;
    }

    for (int i = 0; i < n; ++i)
        for (int b = 0; b < numBands; ++b)
        {
            const float target = targets[b][i];
            const float rising = reduction[b] + attackStep[b];
            const float limitedUp = (target < rising) ? target : rising;
            const float falling = reduction[b] - releaseStep[b];
            reduction[b] = (falling < limitedUp) ? limitedUp : falling;
            reductions[b][i] = reduction[b];
        }

    // The powers of ten, all at once.
    for (int b = 0; b < numBands; ++b)
    {
        comps[b]->reduction = reduction[b];
        exactmath::gainsForReductions (reductions[b], gains[b], n);
    }

    // Gain, post gain and the output meters.
    float post[numBands], outCoefficient[numBands], outFloor[numBands], outLevel[numBands], highestOut[numBands], lowestGain[numBands];
    for (int b = 0; b < numBands; ++b)
    {
        const auto& c = *comps[b];
        post[b] = c.post;
        outCoefficient[b] = c.outRMS.coefficient;
        outFloor[b] = c.outRMS.squareFloor;
        outLevel[b] = c.outRMS.rmsLevel;
        highestOut[b] = meter.highestOutLevel[b];
        lowestGain[b] = meter.lowestGain[b];
    }

    for (int i = 0; i < n; ++i)
        for (int b = 0; b < numBands; ++b)
        {
            const float gain = gains[b][i];
            const float gainKey = meteringKey (gain);
            lowestGain[b] = (gainKey < lowestGain[b]) ? gainKey : lowestGain[b];

            const float o = ((gain * preGained[b][i]) * post[b]) * 2.0f;
            const float square = o * o;
            outLevel[b] = outLevel[b] + outCoefficient[b] * (((outFloor[b] < square) ? square : outFloor[b]) / outLevel[b] - outLevel[b]);
            const float key = meteringKey (outLevel[b]);
            highestOut[b] = (highestOut[b] < key) ? key : highestOut[b];

            bandOut[b][i] = o;
        }

    for (int b = 0; b < numBands; ++b)
    {
        auto& c = *comps[b];
        if (n > 0)
            c.gain = gains[b][n - 1];
        c.outRMS.rmsLevel = outLevel[b];
        meter.highestOutLevel[b] = highestOut[b];
        meter.lowestGain[b] = lowestGain[b];
    }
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
        for (int b = 0; b < numBands; ++b)
            if (! settings.heard[b])
                std::memset (b == 0 ? low : (b == 1 ? mid : high), 0, sizeof (float) * static_cast<size_t> (n));

        const float* const bandIn[numBands] = { low, mid, high };
        runCompressors (compressors, bandIn, n, meter);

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
