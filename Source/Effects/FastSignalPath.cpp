#include "FastSignalPath.h"

#include "SignalPathForms.h"

#include <cmath>
#include <cstring>
#include <type_traits>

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

inline __attribute__ ((always_inline)) Lanes magnitude (Lanes v) noexcept
{
    return reinterpret_cast<Lanes> (reinterpret_cast<LaneMask> (v) & 0x7fffffff);
}

constexpr float largestFloat = KTBRMS::largestFloat;

// Inputs and section states up to this magnitude overflow nowhere in the
// crossover or the band split (every sum stays far below the largest float):
// only a chunk with a sample or a state beyond it, or a sample that is not
// finite, needs the guarded loop.
constexpr float crossoverSafeMagnitude = 1.0e30f;

// True when every sample is at most crossoverSafeMagnitude in magnitude (and
// none is NaN), compared on the bit patterns.
inline __attribute__ ((always_inline)) bool samplesWithinSafeMagnitude (const float* v, int n) noexcept
{
    std::uint32_t safe, worst = 0;
    const float bound = crossoverSafeMagnitude;
    std::memcpy (&safe, &bound, sizeof (safe));
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t u;
        std::memcpy (&u, v + i, sizeof (u));
        u &= 0x7fffffffu;
        worst = u > worst ? u : worst;
    }
    return worst <= safe;
}

// Up to four second-order sections, one per lane, each with its own input.
struct SectionLanes
{
    Lanes b0 {}, b1 {}, b2 {}, a1 {}, a2 {}, x1 {}, x2 {}, y1 {}, y2 {};

    inline __attribute__ ((always_inline)) void load (int lane, const KTBBiquad& s) noexcept
    {
        b0[lane] = s.b0;
        b1[lane] = s.b1;
        b2[lane] = s.b2;
        a1[lane] = s.a1;
        a2[lane] = s.a2;
        x1[lane] = s.x1;
        x2[lane] = s.x2;
        y1[lane] = s.y1;
        y2[lane] = s.y2;
    }

    // True when every state is at most bound in magnitude (and none is NaN).
    inline __attribute__ ((always_inline)) bool statesWithin (Lanes bound) const noexcept
    {
        const LaneMask within = (magnitude (x1) <= bound) & (magnitude (x2) <= bound) & (magnitude (y1) <= bound) & (magnitude (y2) <= bound);
        return (within[0] & within[1] & within[2] & within[3]) != 0;
    }

    inline __attribute__ ((always_inline)) void store (int lane, KTBBiquad& s) const noexcept
    {
        s.x1 = x1[lane];
        s.x2 = x2[lane];
        s.y1 = y1[lane];
        s.y2 = y2[lane];
    }

    // The sections' step, the terms summed left to right, with the snap to
    // zero (of NaN, and when guarded of infinity too) compared in float.
    template <bool guarded = true>
    inline __attribute__ ((always_inline)) Lanes step (Lanes x, Lanes below, Lanes above, Lanes largest) noexcept
    {
        Lanes y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        LaneMask keep = (y < below) | (y > above);
        if (guarded)
            keep &= magnitude (y) <= largest;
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

// The detector's levels over a chunk again, from its starting level, with the
// guard against overflow (see KTBRMS::nextLevel); returns the last. The
// detector loops run the cheaper unguarded step, which gives the same floats
// until the first overflow and a level that is not finite from then on.
float guardedLevels (float* levels, const float* x, int n, float level, float coefficient, float squareFloor) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        level = KTBRMS::nextLevel (level, coefficient, squareFloor, x[i]);
        levels[i] = level;
    }
    return level;
}

// The largest (or, with Lowest, the smallest) metering key of n levels and
// start, four lanes at a time (the keys are never NaN, so the order does not
// matter).
template <bool lowest>
inline __attribute__ ((always_inline)) float extremeKey (const float* v, int n, float start) noexcept
{
    const auto further = [] (auto candidate, auto current) { return lowest ? candidate < current : current < candidate; };
    const Lanes zero {}, infinity = splat (__builtin_huge_valf());
    Lanes extreme = splat (start);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Lanes x;
        std::memcpy (&x, v + i, sizeof (x));
        const Lanes key = x >= zero ? x : infinity;
        extreme = further (key, extreme) ? key : extreme;
    }
    float result = start;
    for (int k = 0; k < 4; ++k)
        result = further (extreme[k], result) ? extreme[k] : result;
    for (; i < n; ++i)
    {
        const float key = FastSignalPath::meteringKey (v[i]);
        result = further (key, result) ? key : result;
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

void FastSignalPath::BlockMeter::include (int band, float highestIn, float highestOut, float lowestGainSeen) noexcept
{
    any = true;
    highestInLevel[band] = (highestInLevel[band] < highestIn) ? highestIn : highestInLevel[band];
    highestOutLevel[band] = (highestOutLevel[band] < highestOut) ? highestOut : highestOutLevel[band];
    lowestGain[band] = (lowestGainSeen < lowestGain[band]) ? lowestGainSeen : lowestGain[band];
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
inline __attribute__ ((always_inline)) void FastSignalPath::runCompressors (KTBCompression* const (&comps)[numLanes], int n, BlockMeter& meter,
                                                                            const exactmath::VectorKernels& kernels, bool bandsWithinSafeMagnitude) noexcept
{
    // Each lane's serial chains run in the same loops as the other lanes', so
    // that the processor overlaps their latencies.
    KTBCompression::State state[numLanes];
    float pre[numLanes], inCoefficient[numLanes], inFloor[numLanes], inLevel[numLanes];
    for (int l = 0; l < numLanes; ++l)
    {
        const auto& c = *comps[l];
        state[l] = c.getState();
        pre[l] = c.getPre();
        const auto detector = c.getInRMS();
        inCoefficient[l] = detector.getCoefficient();
        inFloor[l] = detector.getSquareFloor();
        inLevel[l] = state[l].inLevel;
    }

    // The detectors. Band samples within the crossover's safe magnitude cannot
    // overflow the pre gain, so only other chunks pay for its guard.
    const auto detect = [&](auto guardedTag) __attribute__ ((always_inline))
    {
        constexpr bool guarded = decltype (guardedTag)::value;
        for (int i = 0; i < n; ++i)
#pragma GCC unroll 8
            for (int l = 0; l < numLanes; ++l)
            {
                const float xin = guarded ? KTBCompression::preGained (pre[l], bandIn[l][i]) : (pre[l] * bandIn[l][i]) * 2.0f;
                inLevel[l] = KTBRMS::unguardedLevel (inLevel[l], inCoefficient[l], inFloor[l], xin);
                preGained[l][i] = xin;
                levels[l][i] = inLevel[l];
            }
    };

    if (bandsWithinSafeMagnitude)
        detect (std::false_type {});
    else
        detect (std::true_type {});

    for (int l = 0; l < numLanes; ++l)
        if (! __builtin_isfinite (inLevel[l]))
            inLevel[l] = guardedLevels (levels[l], preGained[l], n, state[l].inLevel, inCoefficient[l], inFloor[l]);

    float highestIn[numLanes];
    for (int l = 0; l < numLanes; ++l)
    {
        highestIn[l] = extremeKey<false> (levels[l], n, 0.0f);
        state[l].inLevel = inLevel[l];
    }

    // The gain computer's targets: no logarithm below the threshold level.
    for (int l = 0; l < numLanes; ++l)
    {
        const auto& c = *comps[l];
        const float thresholdLevel = thresholdLevelFor (l % numBands, c.getTreshold());
        const float* x = levels[l];
        float* target = targets[l];

        const exactmath::GainComputer computer { thresholdLevel, c.getTreshold(), c.getRatio(), c.isSoftKnee() };
        if (kernels.targets (x, target, redo, n, computer) > 0)
            for (int i = 0; i < n; ++i)
                if (redo[i] != 0)
                    target[i] = c.getGainReduction (ktbLogLevel (x[i]));
    }

    // The attack/release limit.
    float reduction[numLanes], attackStep[numLanes], releaseStep[numLanes];
    for (int l = 0; l < numLanes; ++l)
    {
        reduction[l] = state[l].reduction;
        attackStep[l] = comps[l]->getAttackStep();
        releaseStep[l] = comps[l]->getReleaseStep();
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
        state[l].reduction = reduction[l];
        kernels.gains (reductions[l], gains[l], n);
    }

    // Gain, post gain and the output meters.
    float post[numLanes], outCoefficient[numLanes], outFloor[numLanes], outLevel[numLanes];
    for (int l = 0; l < numLanes; ++l)
    {
        const auto& c = *comps[l];
        post[l] = c.getPost();
        const auto detector = c.getOutRMS();
        outCoefficient[l] = detector.getCoefficient();
        outFloor[l] = detector.getSquareFloor();
        outLevel[l] = state[l].outLevel;
    }

    for (int i = 0; i < n; ++i)
#pragma GCC unroll 8
        for (int l = 0; l < numLanes; ++l)
        {
            const float o = ((gains[l][i] * preGained[l][i]) * post[l]) * 2.0f;
            outLevel[l] = KTBRMS::unguardedLevel (outLevel[l], outCoefficient[l], outFloor[l], o);
            levels[l][i] = outLevel[l];
            bandOut[l][i] = o;
        }

    for (int l = 0; l < numLanes; ++l)
        if (! __builtin_isfinite (outLevel[l]))
            outLevel[l] = guardedLevels (levels[l], bandOut[l], n, state[l].outLevel, outCoefficient[l], outFloor[l]);

    for (int l = 0; l < numLanes; ++l)
    {
        const float highestOut = extremeKey<false> (levels[l], n, 0.0f);
        const float lowestGain = extremeKey<true> (gains[l], n, __builtin_huge_valf());
        if (n > 0)
            state[l].gain = gains[l][n - 1];
        state[l].outLevel = outLevel[l];
        comps[l]->setState (state[l]);
        meter.include (l % numBands, highestIn[l], highestOut, lowestGain);
    }
}

template <int numChannels>
inline __attribute__ ((always_inline)) void FastSignalPath::processGroup (const Channel* channels, int numSamples, const BlockSettings& settings, BlockMeter& meter,
                                                                          const exactmath::VectorKernels& kernels) noexcept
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

    const Lanes below = splat (flushBelow), above = splat (flushAbove), largest = splat (largestFloat);

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = juce::jmin (chunkSize, numSamples - start);
        bool bandsWithinSafeMagnitude = false;

        // The crossover: lanes 2 ch and 2 ch + 1 are channel ch's low- and
        // high-pass sections.
        {
            SectionLanes crossover;
            for (int ch = 0; ch < numChannels; ++ch)
            {
                crossover.load (2 * ch, *channels[ch].lowPass);
                crossover.load (2 * ch + 1, *channels[ch].highPass);
            }

            const auto split = [&](auto guardedTag) __attribute__ ((always_inline))
            {
                constexpr bool guarded = decltype (guardedTag)::value;
                for (int i = 0; i < n; ++i)
                {
                    Lanes x {};
                    for (int ch = 0; ch < numChannels; ++ch)
                    {
                        // A sample that is not finite (a host's or a previous
                        // plug-in's fault) enters as silence.
                        const float v = channels[ch].samples[start + i];
                        const float entering = (! guarded || __builtin_isfinite (v)) ? v : 0.0f;
                        x[2 * ch] = entering;
                        x[2 * ch + 1] = entering;
                    }

                    const Lanes y = crossover.template step<guarded> (x, below, above, largest);

                    for (int ch = 0; ch < numChannels; ++ch)
                    {
                        const float l = y[2 * ch], h = y[2 * ch + 1];
                        bandIn[3 * ch][i] = l;
                        bandIn[3 * ch + 1][i] = guarded ? KTBRMS::stoppedAtLargestFloat ((x[2 * ch] - l) - h) : (x[2 * ch] - l) - h;
                        bandIn[3 * ch + 2][i] = h;
                    }
                }
            };

            bool safe = crossover.statesWithin (splat (crossoverSafeMagnitude));
            for (int ch = 0; ch < numChannels; ++ch)
                safe = safe && samplesWithinSafeMagnitude (channels[ch].samples + start, n);

            if (safe)
                split (std::false_type {});
            else
                split (std::true_type {});
            bandsWithinSafeMagnitude = safe;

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

        runCompressors<numLanes> (comps, n, meter, kernels, bandsWithinSafeMagnitude);

        for (int l = 0; l < numLanes; ++l)
        {
            const int b = l % numBands;
            kernels.saturate (bandOut[l], bandOut[l], n, tFactor[b], settings.bandDrive[b], settings.shape, settings.bandNorm[b]);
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
                    const Lanes y0 = tapeLow[ch].step (xs, below, above, largest);
                    const Lanes y1 = tapeHigh[ch].step (xs, below, above, largest);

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

    const auto& form = signalpathforms::active();
    const ChunkLoop loop = numChannels == 2 ? form.loops->two : form.loops->one;
    (this->*loop) (channels, numSamples, settings, meter, *form.kernels);
}

void FastSignalPath::processOne (const Channel* c, int n, const BlockSettings& s, BlockMeter& m, const exactmath::VectorKernels& k) noexcept { processGroup<1> (c, n, s, m, k); }
void FastSignalPath::processTwo (const Channel* c, int n, const BlockSettings& s, BlockMeter& m, const exactmath::VectorKernels& k) noexcept { processGroup<2> (c, n, s, m, k); }

#if defined(__x86_64__) || defined(__i386__)
 #define OMBRIVOX_VEX __attribute__ ((target ("avx2,fma")))
#else
 #define OMBRIVOX_VEX
#endif

OMBRIVOX_VEX void FastSignalPath::processOneVex (const Channel* c, int n, const BlockSettings& s, BlockMeter& m, const exactmath::VectorKernels& k) noexcept
{
    processGroup<1> (c, n, s, m, k);
}
OMBRIVOX_VEX void FastSignalPath::processTwoVex (const Channel* c, int n, const BlockSettings& s, BlockMeter& m, const exactmath::VectorKernels& k) noexcept { processGroup<2> (c, n, s, m, k); }

const FastSignalPath::ChunkLoops FastSignalPath::plainLoops { &FastSignalPath::processOne, &FastSignalPath::processTwo };
const FastSignalPath::ChunkLoops FastSignalPath::vexLoops { &FastSignalPath::processOneVex, &FastSignalPath::processTwoVex };
