// The shortcuts of the optimised signal path rest on properties that hold for
// every float, so they are checked for every float:
// - the log-level mapping never decreases from 0 to infinity (the block
//   metering and the threshold shortcut need this);
// - the threshold level search finds the exact boundary;
// - the filter sections' snap to zero compares the same in float as in double;
// - the vectorised gain, saturation base, log level and soft-knee curve give
//   the straightforward float for every input (the gain computer's vector
//   path uses the same log-level and curve steps and checks), and the vectorised exponential stays within half the
//   interval the bump's check assumes, for every input the bump can give it.
// The loops are spread over all cores. Sanitizer builds check every 61st
// float only, since they run the same code many times slower.

#include "Effects/ExactVectorMath.h"
#include "Effects/FastSignalPath.h"
#include "Effects/SignalPathFormSeam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::uint64_t stride = 61;
#else
constexpr std::uint64_t stride = 1;
#endif

float fromBits (std::uint32_t u)
{
    float f;
    std::memcpy (&f, &u, sizeof (f));
    return f;
}

std::uint32_t toBits (float f)
{
    std::uint32_t u;
    std::memcpy (&u, &f, sizeof (u));
    return u;
}

// Runs check (first, count) over [begin, end) of the 32-bit patterns in
// slices of 4096 on every core; returns the number of failures reported.
template <typename Check>
long forAllPatterns (std::uint64_t begin, std::uint64_t end, Check&& check)
{
    constexpr std::uint64_t slice = 4096;
    std::atomic<std::uint64_t> next { begin };
    std::atomic<long> failures { 0 };
    const unsigned threads = std::max (1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;

    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back ([&] {
            for (;;)
            {
                const std::uint64_t first = next.fetch_add (slice * stride);
                if (first >= end)
                    return;
                const auto count = static_cast<int> (std::min (slice, end - first));
                failures += check (first, count);
            }
        });

    for (auto& t : pool)
        t.join();
    return failures.load();
}

// The number of floats, over every 32-bit pattern, for which a vectorised
// step (vector (in, out, count)) gives another float than its scalar
// counterpart (scalar (x)), compared bit for bit.
template <typename Vector, typename Scalar>
long mismatchesOverEveryFloat (Vector&& vector, Scalar&& scalar)
{
    return forAllPatterns (0, 0x100000000ull, [&vector, &scalar] (std::uint64_t first, int count) {
        float x[4096] {}, y[4096] {};
        for (int k = 0; k < count; ++k)
            x[k] = fromBits (static_cast<std::uint32_t> (first + static_cast<std::uint64_t> (k)));
        vector (x, y, count);
        long bad = 0;
        for (int k = 0; k < count; ++k)
            bad += toBits (y[k]) != toBits (scalar (x[k])) ? 1 : 0;
        return bad;
    });
}

TEST (ExactMathProof, LogLevelNeverDecreasesFromZeroToInfinity)
{
    // Each slice also compares its first value with the float just before it.
    const long failures = forAllPatterns (0, 0x7f800001ull, [] (std::uint64_t first, int count) {
        long bad = 0;
        float previous = first == 0 ? 0.0f : ktbLogLevel (fromBits (static_cast<std::uint32_t> (first - 1)));
        for (int k = 0; k < count; ++k)
        {
            const float v = ktbLogLevel (fromBits (static_cast<std::uint32_t> (first + static_cast<std::uint64_t> (k))));
            bad += v < previous ? 1 : 0;
            previous = v;
        }
        return bad;
    });
    EXPECT_EQ (failures, 0);
}

TEST (ExactMathProof, FloatFlushBoundsAgreeWithTheDoubleCompareForEveryFloat)
{
    const float below = FastSignalPath::flushBelow, above = FastSignalPath::flushAbove;
    const long failures = forAllPatterns (0, 0x100000000ull, [below, above] (std::uint64_t first, int count) {
        long bad = 0;
        for (int k = 0; k < count; ++k)
        {
            const float y = fromBits (static_cast<std::uint32_t> (first + static_cast<std::uint64_t> (k)));
            const bool keptInDouble = static_cast<double> (y) < -1.0e-8 || static_cast<double> (y) > 1.0e-8;
            const bool keptInFloat = y < below || y > above;
            bad += keptInDouble != keptInFloat ? 1 : 0;
        }
        return bad;
    });
    EXPECT_EQ (failures, 0);
}

TEST (ExactMathProof, ThresholdLevelIsTheExactBoundary)
{
    for (float t : { 0.0f, 1.0e-7f, 0.05f, 0.25f, 0.3f, 0.4f, 0.5f, 0.826713f, 0.99f, 0.995f, 1.0f, 1.5f, -0.2f })
    {
        const float level = FastSignalPath::lowestLevelReaching (t);
        if (std::isinf (level))
        {
            EXPECT_LT (ktbLogLevel (__builtin_huge_valf()), t);
            continue;
        }
        EXPECT_FALSE (ktbLogLevel (level) < t) << t;
        if (level > 0.0f)
        {
            EXPECT_LT (ktbLogLevel (std::nextafter (level, 0.0f)), t) << t;
        }
    }

    EXPECT_EQ (FastSignalPath::lowestLevelReaching (__builtin_nanf ("")), 0.0f);
}

// Every proof runs for each vectorised form the processor has: eight lanes
// (AVX-512) and four (AVX2).
class VectorPathProof : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        const auto* form = signalpathforms::find (GetParam());
        if (form == nullptr)
            GTEST_SKIP() << "this processor does not run the " << GetParam() << " form";
        kernels = form->kernels;
    }

    static const exactmath::VectorKernels* kernels;
};

const exactmath::VectorKernels* VectorPathProof::kernels = nullptr;

INSTANTIATE_TEST_SUITE_P (Forms, VectorPathProof, ::testing::Values ("Avx512", "Avx2"),
                          [] (const ::testing::TestParamInfo<const char*>& info) { return std::string (info.param); });

TEST_P (VectorPathProof, GainMatchesTheStandardLibraryForEveryReduction)
{
    const long failures = mismatchesOverEveryFloat ([] (const float* r, float* g, int n) { kernels->gains (r, g, n); },
                                                    [] (float r) { return exactmath::gainForReduction (r); });
    EXPECT_EQ (failures, 0);
}

TEST_P (VectorPathProof, SaturationBaseMatchesTheStandardLibraryForEveryInput)
{
    // With a factor of 1 the exponent t is the input itself, so every float t
    // is met; the base depends on t alone.
    const long failures = mismatchesOverEveryFloat ([] (const float* x, float* y, int n) { kernels->saturate (x, y, n, 1.0f, 0.25f, 0.0f, 1.0f); },
                                                    [] (float x) { return exactmath::saturation (x, 1.0f, 0.25f, 0.0f, 1.0f); });
    EXPECT_EQ (failures, 0);
}

// How many of the form's exponentials of argumentOf (s), for every float
// s, lie further than 2^-41 relative from the standard library's value; a
// NaN marks an argument the kernel does not cover and is not counted.
template <typename Argument>
long exponentialsOutsideTheBound (const exactmath::VectorKernels& kernels, Argument argumentOf)
{
    return forAllPatterns (0, 0x100000000ull, [&kernels, argumentOf] (std::uint64_t first, int count) {
        double arg[4096] {}, e[4096] {};
        for (int k = 0; k < count; ++k)
            arg[k] = argumentOf (static_cast<double> (fromBits (static_cast<std::uint32_t> (first + static_cast<std::uint64_t> (k)))));
        kernels.exponentials (arg, e, count);
        long bad = 0;
        for (int k = 0; k < count; ++k)
        {
            if (std::isnan (e[k]))
                continue;
            const double exact = std::exp (arg[k]);
            bad += std::fabs (e[k] - exact) <= exact * (1.0 / 2199023255552.0) ? 0 : 1;
        }
        return bad;
    });
}

TEST_P (VectorPathProof, ExponentialStaysInsideTheBumpIntervalForEveryInput)
{
    // The bump takes exp (-5 s^2) of s = x + 1 for every float s; where the
    // vectorised exponential covers it, it must lie within 2^-41 (half the
    // check's interval, which leaves room for the rounding of its ends) of the
    // standard library's value.
    EXPECT_EQ (exponentialsOutsideTheBound (*kernels, [] (double s) { return -5.0 * (s * s); }), 0);
}

TEST_P (VectorPathProof, LogLevelMatchesTheStandardLibraryForEveryInput)
{
    const long failures = mismatchesOverEveryFloat ([] (const float* x, float* y, int n) { kernels->logLevels (x, y, n); },
                                                    [] (float x) { return ktbLogLevel (x); });
    EXPECT_EQ (failures, 0);
}

TEST_P (VectorPathProof, SoftKneeCurveMatchesTheCompressorsForEveryInput)
{
    const KTBCompression compressor;
    const long failures = mismatchesOverEveryFloat ([] (const float* x, float* y, int n) { kernels->sinusoids (x, y, n); },
                                                    [&compressor] (float x) { return compressor.sinusoid (x); });
    EXPECT_EQ (failures, 0);
}

// The same check over the whole range the kernel covers, not only the bump's
// arguments: the gain and the base use it there.
TEST_P (VectorPathProof, ExponentialIsWithinTheBoundAcrossItsRange)
{
    EXPECT_EQ (exponentialsOutsideTheBound (*kernels, [] (double s) { return s; }), 0);
}
} // namespace
