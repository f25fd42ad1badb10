/*
 * Wraps SSE and AVX2 intrinsics as stateless operations on four lanes, under the names that
 * Avx512Lanes also uses. widen and narrow carry values between the float and double lanes, and
 * comparisons give lane-wide masks for select, zeroWhere and bits to consume. The unnamed
 * namespace gives each including source its own copy, which keeps code compiled for AVX2 from
 * being linked into a source built for less.
 */
#pragma once

// Four float lanes beside four double lanes, on AVX2 with fused multiply-add.
// Include only inside a region compiled for "avx2,fma" (see
// ExactVectorMathAvx2.cpp), after <immintrin.h>.
namespace exactmath
{
namespace
{
struct Avx2Lanes
{
    static constexpr int width = 4;
    // What bits() returns when the condition holds in all four lanes.
    static constexpr unsigned all = 0xfu;

    using Floats = __m128;
    using Doubles = __m256d;
    using FloatMask = __m128;
    using DoubleMask = __m256d;

    // p needs no alignment, but four elements are read or written each time, so a shorter tail
    // needs a padded buffer.
    static Floats load (const float* p) noexcept { return _mm_loadu_ps (p); }
    static void store (float* p, Floats v) noexcept { _mm_storeu_ps (p, v); }
    static Doubles load (const double* p) noexcept { return _mm256_loadu_pd (p); }
    static void store (double* p, Doubles v) noexcept { _mm256_storeu_pd (p, v); }

    static Floats splat (float v) noexcept { return _mm_set1_ps (v); }
    static Doubles splat (double v) noexcept { return _mm256_set1_pd (v); }

    static Doubles widen (Floats v) noexcept { return _mm256_cvtps_pd (v); }
    static Floats narrow (Doubles v) noexcept { return _mm256_cvtpd_ps (v); }

    static Floats add (Floats a, Floats b) noexcept { return _mm_add_ps (a, b); }
    static Floats sub (Floats a, Floats b) noexcept { return _mm_sub_ps (a, b); }
    static Floats mul (Floats a, Floats b) noexcept { return _mm_mul_ps (a, b); }
    static Floats div (Floats a, Floats b) noexcept { return _mm_div_ps (a, b); }
    // Where either side is NaN, or both are zeros, min and max return b, as a scalar (a < b) ? a :
    // b or (a > b) ? a : b would. Swapping the operands therefore changes results.
    static Floats min (Floats a, Floats b) noexcept { return _mm_min_ps (a, b); }
    static Floats max (Floats a, Floats b) noexcept { return _mm_max_ps (a, b); }
    // -0.0f has only the sign bit set, so the and-not clears the sign and keeps the other bits,
    // even those of a NaN.
    static Floats abs (Floats a) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), a); }

    static Doubles add (Doubles a, Doubles b) noexcept { return _mm256_add_pd (a, b); }
    static Doubles sub (Doubles a, Doubles b) noexcept { return _mm256_sub_pd (a, b); }
    static Doubles mul (Doubles a, Doubles b) noexcept { return _mm256_mul_pd (a, b); }
    static Doubles div (Doubles a, Doubles b) noexcept { return _mm256_div_pd (a, b); }
    static Doubles abs (Doubles a) noexcept { return _mm256_andnot_pd (_mm256_set1_pd (-0.0), a); }
    // a * b + c and c - a * b, each rounded once.
    static Doubles mulAdd (Doubles a, Doubles b, Doubles c) noexcept { return _mm256_fmadd_pd (a, b, c); }
    static Doubles negMulAdd (Doubles a, Doubles b, Doubles c) noexcept { return _mm256_fnmadd_pd (a, b, c); }

    // Ordered comparisons: false where either side is NaN.
    static FloatMask less (Floats a, Floats b) noexcept { return _mm_cmplt_ps (a, b); }
    static FloatMask lessOrEqual (Floats a, Floats b) noexcept { return _mm_cmple_ps (a, b); }
    static FloatMask equal (Floats a, Floats b) noexcept { return _mm_cmpeq_ps (a, b); }
    static DoubleMask greater (Doubles a, Doubles b) noexcept { return _mm256_cmp_pd (a, b, _CMP_GT_OQ); }
    static DoubleMask lessOrEqual (Doubles a, Doubles b) noexcept { return _mm256_cmp_pd (a, b, _CMP_LE_OQ); }

    static FloatMask both (FloatMask a, FloatMask b) noexcept { return _mm_and_ps (a, b); }
    static FloatMask either (FloatMask a, FloatMask b) noexcept { return _mm_or_ps (a, b); }
    static DoubleMask both (DoubleMask a, DoubleMask b) noexcept { return _mm256_and_pd (a, b); }
    // Packs the top bit of each lane into bits 0 to 3, lane 0 lowest.
    static unsigned bits (FloatMask m) noexcept { return static_cast<unsigned> (_mm_movemask_ps (m)); }

    // The blend takes its second operand where the mask lane's top bit is set, hence the reversed
    // order.
    static Floats select (FloatMask m, Floats ifSet, Floats otherwise) noexcept { return _mm_blendv_ps (otherwise, ifSet, m); }
    // Uses the whole mask, not just its top bit, so m must be all ones or all zeros in each lane,
    // as the comparisons leave it. Cleared lanes become +0.0.
    static Floats zeroWhere (FloatMask m, Floats v) noexcept { return _mm_andnot_ps (m, v); }
    static Doubles select (DoubleMask m, Doubles ifSet, Doubles otherwise) noexcept { return _mm256_blendv_pd (otherwise, ifSet, m); }

    // p * 2^n, where shifted - shifter holds the integer n in its low bits.
    static Doubles scaleByPowerOfTwo (Doubles p, Doubles shifted, Doubles shifter) noexcept
    {
        // Subtracting the bit patterns as integers gives n only while both doubles share an
        // exponent at which neighbouring doubles are 1 apart.
        const __m256i n = _mm256_sub_epi64 (_mm256_castpd_si256 (shifted), _mm256_castpd_si256 (shifter));
        // Builds 2^n from its exponent field: n = 3 gives 1026 << 52, which is 8.0. n must stay
        // within -1022 to 1023 for the field to be that of a normal number.
        const __m256i scaleBits = _mm256_slli_epi64 (_mm256_add_epi64 (n, _mm256_set1_epi64x (1023)), 52);
        return _mm256_mul_pd (p, _mm256_castsi256_pd (scaleBits));
    }

    // x's significand with the exponent of 1, and x's biased exponent as a
    // double (by the 2^52 trick).
    static Doubles significand (Doubles x) noexcept
    {
        // Sign and exponent are dropped: 12.0, which is 1.5 * 2^3, gives 1.5. This holds for
        // normal x; a zero would give 1.0.
        const __m256i bits = _mm256_castpd_si256 (x);
        return _mm256_castsi256_pd (_mm256_or_si256 (_mm256_and_si256 (bits, _mm256_set1_epi64x (0x000fffffffffffffll)),
                                                     _mm256_set1_epi64x (0x3ff0000000000000ll)));
    }

    static Doubles biasedExponent (Doubles x) noexcept
    {
        const __m256d twoTo52 = _mm256_set1_pd (4503599627370496.0);
        // The shift brings the sign bit down as well, so x must not be negative. 12.0 gives 1026,
        // that is 3 + 1023.
        const __m256i biased = _mm256_srli_epi64 (_mm256_castpd_si256 (x), 52);
        // The fraction bits of 2^52 are all zero and the lowest counts 1, so the OR adds the
        // integer and the subtraction leaves it exactly.
        return _mm256_sub_pd (_mm256_castsi256_pd (_mm256_or_si256 (biased, _mm256_castpd_si256 (twoTo52))), twoTo52);
    }
};
} // namespace
} // namespace exactmath
