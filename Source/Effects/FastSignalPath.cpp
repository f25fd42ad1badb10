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

// The smallest float not below -1e-8 and the largest not above 1e-8 (as
// doubles): a float compares with them as its widened value compares with the
// double bounds.
float smallestFloatNotBelow (double bound) noexcept
{
    auto f = static_cast<float> (bound);
    while (static_cast<double> (f) < bound)
        f = std::nextafter (f, __builtin_huge_valf());
    while (static_cast<double> (std::nextafter (f, -__builtin_huge_valf())) >= bound)
        f = std::nextafter (f, -__builtin_huge_valf());
    return f;
}

float largestFloatNotAbove (double bound) noexcept
{
    return -smallestFloatNotBelow (-bound);
}

// Four float lanes, one SSE register on every x86-64; every lane rounds as
// the scalar operation would.
typedef float Lanes __attribute__ ((vector_size (16)));
typedef int LaneMask __attribute__ ((vector_size (16)));

// Up to four second-order sections, one per lane, each with its own input.
struct SectionLanes
{
    Lanes b0 {}, b1 {}, b2 {}, a1 {}, a2 {}, x1 {}, x2 {}, y1 {}, y2 {};

    inline __attribute__ ((always_inline)) void load (int lane, const KTBBiquad& s) noexcept
    {
        b0[lane] = s.b0; b1[lane] = s.b1; b2[lane] = s.b2; a1[lane] = s.a1; a2[lane] = s.a2;
        x1[lane] = s.x1; x2[lane] = s.x2; y1[lane] = s.y1; y2[lane] = s.y2;
    }

    inline __attribute__ ((always_inline)) void store (int lane, KTBBiquad& s) const noexcept
    {
        s.x1 = x1[lane]; s.x2 = x2[lane]; s.y1 = y1[lane]; s.y2 = y2[lane];
    }

    // The sections' step, the terms summed left to right, with the snap to
    // zero compared in float.
    inline __attribute__ ((always_inline)) Lanes step (Lanes x, Lanes below, Lanes above) noexcept
    {
        Lanes y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        const LaneMask keep = (y < below) | (y > above);
        y = reinterpret_cast<Lanes> (reinterpret_cast<LaneMask> (y) & keep);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

inline __attribute__ ((always_inline)) Lanes splat (float v) noexcept
{
    return Lanes {} + v;
}

// The largest and the smallest metering key of n levels, after start, four
// lanes at a time (the keys are never NaN, so the order does not matter).
inline __attribute__ ((always_inline)) float highestKey (const float* v, int n, float start) noexcept
{
    const Lanes zero {}, infinity = splat (__builtin_huge_valf());
    Lanes highest = splat (start);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Lanes x;
        std::memcpy (&x, v + i, sizeof (x));
        const Lanes key = x >= zero ? x : infinity;
        highest = highest < key ? key : highest;
    }
    float result = start;
    for (int k = 0; k < 4; ++k)
        result = (result < highest[k]) ? highest[k] : result;
    for (; i < n; ++i)
    {
        const float key = FastSignalPath::meteringKey (v[i]);
        result = (result < key) ? key : result;
    }
    return result;
}

inline __attribute__ ((always_inline)) float lowestKey (const float* v, int n, float start) noexcept
{
    const Lanes zero {}, infinity = splat (__builtin_huge_valf());
    Lanes lowest = splat (start);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Lanes x;
        std::memcpy (&x, v + i, sizeof (x));
        const Lanes key = x >= zero ? x : infinity;
        lowest = key < lowest ? key : lowest;
    }
    float result = start;
    for (int k = 0; k < 4; ++k)
        result = (lowest[k] < result) ? lowest[k] : result;
    for (; i < n; ++i)
    {
        const float key = FastSignalPath::meteringKey (v[i]);
        result = (key < result) ? key : result;
    }
    return result;
}
} // namespace

const float FastSignalPath::flushBelow = smallestFloatNotBelow (-1.0e-8);
const float FastSignalPath::flushAbove = largestFloatNotAbove (1.0e-8);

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
template <int numLanes>
inline __attribute__ ((always_inline)) void FastSignalPath::runCompressors (KTBCompression* const (&comps)[numLanes], int n, BlockMeter& meter) noexcept
{
    // Each lane's serial chains run in the same loops as the other lanes', so
    // that the processor overlaps their latencies.
    float pre[numLanes], inCoefficient[numLanes], inFloor[numLanes], inLevel[numLanes], highestIn[numLanes];
    for (int l = 0; l < numLanes; ++l)
    {
        const auto& c = *comps[l];
        pre[l] = c.pre;
        inCoefficient[l] = c.inRMS.coefficient;
        inFloor[l] = c.inRMS.squareFloor;
        inLevel[l] = c.inRMS.rmsLevel;
        highestIn[l] = 0.0f;
    }

    // The detectors.
    for (int i = 0; i < n; ++i)
#pragma GCC unroll 8
        for (int l = 0; l < numLanes; ++l)
        {
            const float xin = (pre[l] * bandIn[l][i]) * 2.0f;
            const float square = xin * xin;
            inLevel[l] = inLevel[l] + inCoefficient[l] * (((inFloor[l] < square) ? square : inFloor[l]) / inLevel[l] - inLevel[l]);
            preGained[l][i] = xin;
            levels[l][i] = inLevel[l];
        }

    for (int l = 0; l < numLanes; ++l)
        highestIn[l] = highestKey (levels[l], n, highestIn[l]);

    // The gain computer's targets: no logarithm below the threshold level.
    const bool vectorised = exactmath::vectorPathActive();
    for (int l = 0; l < numLanes; ++l)
    {
        auto& c = *comps[l];
        const int band = l % numBands;
        c.inRMS.rmsLevel = inLevel[l];
        meter.highestInLevel[band] = (meter.highestInLevel[band] < highestIn[l]) ? highestIn[l] : meter.highestInLevel[band];

        const float thresholdLevel = thresholdLevelFor (band, c.treshold);
        const float* x = levels[l];
        float* target = targets[l];

        if (vectorised)
        {
            const exactmath::GainComputer computer { thresholdLevel, c.treshold, c.ratio, c.softKnee };
            if (exactmath::gainReductionTargets (x, target, redo, n, computer) > 0)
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
    float reduction[numLanes], attackStep[numLanes], releaseStep[numLanes];
    for (int l = 0; l < numLanes; ++l)
    {
        reduction[l] = comps[l]->reduction;
        attackStep[l] = comps[l]->attackStep;
        releaseStep[l] = comps[l]->releaseStep;
    }

    for (int i = 0; i < n; ++i)
#pragma GCC unroll 8
        for (int l = 0; l < numLanes; ++l)
        {
            const float target = targets[l][i];
            const float rising = reduction[l] + attackStep[l];
            const float limitedUp = (target < rising) ? target : rising;
            const float falling = reduction[l] - releaseStep[l];
            reduction[l] = (falling < limitedUp) ? limitedUp : falling;
            reductions[l][i] = reduction[l];
        }

    // The powers of ten, all at once.
    for (int l = 0; l < numLanes; ++l)
    {
        comps[l]->reduction = reduction[l];
        exactmath::gainsForReductions (reductions[l], gains[l], n);
    }

    // Gain, post gain and the output meters.
    float post[numLanes], outCoefficient[numLanes], outFloor[numLanes], outLevel[numLanes], highestOut[numLanes], lowestGain[numLanes];
    for (int l = 0; l < numLanes; ++l)
    {
        const auto& c = *comps[l];
        post[l] = c.post;
        outCoefficient[l] = c.outRMS.coefficient;
        outFloor[l] = c.outRMS.squareFloor;
        outLevel[l] = c.outRMS.rmsLevel;
        highestOut[l] = 0.0f;
        lowestGain[l] = __builtin_huge_valf();
    }

    for (int i = 0; i < n; ++i)
#pragma GCC unroll 8
        for (int l = 0; l < numLanes; ++l)
        {
            const float o = ((gains[l][i] * preGained[l][i]) * post[l]) * 2.0f;
            const float square = o * o;
            outLevel[l] = outLevel[l] + outCoefficient[l] * (((outFloor[l] < square) ? square : outFloor[l]) / outLevel[l] - outLevel[l]);
            levels[l][i] = outLevel[l];
            bandOut[l][i] = o;
        }

    for (int l = 0; l < numLanes; ++l)
    {
        highestOut[l] = highestKey (levels[l], n, highestOut[l]);
        lowestGain[l] = lowestKey (gains[l], n, lowestGain[l]);
    }

    for (int l = 0; l < numLanes; ++l)
    {
        auto& c = *comps[l];
        const int band = l % numBands;
        if (n > 0)
            c.gain = gains[l][n - 1];
        c.outRMS.rmsLevel = outLevel[l];
        meter.highestOutLevel[band] = (meter.highestOutLevel[band] < highestOut[l]) ? highestOut[l] : meter.highestOutLevel[band];
        meter.lowestGain[band] = (lowestGain[l] < meter.lowestGain[band]) ? lowestGain[l] : meter.lowestGain[band];
    }
}

template <int numChannels>
inline __attribute__ ((always_inline)) void FastSignalPath::processGroup (const Channel* channels, int numSamples, const BlockSettings& settings, BlockMeter& meter) noexcept
{
    constexpr int numLanes = numBands * numChannels;

    KTBCompression* comps[numLanes];
    for (int l = 0; l < numLanes; ++l)
        comps[l] = channels[l / numBands].compressors[l % numBands];

    float tFactor[numBands];
    for (int b = 0; b < numBands; ++b)
        tFactor[b] = (settings.bandDrive[b] + 0.01f) * -10.0f;

    // The tape list runs in lanes when it is the usual six sections.
    bool tapeInLanes = settings.tape;
    for (int ch = 0; ch < numChannels; ++ch)
        tapeInLanes = tapeInLanes && channels[ch].equaliser->getNumFilters() == 6;

    const Lanes below = splat (flushBelow), above = splat (flushAbove);

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = juce::jmin (chunkSize, numSamples - start);

        // The crossover: lanes 2 ch and 2 ch + 1 are channel ch's low- and
        // high-pass sections.
        {
            SectionLanes crossover;
            for (int ch = 0; ch < numChannels; ++ch)
            {
                crossover.load (2 * ch, *channels[ch].lowPass);
                crossover.load (2 * ch + 1, *channels[ch].highPass);
            }

            for (int i = 0; i < n; ++i)
            {
                Lanes x {};
                for (int ch = 0; ch < numChannels; ++ch)
                {
                    const float v = channels[ch].samples[start + i];
                    x[2 * ch] = v;
                    x[2 * ch + 1] = v;
                }

                const Lanes y = crossover.step (x, below, above);

                for (int ch = 0; ch < numChannels; ++ch)
                {
                    const float l = y[2 * ch], h = y[2 * ch + 1];
                    bandIn[3 * ch][i] = l;
                    bandIn[3 * ch + 1][i] = (x[2 * ch] - l) - h;
                    bandIn[3 * ch + 2][i] = h;
                }
            }

            for (int ch = 0; ch < numChannels; ++ch)
            {
                crossover.store (2 * ch, *channels[ch].lowPass);
                crossover.store (2 * ch + 1, *channels[ch].highPass);
            }
        }

        // A band that is not heard still runs, on zeros.
        for (int l = 0; l < numLanes; ++l)
            if (! settings.heard[l % numBands])
                std::memset (bandIn[l], 0, sizeof (float) * static_cast<size_t> (n));

        runCompressors<numLanes> (comps, n, meter);

        for (int l = 0; l < numLanes; ++l)
        {
            const int b = l % numBands;
            exactmath::saturate (bandOut[l], bandOut[l], n, tFactor[b], settings.bandDrive[b], settings.shape, settings.bandNorm[b]);
        }

        if (tapeInLanes)
        {
            // Six sections per channel, in lanes 0-3 of one set and 0-1 of a
            // second (its lanes 2 and 3 stay zero); both channels in the same
            // loop, with the band sum before and the level after.
            SectionLanes tapeLow[numChannels], tapeHigh[numChannels];
            for (int ch = 0; ch < numChannels; ++ch)
                for (int k = 0; k < 6; ++k)
                    (k < 4 ? tapeLow[ch] : tapeHigh[ch]).load (k & 3, channels[ch].equaliser->getFilter (k));

            for (int i = 0; i < n; ++i)
#pragma GCC unroll 2
                for (int ch = 0; ch < numChannels; ++ch)
                {
                    const float x = (bandOut[3 * ch][i] + bandOut[3 * ch + 1][i]) + bandOut[3 * ch + 2][i];
                    const Lanes xs = splat (x);
                    const Lanes y0 = tapeLow[ch].step (xs, below, above);
                    const Lanes y1 = tapeHigh[ch].step (xs, below, above);

                    float result = x;
                    result = (y0[0] - x) + result;
                    result = (y0[1] - x) + result;
                    result = (y0[2] - x) + result;
                    result = (y0[3] - x) + result;
                    result = (y1[0] - x) + result;
                    result = (y1[1] - x) + result;
                    channels[ch].samples[start + i] = (settings.level * result) * 2.0f;
                }

            for (int ch = 0; ch < numChannels; ++ch)
                for (int k = 0; k < 6; ++k)
                    (k < 4 ? tapeLow[ch] : tapeHigh[ch]).store (k & 3, channels[ch].equaliser->getFilter (k));
        }
        else
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                float* out = channels[ch].samples + start;
                KTBEqualizer* eq = settings.tape ? channels[ch].equaliser : nullptr;
                for (int i = 0; i < n; ++i)
                {
                    const float x = (bandOut[3 * ch][i] + bandOut[3 * ch + 1][i]) + bandOut[3 * ch + 2][i];
                    const float t = eq != nullptr ? eq->Run (x) : x;
                    out[i] = (settings.level * t) * 2.0f;
                }
            }
        }
    }
}

void FastSignalPath::processChannels (const Channel* channels, int numChannels, int numSamples,
                                      const BlockSettings& settings, BlockMeter& meter) noexcept
{
    if (numSamples <= 0 || numChannels <= 0)
        return;
    meter.any = true;

    const bool avx2 = exactmath::vectorPathActive();

    if (numChannels == 2)
        avx2 ? processTwoAvx2 (channels, numSamples, settings, meter) : processTwo (channels, numSamples, settings, meter);
    else
        avx2 ? processOneAvx2 (channels, numSamples, settings, meter) : processOne (channels, numSamples, settings, meter);
}

void FastSignalPath::processOne (const Channel* c, int n, const BlockSettings& s, BlockMeter& m) noexcept { processGroup<1> (c, n, s, m); }
void FastSignalPath::processTwo (const Channel* c, int n, const BlockSettings& s, BlockMeter& m) noexcept { processGroup<2> (c, n, s, m); }

#if defined(__x86_64__) || defined(__i386__)
__attribute__ ((target ("avx2,fma"))) void FastSignalPath::processOneAvx2 (const Channel* c, int n, const BlockSettings& s, BlockMeter& m) noexcept { processGroup<1> (c, n, s, m); }
__attribute__ ((target ("avx2,fma"))) void FastSignalPath::processTwoAvx2 (const Channel* c, int n, const BlockSettings& s, BlockMeter& m) noexcept { processGroup<2> (c, n, s, m); }
#else
void FastSignalPath::processOneAvx2 (const Channel* c, int n, const BlockSettings& s, BlockMeter& m) noexcept { processGroup<1> (c, n, s, m); }
void FastSignalPath::processTwoAvx2 (const Channel* c, int n, const BlockSettings& s, BlockMeter& m) noexcept { processGroup<2> (c, n, s, m); }
#endif
