/*
 * Offers the operations of Avx2Lanes at twice the width, with comparisons that yield one bit per
 * lane in an integer instead of a lane-wide pattern. Masks pass from the comparisons, directly or
 * through both and either, into select, zeroWhere or bits. Nothing is stored between calls, and
 * the unnamed namespace keeps each including source's copy to itself. A change to the arithmetic
 * here has to be made in Avx2Lanes too if both are to keep giving the same values.
 */
#pragma once

// Eight float lanes beside eight double lanes, on AVX-512 F, VL and DQ: the
// doubles fill one 512-bit register, the floats a 256-bit one, and comparisons
// give bit masks. Include only inside a region compiled for
// "avx512f,avx512vl,avx512dq,fma" (see ExactVectorMathAvx512.cpp), after
// <immintrin.h>.
namespace exactmath
{
namespace
{
struct Avx512Lanes
{
    static constexpr int width = 8;
    static constexpr unsigned all = 0xffu;

    using Floats = __m256;
    using Doubles = __m512d;
    using FloatMask = __mmask8;
    using DoubleMask = __mmask8;

    // Touches eight elements whatever p's alignment, and so do the three below.
    static Floats load (const float* p) noexcept { return _mm256_loadu_ps (p); }
    static void store (float* p, Floats v) noexcept { _mm256_storeu_ps (p, v); }
    static Doubles load (const double* p) noexcept { return _mm512_loadu_pd (p); }
    static void store (double* p, Doubles v) noexcept { _mm512_storeu_pd (p, v); }

    static Floats splat (float v) noexcept { return _mm256_set1_ps (v); }
    static Doubles splat (double v) noexcept { return _mm512_set1_pd (v); }

    static Doubles widen (Floats v) noexcept { return _mm512_cvtps_pd (v); }
    static Floats narrow (Doubles v) noexcept { return _mm512_cvtpd_ps (v); }

    static Floats add (Floats a, Floats b) noexcept { return _mm256_add_ps (a, b); }
    static Floats sub (Floats a, Floats b) noexcept { return _mm256_sub_ps (a, b); }
    static Floats mul (Floats a, Floats b) noexcept { return _mm256_mul_ps (a, b); }
    static Floats div (Floats a, Floats b) noexcept { return _mm256_div_ps (a, b); }
    // b comes back when either side is NaN or both are zeros, the same rule as in Avx2Lanes, so
    // callers must keep the operand order.
    static Floats min (Floats a, Floats b) noexcept { return _mm256_min_ps (a, b); }
    static Floats max (Floats a, Floats b) noexcept { return _mm256_max_ps (a, b); }
    static Floats abs (Floats a) noexcept { return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a); }

    static Doubles add (Doubles a, Doubles b) noexcept { return _mm512_add_pd (a, b); }
    static Doubles sub (Doubles a, Doubles b) noexcept { return _mm512_sub_pd (a, b); }
    static Doubles mul (Doubles a, Doubles b) noexcept { return _mm512_mul_pd (a, b); }
    static Doubles div (Doubles a, Doubles b) noexcept { return _mm512_div_pd (a, b); }
    static Doubles abs (Doubles a) noexcept { return _mm512_abs_pd (a); }
    // The product is not rounded before the addition, so a separate mul and add could differ in
    // the last bit.
    static Doubles mulAdd (Doubles a, Doubles b, Doubles c) noexcept { return _mm512_fmadd_pd (a, b, c); }
    static Doubles negMulAdd (Doubles a, Doubles b, Doubles c) noexcept { return _mm512_fnmadd_pd (a, b, c); }

    // The OQ predicates are ordered and quiet: a NaN on either side leaves the lane's bit clear,
    // and a quiet NaN does not raise the invalid flag.
    static FloatMask less (Floats a, Floats b) noexcept { return _mm256_cmp_ps_mask (a, b, _CMP_LT_OQ); }
    static FloatMask lessOrEqual (Floats a, Floats b) noexcept { return _mm256_cmp_ps_mask (a, b, _CMP_LE_OQ); }
    static FloatMask equal (Floats a, Floats b) noexcept { return _mm256_cmp_ps_mask (a, b, _CMP_EQ_OQ); }
    static DoubleMask greater (Doubles a, Doubles b) noexcept { return _mm512_cmp_pd_mask (a, b, _CMP_GT_OQ); }
    static DoubleMask lessOrEqual (Doubles a, Doubles b) noexcept { return _mm512_cmp_pd_mask (a, b, _CMP_LE_OQ); }

    // Both mask types are __mmask8, so this one overload serves float and double masks, where
    // Avx2Lanes needs two. The operands are promoted to int, hence the cast back.
    static FloatMask both (FloatMask a, FloatMask b) noexcept { return static_cast<FloatMask> (a & b); }
    static FloatMask either (FloatMask a, FloatMask b) noexcept { return static_cast<FloatMask> (a | b); }
    // The mask already holds lane i in bit i, so comparing the result with all tests the eight
    // lanes at once.
    static unsigned bits (FloatMask m) noexcept { return m; }

    // The blend takes its last operand where the bit is set, so otherwise goes first.
    static Floats select (FloatMask m, Floats ifSet, Floats otherwise) noexcept { return _mm256_mask_blend_ps (m, otherwise, ifSet); }
    // maskz keeps the lanes whose bit is set and zeroes the rest, so the mask is inverted. ~m is
    // an int with its upper bits set, and the cast cuts it to eight: 0x0f becomes 0xf0, which
    // keeps lanes 4 to 7.
    static Floats zeroWhere (FloatMask m, Floats v) noexcept { return _mm256_maskz_mov_ps (static_cast<FloatMask> (~m), v); }
    static Doubles select (DoubleMask m, Doubles ifSet, Doubles otherwise) noexcept { return _mm512_mask_blend_pd (m, otherwise, ifSet); }

    static Doubles scaleByPowerOfTwo (Doubles p, Doubles shifted, Doubles shifter) noexcept
    {
        // Adding n to a shifter whose neighbouring doubles are 1 apart moves its bit pattern by n,
        // which this integer subtraction recovers, negative n included.
        const __m512i n = _mm512_sub_epi64 (_mm512_castpd_si512 (shifted), _mm512_castpd_si512 (shifter));
        // For n = -1 the field is 1022 and the factor 0.5. n + 1023 must stay within 1 to 2046: 0
        // would give a factor of zero and 2047 infinity.
        const __m512i scaleBits = _mm512_slli_epi64 (_mm512_add_epi64 (n, _mm512_set1_epi64 (1023)), 52);
        return _mm512_mul_pd (p, _mm512_castsi512_pd (scaleBits));
    }

    static Doubles significand (Doubles x) noexcept
    {
        // Keeps the 52 fraction bits and sets the exponent field to 1023: 0.75, which is 1.5 *
        // 2^-1, gives 1.5.
        const __m512i bits = _mm512_castpd_si512 (x);
        return _mm512_castsi512_pd (_mm512_or_si512 (_mm512_and_si512 (bits, _mm512_set1_epi64 (0x000fffffffffffffll)),
                                                     _mm512_set1_epi64 (0x3ff0000000000000ll)));
    }

    static Doubles biasedExponent (Doubles x) noexcept
    {
        // Doubles from 2^52 to 2^53 are 1 apart, so an integer placed in the low bits reads as
        // 2^52 plus that integer.
        const __m512d twoTo52 = _mm512_set1_pd (4503599627370496.0);
        // Needs x with a clear sign bit, which would otherwise land just above the exponent. 0.75
        // gives 1022; the true exponent is that minus 1023.
        const __m512i biased = _mm512_srli_epi64 (_mm512_castpd_si512 (x), 52);
        return _mm512_sub_pd (_mm512_castsi512_pd (_mm512_or_si512 (biased, _mm512_castpd_si512 (twoTo52))), twoTo52);
    }
};
} // namespace
} // namespace exactmath
