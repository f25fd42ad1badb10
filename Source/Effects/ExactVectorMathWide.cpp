/*
 * Runs the gain, static curve, saturation, log level and S-curve steps on eight floats at a time
 * with AVX-512. Each step computes in double with a polynomial kernel, widens the result by an
 * error bound from bounds, and accepts a lane only when both ends of that interval round to the
 * same float. Lanes that fail are recomputed with the scalar functions, or flagged in redo for the
 * caller in the case of targets. The public functions at the end do not test the processor, so
 * callers must ask available() first.
 */
#include "ExactVectorMathWide.h"

// GCC 12 warns, from inside its own AVX-512 headers, about the deliberately
// undefined vector its conversion and absolute-value intrinsics start from.
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "KTBLogLevel.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
 #define OMBRIVOX_HAS_WIDE_VECTOR_PATH 1
#else
 #define OMBRIVOX_HAS_WIDE_VECTOR_PATH 0
#endif

namespace exactmath::wide
{
namespace
{
bool detect() noexcept
{
#if OMBRIVOX_HAS_WIDE_VECTOR_PATH
    // This runs from a static initialiser, so the processor data is set up explicitly before it is
    // queried.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl")
           && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}

// Asked once, when the library loads.
const bool hasAvx512 = detect();
} // namespace

// Must be true before the vector functions below are called. The flag is set during static
// initialisation; an initialiser in another source file that runs earlier still reads false.
bool available() noexcept
{
    return hasAvx512;
}

#if OMBRIVOX_HAS_WIDE_VECTOR_PATH
namespace
{
// Enables the instruction sets one function at a time, so detect and the public wrappers need no
// AVX-512. Each function that uses these intrinsics has to carry it, or the compiler refuses to
// inline them.
#define OMBRIVOX_AVX512 __attribute__ ((target ("avx512f,avx512vl,avx512dq,fma")))

// Sizes the stack arrays of the two-pass functions. It has to stay a multiple of eight so that
// only the last stretch of a buffer can have samples left over.
constexpr int passLength = 256;

// The kernels of ExactVectorMath.cpp, eight lanes wide; see there for their
// derivation and accuracy.
OMBRIVOX_AVX512 inline __m512d expKernel (__m512d x) noexcept
{
    // Adding 1.5 * 2^52 rounds x / ln 2 to the nearest integer and leaves that integer in the low
    // bits of shifted; subtracting it again gives n as a double. For x = 1, x / ln 2 is about 1.44
    // and n is 1.
    const __m512d shifter = _mm512_set1_pd (6755399441055744.0);
    const __m512d shifted = _mm512_fmadd_pd (x, _mm512_set1_pd (1.4426950408889634), shifter);
    const __m512d n = _mm512_sub_pd (shifted, shifter);
    // n * ln 2 is taken off in two parts, the large one first, because a single rounded ln 2 would
    // cost r its last bits. What remains is at most about 0.35 in size; for x = 1 it is about
    // 0.3069.
    __m512d r = _mm512_fnmadd_pd (n, _mm512_set1_pd (6.93147180369123816490e-01), x);
    r = _mm512_fnmadd_pd (n, _mm512_set1_pd (1.90821492927058770002e-10), r);

    const __m512d r2 = _mm512_mul_pd (r, r);
    const __m512d r4 = _mm512_mul_pd (r2, r2);
    const __m512d r8 = _mm512_mul_pd (r4, r4);
    // The Taylor series of e^r up to r^11. Neighbouring terms are paired (p23 is 1/2 + r/6) and
    // then joined by r2, r4 and r8, so that many of the operations can run side by side.
    const __m512d p01 = _mm512_fmadd_pd (r, _mm512_set1_pd (1.0), _mm512_set1_pd (1.0));
    const __m512d p23 = _mm512_fmadd_pd (r, _mm512_set1_pd (1.0 / 6.0), _mm512_set1_pd (0.5));
    const __m512d p45 = _mm512_fmadd_pd (r, _mm512_set1_pd (1.0 / 120.0), _mm512_set1_pd (1.0 / 24.0));
    const __m512d p67 = _mm512_fmadd_pd (r, _mm512_set1_pd (1.0 / 5040.0), _mm512_set1_pd (1.0 / 720.0));
    const __m512d p89 = _mm512_fmadd_pd (r, _mm512_set1_pd (1.0 / 362880.0), _mm512_set1_pd (1.0 / 40320.0));
    const __m512d p1011 = _mm512_fmadd_pd (r, _mm512_set1_pd (1.0 / 39916800.0), _mm512_set1_pd (1.0 / 3628800.0));
    const __m512d q0 = _mm512_fmadd_pd (p23, r2, p01);
    const __m512d q1 = _mm512_fmadd_pd (p67, r2, p45);
    const __m512d q2 = _mm512_fmadd_pd (p1011, r2, p89);
    const __m512d p = _mm512_fmadd_pd (q2, r8, _mm512_fmadd_pd (q1, r4, q0));

    // shifted and shifter have the same exponent bits, so the difference of their bit patterns is
    // the integer n. Adding the bias 1023 and moving it into the exponent field builds 2^n: for x
    // = 1 that is 2, and 1.35914 * 2 gives e. This works only while n + 1023 lies between 1 and
    // 2046, so callers must reject any x beyond that.
    const __m512i exponent = _mm512_sub_epi64 (_mm512_castpd_si512 (shifted), _mm512_castpd_si512 (shifter));
    const __m512i scaleBits = _mm512_slli_epi64 (_mm512_add_epi64 (exponent, _mm512_set1_epi64 (1023)), 52);
    return _mm512_mul_pd (p, _mm512_castsi512_pd (scaleBits));
}

// Natural logarithm of positive normal doubles, as e * ln 2 + ln m. Zero, negatives, infinity and
// NaN are not detected here, so the caller has to mask them out. Positive subnormal floats are
// fine, since they become normal doubles when widened.
OMBRIVOX_AVX512 inline __m512d logKernel (__m512d x) noexcept
{
    const __m512i bits = _mm512_castpd_si512 (x);
    __m512d m = _mm512_castsi512_pd (_mm512_or_si512 (_mm512_and_si512 (bits, _mm512_set1_epi64 (0x000fffffffffffffll)),
                                                      _mm512_set1_epi64 (0x3ff0000000000000ll)));
    // The exponent field placed in the low bits of 2^52 reads as 2^52 plus that field, so one
    // subtraction turns it into a double.
    const __m512d twoTo52 = _mm512_set1_pd (4503599627370496.0);
    __m512d e = _mm512_sub_pd (_mm512_castsi512_pd (_mm512_or_si512 (_mm512_srli_epi64 (bits, 52), _mm512_castpd_si512 (twoTo52))), twoTo52);
    e = _mm512_sub_pd (e, _mm512_set1_pd (1023.0));

    // Halving m above the square root of 2 keeps it between about 0.707 and 1.414, and s below
    // about 0.172 in size, where the series converges quickly. For example, 3 starts as 1.5 * 2^1
    // and becomes 0.75 * 2^2.
    const __mmask8 large = _mm512_cmp_pd_mask (m, _mm512_set1_pd (1.4142135623730951), _CMP_GT_OQ);
    m = _mm512_mask_mul_pd (m, large, m, _mm512_set1_pd (0.5));
    e = _mm512_mask_add_pd (e, large, e, _mm512_set1_pd (1.0));

    const __m512d one = _mm512_set1_pd (1.0);
    // Uses ln m = 2 (s + s^3/3 + s^5/5 + ...). p collects the terms after the first, divided by s,
    // so that the dominant 2s is added last and exactly doubled.
    const __m512d s = _mm512_div_pd (_mm512_sub_pd (m, one), _mm512_add_pd (m, one));
    const __m512d z = _mm512_mul_pd (s, s);
    const __m512d z2 = _mm512_mul_pd (z, z);
    const __m512d z4 = _mm512_mul_pd (z2, z2);
    const __m512d a0 = _mm512_fmadd_pd (z, _mm512_set1_pd (2.0 / 5.0), _mm512_set1_pd (2.0 / 3.0));
    const __m512d a1 = _mm512_fmadd_pd (z, _mm512_set1_pd (2.0 / 9.0), _mm512_set1_pd (2.0 / 7.0));
    const __m512d a2 = _mm512_fmadd_pd (z, _mm512_set1_pd (2.0 / 13.0), _mm512_set1_pd (2.0 / 11.0));
    const __m512d a3 = _mm512_fmadd_pd (z, _mm512_set1_pd (2.0 / 17.0), _mm512_set1_pd (2.0 / 15.0));
    const __m512d p = _mm512_mul_pd (_mm512_fmadd_pd (_mm512_fmadd_pd (a3, z2, a2), z4, _mm512_fmadd_pd (a1, z2, a0)), z);
    const __m512d lnM = _mm512_fmadd_pd (s, p, _mm512_add_pd (s, s));

    // The small part of ln 2 joins lnM before the large part is added, so its low bits still
    // count.
    return _mm512_fmadd_pd (e, _mm512_set1_pd (6.93147180369123816490e-01),
                            _mm512_fmadd_pd (e, _mm512_set1_pd (1.90821492927058770002e-10), lnM));
}

// The Taylor series of the sine up to y^17, with no range reduction: it relies on y lying between
// -pi/2 and pi/2. sinusoidLanes replaces the lanes where that does not hold.
OMBRIVOX_AVX512 inline __m512d sinKernel (__m512d y) noexcept
{
    const __m512d z = _mm512_mul_pd (y, y);
    const __m512d z2 = _mm512_mul_pd (z, z);
    const __m512d z4 = _mm512_mul_pd (z2, z2);
    const __m512d z8 = _mm512_mul_pd (z4, z4);
    const __m512d a0 = _mm512_fmadd_pd (z, _mm512_set1_pd (-1.0 / 6.0), _mm512_set1_pd (1.0));
    const __m512d a1 = _mm512_fmadd_pd (z, _mm512_set1_pd (-1.0 / 5040.0), _mm512_set1_pd (1.0 / 120.0));
    const __m512d a2 = _mm512_fmadd_pd (z, _mm512_set1_pd (-1.0 / 39916800.0), _mm512_set1_pd (1.0 / 362880.0));
    const __m512d a3 = _mm512_fmadd_pd (z, _mm512_set1_pd (-1.0 / 1307674368000.0), _mm512_set1_pd (1.0 / 6227020800.0));
    const __m512d b0 = _mm512_fmadd_pd (a1, z2, a0);
    const __m512d b1 = _mm512_fmadd_pd (a3, z2, a2);
    const __m512d p = _mm512_fmadd_pd (_mm512_set1_pd (1.0 / 355687428096000.0), z8, _mm512_fmadd_pd (b1, z4, b0));
    return _mm512_mul_pd (y, p);
}

OMBRIVOX_AVX512 inline __m256 absolute (__m256 x) noexcept
{
    return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), x);
}

// The acceptance test for an error interval. Rounding never reverses order, so if both ends give
// the same float, every value between them does too. NaN compares unequal and is therefore never
// accepted.
OMBRIVOX_AVX512 inline __mmask8 sameFloat (__m256 a, __m256 b) noexcept
{
    return _mm256_cmp_ps_mask (a, b, _CMP_EQ_OQ);
}

// Gives ln (x) / 4 + 1, limited to 0 to 1, and sets ok where the float of the logarithm is proved.
// Only the logarithm needs an interval, because the steps after it are plain float arithmetic. For
// x = 0.5 the logarithm is -0.6931 and the level about 0.8267.
OMBRIVOX_AVX512 inline __m256 logLevelLanes (__m256 x, __mmask8& ok) noexcept
{
    const __m512d v = logKernel (_mm512_cvtps_pd (x));
    const __m512d width = _mm512_mul_pd (_mm512_abs_pd (v), _mm512_set1_pd (bounds::kernel));
    const __m256 low = _mm512_cvtpd_ps (_mm512_sub_pd (v, width));
    const __m256 high = _mm512_cvtpd_ps (_mm512_add_pd (v, width));

    // The kernel produces meaningless values for inputs outside its domain, and this mask is what
    // keeps them from being accepted.
    const __mmask8 positiveFinite = _mm256_cmp_ps_mask (x, _mm256_setzero_ps(), _CMP_GT_OQ)
                                    & _mm256_cmp_ps_mask (x, _mm256_set1_ps (3.40282347e38f), _CMP_LE_OQ);
    ok = positiveFinite & sameFloat (low, high);

    const __m256 level = _mm256_add_ps (_mm256_mul_ps (low, _mm256_set1_ps (0.25f)), _mm256_set1_ps (1.0f));
    return _mm256_max_ps (_mm256_min_ps (level, _mm256_set1_ps (1.0f)), _mm256_setzero_ps());
}

OMBRIVOX_AVX512 inline __m256 sinusoidLanes (__m256 x, __mmask8& ok) noexcept
{
    const __mmask8 atOrBelowZero = _mm256_cmp_ps_mask (x, _mm256_setzero_ps(), _CMP_LE_OQ);
    const __mmask8 atOrAboveOne = _mm256_cmp_ps_mask (x, _mm256_set1_ps (1.0f), _CMP_GE_OQ);

    // The subtraction happens in float before widening, as in sinusoid, so both start from the
    // same rounded value. For x = 0.75, y is 0.7854, its sine 0.7071 and the curve 0.8536.
    const __m512d y = _mm512_mul_pd (_mm512_cvtps_pd (_mm256_sub_ps (x, _mm256_set1_ps (0.5f))), _mm512_set1_pd (3.141592653589793));
    const __m512d s = sinKernel (y);
    const __m512d width = _mm512_mul_pd (_mm512_abs_pd (s), _mm512_set1_pd (bounds::kernel));
    const __m512d half = _mm512_set1_pd (0.5);
    const __m256 low = _mm512_cvtpd_ps (_mm512_add_pd (_mm512_mul_pd (_mm512_sub_pd (s, width), half), half));
    const __m256 high = _mm512_cvtpd_ps (_mm512_add_pd (_mm512_mul_pd (_mm512_add_pd (s, width), half), half));

    // At or beyond the ends the result is a constant set by the blends below, so those lanes count
    // as proved whatever the sine gave.
    ok = atOrBelowZero | atOrAboveOne | sameFloat (low, high);
    const __m256 curve = _mm256_mask_blend_ps (atOrAboveOne, low, _mm256_set1_ps (1.0f));
    return _mm256_mask_blend_ps (atOrBelowZero, curve, _mm256_setzero_ps());
}

// Handles at most passLength samples, the capacity of its arrays. Where redo is 1, the target is
// only a placeholder that the caller must overwrite.
OMBRIVOX_AVX512 int targetsStretch (const float* levels, float* targets, unsigned char* redo, int n, const GainComputer& gc) noexcept
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 thresholdLevel = _mm256_set1_ps (gc.thresholdLevel);
    const __m256 threshold = _mm256_set1_ps (gc.threshold);
    const __m256 ratio = _mm256_set1_ps (gc.ratio);
    // Above this threshold the soft knee gives no reduction. Pass 2 then leaves inverseSpan
    // unused, which would be infinite at a threshold of 1.
    const bool kneeOff = gc.threshold > 0.99f;
    const __m256 oneMinusThreshold = _mm256_set1_ps (1.0f - gc.threshold);
    const __m256 inverseSpan = _mm256_set1_ps (1.0f / (1.0f - gc.threshold));

    alignas (32) float logLevel[passLength];
    unsigned okBits[passLength / 8], belowBits[passLength / 8];
    const int groups = n / 8;
    int redone = 0;

    // Pass 1: below the threshold level, or the log level.
    for (int g = 0; g < groups; ++g)
    {
        const __m256 x = _mm256_loadu_ps (levels + 8 * g);
        const __mmask8 below = _mm256_cmp_ps_mask (x, zero, _CMP_GE_OQ) & _mm256_cmp_ps_mask (x, thresholdLevel, _CMP_LT_OQ);
        belowBits[g] = below;

        // A group entirely below the threshold level skips the logarithm. Pass 2 checks the same
        // mask and does not read the zeros stored here.
        if (below == 0xff)
        {
            okBits[g] = 0xff;
            _mm256_store_ps (logLevel + 8 * g, zero);
            continue;
        }

        __mmask8 logOk;
        _mm256_store_ps (logLevel + 8 * g, logLevelLanes (x, logOk));
        okBits[g] = logOk;
    }

    // Pass 2: the static curve.
    for (int g = 0; g < groups; ++g)
    {
        const __mmask8 below = static_cast<__mmask8> (belowBits[g]);
        __m256 target = zero;
        unsigned ok = 0xff;

        if (below != 0xff)
        {
            const __m256 level = _mm256_load_ps (logLevel + 8 * g);
            const __mmask8 underThreshold = _mm256_cmp_ps_mask (level, threshold, _CMP_LT_OQ);

            __mmask8 curveOk = 0xff;
            __m256 reduction;
            if (gc.softKnee)
            {
                if (kneeOff)
                    reduction = zero;
                else
                {
                    // u is the position within the span from threshold to 1. With threshold 0.6
                    // and level 0.8 it is 0.2 * 2.5 = 0.5, the curve gives 0.5, and the reduction
                    // is 0.5 * 0.4 * ratio.
                    const __m256 u = _mm256_mul_ps (_mm256_sub_ps (level, threshold), inverseSpan);
                    reduction = _mm256_mul_ps (_mm256_mul_ps (sinusoidLanes (u, curveOk), oneMinusThreshold), ratio);
                }
            }
            else
                reduction = _mm256_mul_ps (_mm256_max_ps (_mm256_sub_ps (level, threshold), zero), ratio);

            target = _mm256_maskz_mov_ps (static_cast<__mmask8> (~(below | underThreshold)), reduction);
            // A lane under the threshold has target 0 whatever the curve says, but its log level
            // must be proved, since that decides which side it is on. A lane below the threshold
            // level needs neither proof.
            ok = (okBits[g] & (underThreshold | curveOk)) | below;
        }

        _mm256_storeu_ps (targets + 8 * g, target);
        for (int k = 0; k < 8; ++k)
            redo[8 * g + k] = (ok & (1u << k)) != 0 ? 0 : 1;
        redone += 8 - __builtin_popcount (ok & 0xffu);
    }

    // Up to seven leftover samples get only the shortcut; the others are passed to the caller
    // through redo.
    for (int i = 8 * groups; i < n; ++i)
    {
        const bool isBelow = levels[i] >= 0.0f && levels[i] < gc.thresholdLevel;
        targets[i] = 0.0f;
        redo[i] = isBelow ? 0 : 1;
        redone += isBelow ? 0 : 1;
    }

    return redone;
}

OMBRIVOX_AVX512 void gainsWide (const float* reductions, float* gains, int n) noexcept
{
    const __m256 minusTwo = _mm256_set1_ps (-2.0f), one = _mm256_set1_ps (1.0f), eighty = _mm256_set1_ps (80.0f), twenty = _mm256_set1_ps (20.0f);
    const __m512d ln10 = _mm512_set1_pd (2.302585092994046);
    const __m512d below = _mm512_set1_pd (1.0 - bounds::kernel), above = _mm512_set1_pd (1.0 + bounds::kernel);

    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 r = _mm256_loadu_ps (reductions + i);
        // The same float operations in the same order as gainForReduction, so the exponent a is
        // identical. The power 10^a is then computed as e^(a * ln 10).
        const __m256 a = _mm256_div_ps (_mm256_mul_ps (_mm256_sub_ps (_mm256_add_ps (_mm256_div_ps (r, minusTwo), one), one), eighty), twenty);
        const __m512d e = expKernel (_mm512_mul_pd (_mm512_cvtps_pd (a), ln10));
        const __m256 low = _mm512_cvtpd_ps (_mm512_mul_pd (e, below));
        const __m256 high = _mm512_cvtpd_ps (_mm512_mul_pd (e, above));
        // An exponent of at most 300 in size keeps expKernel's argument within about 691, where
        // 2^n still fits a double. Larger ones and NaN take the scalar route.
        const __mmask8 ok = _mm256_cmp_ps_mask (absolute (a), _mm256_set1_ps (300.0f), _CMP_LE_OQ) & sameFloat (low, high);

        // Saved before gains is written, so the scalar fallback still sees the original reductions
        // when both pointers name the same array.
        alignas (32) float inputs[8];
        _mm256_store_ps (inputs, r);
        _mm256_storeu_ps (gains + i, low);

        if (ok != 0xff)
            for (int k = 0; k < 8; ++k)
                if ((ok & (1u << k)) == 0)
                    gains[i + k] = gainForReduction (inputs[k]);
    }

    for (; i < n; ++i)
        gains[i] = gainForReduction (reductions[i]);
}

OMBRIVOX_AVX512 void saturateStretch (const float* x, float* y, int n, float tFactor, float drive, float shape, float scale) noexcept
{
    const __m256 tFactorV = _mm256_set1_ps (tFactor), scaleV = _mm256_set1_ps (scale), oneF = _mm256_set1_ps (1.0f), zeroF = _mm256_setzero_ps();
    const __m512d shapeD = _mm512_set1_pd (static_cast<double> (shape)), driveD = _mm512_set1_pd (static_cast<double> (drive));
    const bool withBump = shape > 0.0f;

    alignas (32) float inputs[passLength];
    alignas (32) float base[passLength];
    unsigned okBits[passLength / 8];
    const int groups = n / 8;

    // Pass 2 and the scalar fallback read inputs after y has been written, so the copy is what
    // allows y and x to be the same array.
    std::copy (x, x + n, inputs);

    // Pass 1: the tanh-like base.
    for (int g = 0; g < groups; ++g)
    {
        const __m256 t = _mm256_mul_ps (tFactorV, _mm256_load_ps (inputs + 8 * g));
        const __m512d e = expKernel (_mm512_cvtps_pd (t));
        const __m512d one = _mm512_set1_pd (1.0), width = _mm512_set1_pd (bounds::base);
        // Near t = 0 the final subtraction cancels most digits, so the error bound here is an
        // absolute width and does not shrink with b.
        const __m512d b = _mm512_sub_pd (_mm512_div_pd (_mm512_set1_pd (2.0), _mm512_add_pd (e, one)), one);
        const __m256 low = _mm512_cvtpd_ps (_mm512_sub_pd (b, width));
        const __m256 high = _mm512_cvtpd_ps (_mm512_add_pd (b, width));

        // At t = 0 the base is exactly 0, but the interval reaches to both sides of it and its
        // ends would not agree. Such lanes are set to 0 and accepted without the test.
        const __mmask8 tIsZero = _mm256_cmp_ps_mask (t, zeroF, _CMP_EQ_OQ);
        const __mmask8 inRange = _mm256_cmp_ps_mask (t, _mm256_set1_ps (static_cast<float> (bounds::lowestExpInput)), _CMP_GE_OQ)
                                 & _mm256_cmp_ps_mask (t, _mm256_set1_ps (static_cast<float> (bounds::highestExpInput)), _CMP_LE_OQ);
        _mm256_store_ps (base + 8 * g, _mm256_maskz_mov_ps (static_cast<__mmask8> (~tIsZero), low));
        okBits[g] = tIsZero | (inRange & sameFloat (low, high));
    }

    // Pass 2: the bump, and the sum.
    for (int g = 0; g < groups; ++g)
    {
        __m256 bump = zeroF;
        if (withBump)
        {
            const __m256 xPlusOneF = _mm256_add_ps (_mm256_load_ps (inputs + 8 * g), oneF);
            const __m512d xPlusOne = _mm512_cvtps_pd (xPlusOneF);
            const __m512d e = expKernel (_mm512_mul_pd (_mm512_set1_pd (-5.0), _mm512_mul_pd (xPlusOne, xPlusOne)));
            const __m512d b = _mm512_mul_pd (_mm512_mul_pd (_mm512_div_pd (e, _mm512_set1_pd (5.0)), shapeD), driveD);
            const __m512d width = _mm512_mul_pd (_mm512_abs_pd (b), _mm512_set1_pd (bounds::bumpRelative));
            const __m256 low = _mm512_cvtpd_ps (_mm512_sub_pd (b, width));
            const __m256 high = _mm512_cvtpd_ps (_mm512_add_pd (b, width));
            // A sample now needs both its base and its bump proved. The limit of 11.5 keeps the
            // exponent at or above -5 * 132.25 = -661.25, within the kernel's range.
            okBits[g] &= _mm256_cmp_ps_mask (absolute (xPlusOneF), _mm256_set1_ps (11.5f), _CMP_LE_OQ) & sameFloat (low, high);
            bump = low;
        }

        _mm256_storeu_ps (y + 8 * g, _mm256_add_ps (_mm256_mul_ps (_mm256_load_ps (base + 8 * g), scaleV), bump));
    }

    // Comes after both passes, so a sample that fails either proof is recomputed once, as a whole.
    for (int g = 0; g < groups; ++g)
        if ((okBits[g] & 0xffu) != 0xffu)
            for (int k = 0; k < 8; ++k)
                if ((okBits[g] & (1u << k)) == 0)
                    y[8 * g + k] = saturation (inputs[8 * g + k], tFactor, drive, shape, scale);

    for (int i = 8 * groups; i < n; ++i)
        y[i] = saturation (inputs[i], tFactor, drive, shape, scale);
}

OMBRIVOX_AVX512 void logLevelsWide (const float* x, float* levels, int n) noexcept
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        __mmask8 ok;
        alignas (32) float out[8];
        _mm256_store_ps (out, logLevelLanes (_mm256_loadu_ps (x + i), ok));
        // Each x[i + k] is read before levels[i + k] is written, so levels may be the same array
        // as x.
        for (int k = 0; k < 8; ++k)
            levels[i + k] = (ok & (1u << k)) != 0 ? out[k] : ktbLogLevel (x[i + k]);
    }
    for (; i < n; ++i)
        levels[i] = ktbLogLevel (x[i]);
}

OMBRIVOX_AVX512 void sinusoidsWide (const float* x, float* curve, int n) noexcept
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        __mmask8 ok;
        alignas (32) float out[8];
        _mm256_store_ps (out, sinusoidLanes (_mm256_loadu_ps (x + i), ok));
        for (int k = 0; k < 8; ++k)
            curve[i + k] = (ok & (1u << k)) != 0 ? out[k] : sinusoid (x[i + k]);
    }
    for (; i < n; ++i)
        curve[i] = sinusoid (x[i]);
}

// Shows the bare kernel without any fallback: inputs outside the bounds give NaN. So do the last n
// % 8 entries whatever their value, so a caller who wants them computed has to pass a multiple of
// eight.
OMBRIVOX_AVX512 void expWide (const double* x, double* e, int n) noexcept
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m512d v = _mm512_loadu_pd (x + i);
        const __mmask8 inDomain = _mm512_cmp_pd_mask (v, _mm512_set1_pd (bounds::lowestExpInput), _CMP_GE_OQ)
                                  & _mm512_cmp_pd_mask (v, _mm512_set1_pd (bounds::highestExpInput), _CMP_LE_OQ);
        _mm512_storeu_pd (e + i, _mm512_mask_blend_pd (inDomain, _mm512_set1_pd (__builtin_nan ("")), expKernel (v)));
    }
    for (; i < n; ++i)
        e[i] = __builtin_nan ("");
}
} // namespace

void gains (const float* reductions, float* out, int n) noexcept { gainsWide (reductions, out, n); }

int targets (const float* levels, float* out, unsigned char* redo, int n, const GainComputer& computer) noexcept
{
    int redone = 0;
    // 600 samples become stretches of 256, 256 and 88. With n at or below 0 nothing is written and
    // the count is 0.
    for (int start = 0; start < n; start += passLength)
        redone += targetsStretch (levels + start, out + start, redo + start, std::min (passLength, n - start), computer);
    return redone;
}

void saturate (const float* x, float* y, int n, float tFactor, float drive, float shape, float scale) noexcept
{
    // Each stretch copies only its own input, so y may equal x but must not overlap it at an
    // offset that overwrites later input.
    for (int start = 0; start < n; start += passLength)
        saturateStretch (x + start, y + start, std::min (passLength, n - start), tFactor, drive, shape, scale);
}

void logLevels (const float* x, float* levels, int n) noexcept { logLevelsWide (x, levels, n); }
void sinusoids (const float* x, float* curve, int n) noexcept { sinusoidsWide (x, curve, n); }
void exp (const double* x, double* e, int n) noexcept { expWide (x, e, n); }
#else
// On other processors these leave their outputs untouched, and targets returns 0 without filling
// redo. available() is false there, so callers have to choose another form.
void gains (const float*, float*, int) noexcept {}
int targets (const float*, float*, unsigned char*, int, const GainComputer&) noexcept { return 0; }
void saturate (const float*, float*, int, float, float, float, float) noexcept {}
void logLevels (const float*, float*, int) noexcept {}
void sinusoids (const float*, float*, int) noexcept {}
void exp (const double*, double*, int) noexcept {}
#endif
} // namespace exactmath::wide
