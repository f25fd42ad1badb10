#include "FastSignalPath.h"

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

// The gain for a reduction, exactly as the compressor computes it.
float gainForReduction (float r) noexcept
{
    return static_cast<float> (std::pow (10.0, static_cast<double> ((((r / -2.0f + 1.0f) - 1.0f) * 80.0f) / 20.0f)));
}

// One band's saturation curve with the block's constants, remembering the
// last input so that a repeated input (silence, a held value) costs nothing.
struct Saturation
{
    Saturation (float bandDrive, float shapeAmount, float scaleAmount) noexcept
        : tFactor ((bandDrive + 0.01f) * -10.0f), drive (bandDrive), shape (shapeAmount), scale (scaleAmount)
    {
    }

    float operator() (float x) noexcept
    {
        if (x == lastX)
            return lastY;

        const float t = tFactor * x;
        const auto base = static_cast<float> (2.0 / (std::exp (static_cast<double> (t)) + 1.0) - 1.0);

        float bump = 0.0f;
        if (shape > 0.0f)
        {
            const float xPlusOne = x + 1.0f;
            const double square = static_cast<double> (xPlusOne) * static_cast<double> (xPlusOne);
            bump = static_cast<float> (std::exp (-5.0 * square) / 5.0 * static_cast<double> (shape) * static_cast<double> (drive));
        }

        lastX = x;
        lastY = base * scale + bump;
        return lastY;
    }

    float tFactor, drive, shape, scale;
    float lastX = __builtin_nanf (""), lastY = 0.0f;
};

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

    float inLevel = comp.inRMS.rmsLevel, outLevel = comp.outRMS.rmsLevel;
    float reduction = comp.reduction, gain = comp.gain;
    float highestIn = meter.highestInLevel[band], highestOut = meter.highestOutLevel[band], lowestGain = meter.lowestGain[band];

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
        const float r = (falling < limitedUp) ? limitedUp : falling;

        if (! (r == reduction))
            gain = gainForReduction (r);
        reduction = r;

        const float gainKey = meteringKey (gain);
        lowestGain = (gainKey < lowestGain) ? gainKey : lowestGain;

        const float o = ((gain * xin) * post) * 2.0f;
        const float outSquare = o * o;
        outLevel = outLevel + outCoefficient * (((outFloor < outSquare) ? outSquare : outFloor) / outLevel - outLevel);

        const float outKey = meteringKey (outLevel);
        highestOut = (highestOut < outKey) ? outKey : highestOut;

        out[i] = o;
    }

    comp.inRMS.rmsLevel = inLevel;
    comp.outRMS.rmsLevel = outLevel;
    comp.reduction = reduction;
    comp.gain = gain;
    meter.highestInLevel[band] = highestIn;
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

    Saturation saturation[numBands] = { { settings.bandDrive[0], settings.shape, settings.bandNorm[0] },
                                        { settings.bandDrive[1], settings.shape, settings.bandNorm[1] },
                                        { settings.bandDrive[2], settings.shape, settings.bandNorm[2] } };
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

        for (int i = 0; i < n; ++i)
            x[i] = (saturation[0] (bandOut[0][i]) + saturation[1] (bandOut[1][i])) + saturation[2] (bandOut[2][i]);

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
