#include "ExactVectorMath.h"

#include "ExactVectorMathWide.h"

#include "KTBLogLevel.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
 #define OMBRIVOX_HAS_X86_VECTOR_PATH 1
#else
 #define OMBRIVOX_HAS_X86_VECTOR_PATH 0
#endif

namespace exactmath
{
namespace
{
std::atomic<bool> vectorAllowed { true };
std::atomic<bool> wideAllowed { true };

// Asked once, when the library loads, so that the audio thread never meets a
// guarded first-use initialisation.
bool detectAvx2() noexcept
{
#if OMBRIVOX_HAS_X86_VECTOR_PATH
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}

const bool hasAvx2 = detectAvx2();

bool processorHasAvx2() noexcept
{
    return hasAvx2;
}
} // namespace

float gainForReduction (float r) noexcept
{
    return static_cast<float> (std::pow (10.0, static_cast<double> ((((r / -2.0f + 1.0f) - 1.0f) * 80.0f) / 20.0f)));
}

float saturation (float x, float tFactor, float drive, float shape, float scale) noexcept
{
    const float t = tFactor * x;
    const auto base = static_cast<float> (2.0 / (std::exp (static_cast<double> (t)) + 1.0) - 1.0);

    float bump = 0.0f;
    if (shape > 0.0f)
    {
        const float xPlusOne = x + 1.0f;
        const double square = static_cast<double> (xPlusOne) * static_cast<double> (xPlusOne);
        bump = static_cast<float> (std::exp (-5.0 * square) / 5.0 * static_cast<double> (shape) * static_cast<double> (drive));
    }

    return base * scale + bump;
}

float sinusoid (float x) noexcept
{
    if (x <= 0.0f)
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;
    return static_cast<float> (std::sin (static_cast<double> (x - 0.5f) * 3.141592653589793) * 0.5 + 0.5);
}

bool vectorPathActive() noexcept
{
    return processorHasAvx2() && vectorAllowed.load (std::memory_order_relaxed);
}

void allowVectorPath (bool allowed) noexcept
{
    vectorAllowed.store (allowed, std::memory_order_relaxed);
}

bool wideVectorPathActive() noexcept
{
    return vectorPathActive() && wide::available() && wideAllowed.load (std::memory_order_relaxed);
}

void allowWideVectorPath (bool allowed) noexcept
{
    wideAllowed.store (allowed, std::memory_order_relaxed);
}

//==============================================================================
#if OMBRIVOX_HAS_X86_VECTOR_PATH
namespace
{
#define OMBRIVOX_AVX2 __attribute__ ((target ("avx2,fma")))

// Relative half-width of the interval around the vectorised exponential. The
// kernel below is accurate to better than 2^-47; the margin keeps the proof
// independent of that detail, and
// still leaves only about one lane in 2^16 to the standard library.
constexpr double errorBound = bounds::kernel; // 2^-40

// The vectorised exponential covers inputs from -708 to 709, where the result
// and the scaling by 2^n stay normal doubles.
constexpr double lowestExpInput = bounds::lowestExpInput;
constexpr double highestExpInput = bounds::highestExpInput;

// exp (x) for |x| up to about 709: x = n ln2 + r with |r| <= ln2 / 2 (Cody and
// Waite's two-part ln2, whose high part times n is exact), the Taylor series
// of e^r to the 11th power (truncation below 7e-15, under 2^-47), then 2^n
// from the exponent bits.
OMBRIVOX_AVX2 inline __m256d expKernel (__m256d x) noexcept
{
    const __m256d log2e = _mm256_set1_pd (1.4426950408889634);
    const __m256d shifter = _mm256_set1_pd (6755399441055744.0); // 1.5 * 2^52: rounds to an integer
    const __m256d ln2Hi = _mm256_set1_pd (6.93147180369123816490e-01);
    const __m256d ln2Lo = _mm256_set1_pd (1.90821492927058770002e-10);

    const __m256d shifted = _mm256_fmadd_pd (x, log2e, shifter);
    const __m256d n = _mm256_sub_pd (shifted, shifter);
    __m256d r = _mm256_fnmadd_pd (n, ln2Hi, x);
    r = _mm256_fnmadd_pd (n, ln2Lo, r);

    // Estrin's scheme: the same polynomial with a dependency chain of four
    // multiply-adds instead of eleven.
    const __m256d r2 = _mm256_mul_pd (r, r);
    const __m256d r4 = _mm256_mul_pd (r2, r2);
    const __m256d r8 = _mm256_mul_pd (r4, r4);
    const __m256d p01 = _mm256_fmadd_pd (r, _mm256_set1_pd (1.0), _mm256_set1_pd (1.0));
    const __m256d p23 = _mm256_fmadd_pd (r, _mm256_set1_pd (1.0 / 6.0), _mm256_set1_pd (0.5));
    const __m256d p45 = _mm256_fmadd_pd (r, _mm256_set1_pd (1.0 / 120.0), _mm256_set1_pd (1.0 / 24.0));
    const __m256d p67 = _mm256_fmadd_pd (r, _mm256_set1_pd (1.0 / 5040.0), _mm256_set1_pd (1.0 / 720.0));
    const __m256d p89 = _mm256_fmadd_pd (r, _mm256_set1_pd (1.0 / 362880.0), _mm256_set1_pd (1.0 / 40320.0));
    const __m256d p1011 = _mm256_fmadd_pd (r, _mm256_set1_pd (1.0 / 39916800.0), _mm256_set1_pd (1.0 / 3628800.0));
    const __m256d q0 = _mm256_fmadd_pd (p23, r2, p01);
    const __m256d q1 = _mm256_fmadd_pd (p67, r2, p45);
    const __m256d q2 = _mm256_fmadd_pd (p1011, r2, p89);
    const __m256d p = _mm256_fmadd_pd (q2, r8, _mm256_fmadd_pd (q1, r4, q0));

    const __m256i exponent = _mm256_sub_epi64 (_mm256_castpd_si256 (shifted), _mm256_castpd_si256 (shifter));
    const __m256i scaleBits = _mm256_slli_epi64 (_mm256_add_epi64 (exponent, _mm256_set1_epi64x (1023)), 52);
    return _mm256_mul_pd (p, _mm256_castsi256_pd (scaleBits));
}

// Lanes whose input the kernel covers (false for NaN).
OMBRIVOX_AVX2 inline __m256d expDomain (__m256d x) noexcept
{
    return _mm256_and_pd (_mm256_cmp_pd (x, _mm256_set1_pd (lowestExpInput), _CMP_GE_OQ),
                          _mm256_cmp_pd (x, _mm256_set1_pd (highestExpInput), _CMP_LE_OQ));
}

// ln (x) for positive normal doubles: x = m 2^e with m in [sqrt 1/2, sqrt 2),
// ln m = 2 atanh (s) with s = (m - 1) / (m + 1), |s| <= 0.172, by its series
// to s^17 (truncation below 2e-15 of ln m, under 2^-48), plus e ln2 in two
// parts.
OMBRIVOX_AVX2 inline __m256d logKernel (__m256d x) noexcept
{
    const __m256i bits = _mm256_castpd_si256 (x);
    const __m256i mantissaMask = _mm256_set1_epi64x (0x000fffffffffffffll);
    const __m256i oneBits = _mm256_set1_epi64x (0x3ff0000000000000ll);
    __m256d m = _mm256_castsi256_pd (_mm256_or_si256 (_mm256_and_si256 (bits, mantissaMask), oneBits));

    // The biased exponent as a double, by the 2^52 trick.
    const __m256i biased = _mm256_srli_epi64 (bits, 52);
    const __m256d twoTo52 = _mm256_set1_pd (4503599627370496.0);
    __m256d e = _mm256_sub_pd (_mm256_castsi256_pd (_mm256_or_si256 (biased, _mm256_castpd_si256 (twoTo52))), twoTo52);
    e = _mm256_sub_pd (e, _mm256_set1_pd (1023.0));

    const __m256d large = _mm256_cmp_pd (m, _mm256_set1_pd (1.4142135623730951), _CMP_GT_OQ);
    m = _mm256_blendv_pd (m, _mm256_mul_pd (m, _mm256_set1_pd (0.5)), large);
    e = _mm256_add_pd (e, _mm256_and_pd (large, _mm256_set1_pd (1.0)));

    const __m256d one = _mm256_set1_pd (1.0);
    const __m256d s = _mm256_div_pd (_mm256_sub_pd (m, one), _mm256_add_pd (m, one));
    const __m256d z = _mm256_mul_pd (s, s);

    // Estrin's scheme for z (2/3 + 2/5 z + ... + 2/17 z^6).
    const __m256d z2 = _mm256_mul_pd (z, z);
    const __m256d z4 = _mm256_mul_pd (z2, z2);
    const __m256d a0 = _mm256_fmadd_pd (z, _mm256_set1_pd (2.0 / 5.0), _mm256_set1_pd (2.0 / 3.0));
    const __m256d a1 = _mm256_fmadd_pd (z, _mm256_set1_pd (2.0 / 9.0), _mm256_set1_pd (2.0 / 7.0));
    const __m256d a2 = _mm256_fmadd_pd (z, _mm256_set1_pd (2.0 / 13.0), _mm256_set1_pd (2.0 / 11.0));
    const __m256d a3 = _mm256_fmadd_pd (z, _mm256_set1_pd (2.0 / 17.0), _mm256_set1_pd (2.0 / 15.0));
    const __m256d p = _mm256_mul_pd (_mm256_fmadd_pd (_mm256_fmadd_pd (a3, z2, a2), z4, _mm256_fmadd_pd (a1, z2, a0)), z);
    // 2 s + 2 s (z p'), keeping the leading term exact.
    const __m256d twoS = _mm256_add_pd (s, s);
    const __m256d lnM = _mm256_fmadd_pd (s, p, twoS);

    const __m256d ln2Hi = _mm256_set1_pd (6.93147180369123816490e-01);
    const __m256d ln2Lo = _mm256_set1_pd (1.90821492927058770002e-10);
    return _mm256_fmadd_pd (e, ln2Hi, _mm256_fmadd_pd (e, ln2Lo, lnM));
}

// sin (y) for |y| <= 1.6 by its Taylor series to y^17 (truncation below
// 3e-14 of sin y, under 2^-45).
OMBRIVOX_AVX2 inline __m256d sinKernel (__m256d y) noexcept
{
    // Estrin's scheme for 1 - z/3! + z^2/5! - ... + z^8/17!.
    const __m256d z = _mm256_mul_pd (y, y);
    const __m256d z2 = _mm256_mul_pd (z, z);
    const __m256d z4 = _mm256_mul_pd (z2, z2);
    const __m256d z8 = _mm256_mul_pd (z4, z4);
    const __m256d a0 = _mm256_fmadd_pd (z, _mm256_set1_pd (-1.0 / 6.0), _mm256_set1_pd (1.0));
    const __m256d a1 = _mm256_fmadd_pd (z, _mm256_set1_pd (-1.0 / 5040.0), _mm256_set1_pd (1.0 / 120.0));
    const __m256d a2 = _mm256_fmadd_pd (z, _mm256_set1_pd (-1.0 / 39916800.0), _mm256_set1_pd (1.0 / 362880.0));
    const __m256d a3 = _mm256_fmadd_pd (z, _mm256_set1_pd (-1.0 / 1307674368000.0), _mm256_set1_pd (1.0 / 6227020800.0));
    const __m256d b0 = _mm256_fmadd_pd (a1, z2, a0);
    const __m256d b1 = _mm256_fmadd_pd (a3, z2, a2);
    const __m256d p = _mm256_fmadd_pd (_mm256_set1_pd (1.0 / 355687428096000.0), z8, _mm256_fmadd_pd (b1, z4, b0));
    return _mm256_mul_pd (y, p);
}

// The narrowed ends of [v - |v| bound, v + |v| bound].
OMBRIVOX_AVX2 inline void narrowedEnds (__m256d v, __m128& low, __m128& high) noexcept
{
    const __m256d width = _mm256_mul_pd (_mm256_andnot_pd (_mm256_set1_pd (-0.0), v), _mm256_set1_pd (errorBound));
    low = _mm256_cvtpd_ps (_mm256_sub_pd (v, width));
    high = _mm256_cvtpd_ps (_mm256_add_pd (v, width));
}

// The log level of four floats; ok marks the lanes proved exact.
OMBRIVOX_AVX2 inline __m128 logLevelLanes (__m128 x, __m128& ok) noexcept
{
    const __m256d xd = _mm256_cvtps_pd (x);
    __m128 low, high;
    narrowedEnds (logKernel (xd), low, high);

    const __m128 positiveFinite = _mm_and_ps (_mm_cmpgt_ps (x, _mm_setzero_ps()), _mm_cmple_ps (x, _mm_set1_ps (3.40282347e38f)));
    ok = _mm_and_ps (positiveFinite, _mm_cmpeq_ps (low, high));

    const __m128 v = _mm_add_ps (_mm_mul_ps (low, _mm_set1_ps (0.25f)), _mm_set1_ps (1.0f));
    return _mm_max_ps (_mm_min_ps (v, _mm_set1_ps (1.0f)), _mm_setzero_ps());
}

// The soft knee's S-curve of four floats; ok marks the lanes proved exact.
OMBRIVOX_AVX2 inline __m128 sinusoidLanes (__m128 x, __m128& ok) noexcept
{
    const __m128 atOrBelowZero = _mm_cmple_ps (x, _mm_setzero_ps());
    const __m128 atOrAboveOne = _mm_cmpge_ps (x, _mm_set1_ps (1.0f));

    const __m256d y = _mm256_mul_pd (_mm256_cvtps_pd (_mm_sub_ps (x, _mm_set1_ps (0.5f))), _mm256_set1_pd (3.141592653589793));
    const __m256d s = sinKernel (y);
    const __m256d width = _mm256_mul_pd (_mm256_andnot_pd (_mm256_set1_pd (-0.0), s), _mm256_set1_pd (errorBound));
    const __m256d half = _mm256_set1_pd (0.5);
    const __m128 low = _mm256_cvtpd_ps (_mm256_add_pd (_mm256_mul_pd (_mm256_sub_pd (s, width), half), half));
    const __m128 high = _mm256_cvtpd_ps (_mm256_add_pd (_mm256_mul_pd (_mm256_add_pd (s, width), half), half));

    // Between 0 and 1, x - 0.5 lies in [-0.5, 0.5) and y within the kernel's
    // range; a NaN fails the comparison of the ends.
    ok = _mm_or_ps (_mm_or_ps (atOrBelowZero, atOrAboveOne), _mm_cmpeq_ps (low, high));
    const __m128 curve = _mm_or_ps (_mm_and_ps (atOrAboveOne, _mm_set1_ps (1.0f)),
                                    _mm_andnot_ps (_mm_or_ps (atOrBelowZero, atOrAboveOne), low));
    return curve;
}

OMBRIVOX_AVX2 void logLevelsAvx2 (const float* x, float* levels, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128 ok;
        const __m128 v = logLevelLanes (_mm_loadu_ps (x + i), ok);
        alignas (16) float out[4];
        _mm_store_ps (out, v);
        const int okBits = _mm_movemask_ps (ok);
        for (int k = 0; k < 4; ++k)
            levels[i + k] = (okBits & (1 << k)) != 0 ? out[k] : ktbLogLevel (x[i + k]);
    }
    for (; i < n; ++i)
        levels[i] = ktbLogLevel (x[i]);
}

OMBRIVOX_AVX2 void sinusoidsAvx2 (const float* x, float* curve, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128 ok;
        const __m128 v = sinusoidLanes (_mm_loadu_ps (x + i), ok);
        alignas (16) float out[4];
        _mm_store_ps (out, v);
        const int okBits = _mm_movemask_ps (ok);
        for (int k = 0; k < 4; ++k)
            curve[i + k] = (okBits & (1 << k)) != 0 ? out[k] : sinusoid (x[i + k]);
    }
    for (; i < n; ++i)
        curve[i] = sinusoid (x[i]);
}

// The long per-lane chains (logarithm, then sine) run in separate passes over
// a stretch of samples: each pass's iterations are independent and short, so
// the processor keeps many of them in flight.
constexpr int passLength = 256;

OMBRIVOX_AVX2 int targetsStretch (const float* levels, float* targets, unsigned char* redo, int n, const GainComputer& gc) noexcept
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 thresholdLevel = _mm_set1_ps (gc.thresholdLevel);
    const __m128 threshold = _mm_set1_ps (gc.threshold);
    const __m128 ratio = _mm_set1_ps (gc.ratio);
    const bool kneeOff = gc.threshold > 0.99f; // the soft knee gives 0 everywhere there
    const __m128 oneMinusThreshold = _mm_set1_ps (1.0f - gc.threshold);
    const __m128 inverseSpan = _mm_set1_ps (1.0f / (1.0f - gc.threshold));

    alignas (16) float logLevel[passLength];
    int okBits[passLength / 4];
    const int groups = n / 4;
    int redone = 0;

    // Pass 1: below the threshold level, or the log level.
    for (int g = 0; g < groups; ++g)
    {
        const __m128 x = _mm_loadu_ps (levels + 4 * g);
        const __m128 below = _mm_and_ps (_mm_cmpge_ps (x, zero), _mm_cmplt_ps (x, thresholdLevel));
        const int belowBits = _mm_movemask_ps (below);

        if (belowBits == 0xf)
        {
            okBits[g] = 0xf | (0xf << 4);
            _mm_store_ps (logLevel + 4 * g, zero);
            continue;
        }

        __m128 logOk;
        _mm_store_ps (logLevel + 4 * g, logLevelLanes (x, logOk));
        okBits[g] = _mm_movemask_ps (logOk) | (belowBits << 4);
    }

    // Pass 2: the static curve.
    for (int g = 0; g < groups; ++g)
    {
        const int belowBits = okBits[g] >> 4;
        __m128 target = zero;
        int ok = 0xf;

        if (belowBits != 0xf)
        {
            const __m128 level = _mm_load_ps (logLevel + 4 * g);
            const __m128 underThreshold = _mm_cmplt_ps (level, threshold);

            __m128 curveOk = _mm_castsi128_ps (_mm_set1_epi32 (-1));
            __m128 reduction;
            if (gc.softKnee)
            {
                if (kneeOff)
                    reduction = zero;
                else
                {
                    const __m128 u = _mm_mul_ps (_mm_sub_ps (level, threshold), inverseSpan);
                    const __m128 curve = sinusoidLanes (u, curveOk);
                    reduction = _mm_mul_ps (_mm_mul_ps (curve, oneMinusThreshold), ratio);
                }
            }
            else
                reduction = _mm_mul_ps (_mm_max_ps (_mm_sub_ps (level, threshold), zero), ratio);

            const int underBits = _mm_movemask_ps (underThreshold);
            target = _mm_andnot_ps (underThreshold, reduction);
            ok = (okBits[g] & 0xf & (underBits | _mm_movemask_ps (curveOk))) | belowBits;

            // Lanes below the threshold level are 0 whatever the pass gave.
            const __m128 belowMask = _mm_castsi128_ps (_mm_set_epi32 ((belowBits & 8) ? -1 : 0, (belowBits & 4) ? -1 : 0,
                                                                      (belowBits & 2) ? -1 : 0, (belowBits & 1) ? -1 : 0));
            target = _mm_andnot_ps (belowMask, target);
        }

        _mm_storeu_ps (targets + 4 * g, target);
        for (int k = 0; k < 4; ++k)
            redo[4 * g + k] = (ok & (1 << k)) != 0 ? 0 : 1;
        redone += 4 - __builtin_popcount (static_cast<unsigned> (ok));
    }

    for (int i = 4 * groups; i < n; ++i)
    {
        const bool isBelow = levels[i] >= 0.0f && levels[i] < gc.thresholdLevel;
        targets[i] = 0.0f;
        redo[i] = isBelow ? 0 : 1;
        redone += isBelow ? 0 : 1;
    }

    return redone;
}

OMBRIVOX_AVX2 int targetsAvx2 (const float* levels, float* targets, unsigned char* redo, int n, const GainComputer& gc) noexcept
{
    int redone = 0;
    for (int start = 0; start < n; start += passLength)
        redone += targetsStretch (levels + start, targets + start, redo + start, std::min (passLength, n - start), gc);
    return redone;
}

OMBRIVOX_AVX2 void gainsAvx2 (const float* reductions, float* gains, int n) noexcept
{
    const __m128 minusTwo = _mm_set1_ps (-2.0f), one = _mm_set1_ps (1.0f), eighty = _mm_set1_ps (80.0f), twenty = _mm_set1_ps (20.0f);
    const __m256d ln10 = _mm256_set1_pd (2.302585092994046);
    const __m256d below = _mm256_set1_pd (1.0 - errorBound), above = _mm256_set1_pd (1.0 + errorBound);

    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 r = _mm_loadu_ps (reductions + i);
        const __m128 a = _mm_div_ps (_mm_mul_ps (_mm_sub_ps (_mm_add_ps (_mm_div_ps (r, minusTwo), one), one), eighty), twenty);
        const __m256d y = _mm256_mul_pd (_mm256_cvtps_pd (a), ln10);
        const __m256d e = expKernel (y);

        const __m128 low = _mm256_cvtpd_ps (_mm256_mul_pd (e, below));
        const __m128 high = _mm256_cvtpd_ps (_mm256_mul_pd (e, above));
        // |a| <= 300 keeps a ln 10 well inside the kernel's range.
        const __m128 inRange = _mm_cmple_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), a), _mm_set1_ps (300.0f));
        const __m128 ok = _mm_and_ps (inRange, _mm_cmpeq_ps (low, high));

        alignas (16) float inputs[4];
        _mm_store_ps (inputs, r);
        _mm_storeu_ps (gains + i, low);

        const int okBits = _mm_movemask_ps (ok);
        if (okBits != 0xf)
            for (int k = 0; k < 4; ++k)
                if ((okBits & (1 << k)) == 0)
                    gains[i + k] = gainForReduction (inputs[k]);
    }

    for (; i < n; ++i)
        gains[i] = gainForReduction (reductions[i]);
}

// Both steps below evaluate the straightforward double arithmetic once, at
// the vectorised exponential, and widen the result by a bound on everything
// that separates it from the straightforward result at the standard
// library's exponential: the exponential's own interval carried through the
// step, plus the roundings of the step's few double operations (each below
// 2^-52 of its result, far inside the margin).

// 2 / (e + 1) - 1 moves by at most half of e's relative change (its slope,
// 2e / (e + 1)^2 relative to e, is at most 1/2), and the roundings add a few
// times 2^-53: the result lies within 2^-40 of the value computed here.
constexpr double baseWidth = bounds::base; // 2^-40

// e / 5 * shape * drive changes by e's relative change plus three roundings:
// within 2^-39 of the value computed here, relatively.
constexpr double bumpRelativeWidth = bounds::bumpRelative; // 2^-39

OMBRIVOX_AVX2 inline void baseEnds (__m256d e, __m128& low, __m128& high) noexcept
{
    const __m256d one = _mm256_set1_pd (1.0), two = _mm256_set1_pd (2.0), width = _mm256_set1_pd (baseWidth);
    const __m256d base = _mm256_sub_pd (_mm256_div_pd (two, _mm256_add_pd (e, one)), one);
    low = _mm256_cvtpd_ps (_mm256_sub_pd (base, width));
    high = _mm256_cvtpd_ps (_mm256_add_pd (base, width));
}

OMBRIVOX_AVX2 inline void bumpEnds (__m256d e, __m256d shape, __m256d drive, __m128& low, __m128& high) noexcept
{
    const __m256d bump = _mm256_mul_pd (_mm256_mul_pd (_mm256_div_pd (e, _mm256_set1_pd (5.0)), shape), drive);
    const __m256d width = _mm256_mul_pd (_mm256_andnot_pd (_mm256_set1_pd (-0.0), bump), _mm256_set1_pd (bumpRelativeWidth));
    low = _mm256_cvtpd_ps (_mm256_sub_pd (bump, width));
    high = _mm256_cvtpd_ps (_mm256_add_pd (bump, width));
}

OMBRIVOX_AVX2 void saturateStretch (const float* x, float* y, int n, float tFactor, float drive, float shape, float scale) noexcept
{
    const __m128 tFactorV = _mm_set1_ps (tFactor), scaleV = _mm_set1_ps (scale), oneF = _mm_set1_ps (1.0f), zeroF = _mm_setzero_ps();
    const __m256d shapeD = _mm256_set1_pd (static_cast<double> (shape)), driveD = _mm256_set1_pd (static_cast<double> (drive));
    const __m256d minusFive = _mm256_set1_pd (-5.0);
    const bool withBump = shape > 0.0f;

    alignas (16) float inputs[passLength];
    alignas (16) float base[passLength];
    int okBits[passLength / 4];
    const int groups = n / 4;

    // y may be x itself: keep the inputs for the second pass and the lanes
    // redone at the end.
    std::copy (x, x + n, inputs);

    // Pass 1: the tanh-like base.
    for (int g = 0; g < groups; ++g)
    {
        const __m128 t = _mm_mul_ps (tFactorV, _mm_load_ps (inputs + 4 * g));
        const __m256d td = _mm256_cvtps_pd (t);
        __m128 low, high;
        baseEnds (expKernel (td), low, high);

        // At t = 0 the standard library's e^0 is exactly 1 and the base exactly
        // 0, but the interval around 1 straddles 0: take it directly.
        const __m128 tIsZero = _mm_cmpeq_ps (t, zeroF);
        _mm_store_ps (base + 4 * g, _mm_andnot_ps (tIsZero, low));
        // The kernel's range, compared on the float itself (its bounds are
        // whole numbers, exact in float).
        const __m128 inRange = _mm_and_ps (_mm_cmpge_ps (t, _mm_set1_ps (static_cast<float> (lowestExpInput))),
                                           _mm_cmple_ps (t, _mm_set1_ps (static_cast<float> (highestExpInput))));
        okBits[g] = _mm_movemask_ps (_mm_or_ps (tIsZero, _mm_and_ps (inRange, _mm_cmpeq_ps (low, high))));
    }

    // Pass 2: the bump, and the sum.
    for (int g = 0; g < groups; ++g)
    {
        __m128 bump = zeroF;
        if (withBump)
        {
            const __m128 xPlusOneF = _mm_add_ps (_mm_load_ps (inputs + 4 * g), oneF);
            const __m256d xPlusOne = _mm256_cvtps_pd (xPlusOneF);
            const __m256d arg = _mm256_mul_pd (minusFive, _mm256_mul_pd (xPlusOne, xPlusOne));
            __m128 low, high;
            bumpEnds (expKernel (arg), shapeD, driveD, low, high);
            // |x + 1| <= 11.5 keeps -5 (x + 1)^2 above -662, inside the range.
            const __m128 inRange = _mm_cmple_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), xPlusOneF), _mm_set1_ps (11.5f));
            okBits[g] &= _mm_movemask_ps (_mm_and_ps (inRange, _mm_cmpeq_ps (low, high)));
            bump = low;
        }

        _mm_storeu_ps (y + 4 * g, _mm_add_ps (_mm_mul_ps (_mm_load_ps (base + 4 * g), scaleV), bump));
    }

    for (int g = 0; g < groups; ++g)
        if (okBits[g] != 0xf)
            for (int k = 0; k < 4; ++k)
                if ((okBits[g] & (1 << k)) == 0)
                    y[4 * g + k] = saturation (inputs[4 * g + k], tFactor, drive, shape, scale);

    for (int i = 4 * groups; i < n; ++i)
        y[i] = saturation (inputs[i], tFactor, drive, shape, scale);
}

OMBRIVOX_AVX2 void saturateAvx2 (const float* x, float* y, int n, float tFactor, float drive, float shape, float scale) noexcept
{
    for (int start = 0; start < n; start += passLength)
        saturateStretch (x + start, y + start, std::min (passLength, n - start), tFactor, drive, shape, scale);
}

OMBRIVOX_AVX2 void vectorExpAvx2 (const double* x, double* e, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d v = _mm256_loadu_pd (x + i);
        const __m256d inDomain = expDomain (v);
        const __m256d result = _mm256_blendv_pd (_mm256_set1_pd (__builtin_nan ("")), expKernel (v), inDomain);
        _mm256_storeu_pd (e + i, result);
    }
    for (; i < n; ++i)
        e[i] = __builtin_nan ("");
}
} // namespace
#endif

int gainReductionTargets (const float* levels, float* targets, unsigned char* redo, int n, const GainComputer& computer) noexcept
{
#if OMBRIVOX_HAS_X86_VECTOR_PATH
    if (wideVectorPathActive())
        return wide::targets (levels, targets, redo, n, computer);
    if (processorHasAvx2())
        return targetsAvx2 (levels, targets, redo, n, computer);
#endif
    for (int i = 0; i < n; ++i)
    {
        targets[i] = 0.0f;
        redo[i] = 1;
    }
    return n;
}

void logLevels (const float* x, float* levels, int n) noexcept
{
#if OMBRIVOX_HAS_X86_VECTOR_PATH
    if (wideVectorPathActive())
    {
        wide::logLevels (x, levels, n);
        return;
    }
    if (vectorPathActive())
    {
        logLevelsAvx2 (x, levels, n);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        levels[i] = ktbLogLevel (x[i]);
}

void sinusoids (const float* x, float* curve, int n) noexcept
{
#if OMBRIVOX_HAS_X86_VECTOR_PATH
    if (wideVectorPathActive())
    {
        wide::sinusoids (x, curve, n);
        return;
    }
    if (vectorPathActive())
    {
        sinusoidsAvx2 (x, curve, n);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        curve[i] = sinusoid (x[i]);
}

void vectorExp (const double* x, double* e, int n) noexcept
{
#if OMBRIVOX_HAS_X86_VECTOR_PATH
    if (wideVectorPathActive())
    {
        wide::exp (x, e, n);
        return;
    }
    if (processorHasAvx2())
    {
        vectorExpAvx2 (x, e, n);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        e[i] = __builtin_nan ("");
}

//==============================================================================
void gainsForReductions (const float* reductions, float* gains, int n) noexcept
{
#if OMBRIVOX_HAS_X86_VECTOR_PATH
    if (wideVectorPathActive())
    {
        wide::gains (reductions, gains, n);
        return;
    }
    if (vectorPathActive())
    {
        gainsAvx2 (reductions, gains, n);
        return;
    }
#endif

    // The gain depends on the reduction alone: a reduction that repeats (at
    // rest it stays 0) repeats its gain.
    float lastReduction = __builtin_nanf (""), lastGain = 1.0f;
    for (int i = 0; i < n; ++i)
    {
        if (! (reductions[i] == lastReduction))
        {
            lastReduction = reductions[i];
            lastGain = gainForReduction (lastReduction);
        }
        gains[i] = lastGain;
    }
}

void saturate (const float* x, float* y, int n, float tFactor, float drive, float shape, float scale) noexcept
{
#if OMBRIVOX_HAS_X86_VECTOR_PATH
    if (wideVectorPathActive())
    {
        wide::saturate (x, y, n, tFactor, drive, shape, scale);
        return;
    }
    if (vectorPathActive())
    {
        saturateAvx2 (x, y, n, tFactor, drive, shape, scale);
        return;
    }
#endif

    // A repeated input (silence, a held value) repeats its output.
    float lastX = __builtin_nanf (""), lastY = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        if (! (x[i] == lastX))
        {
            lastX = x[i];
            lastY = saturation (lastX, tFactor, drive, shape, scale);
        }
        y[i] = lastY;
    }
}
} // namespace exactmath
