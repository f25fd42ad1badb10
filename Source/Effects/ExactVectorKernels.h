#pragma once

// The vectorised transcendental steps, written once over a lane type V (see
// VectorLanesAvx2.h for the operations it provides): V::width float lanes
// beside as many double lanes, with fused multiply-add. Each instruction set's
// source includes this inside a region compiled for that set and hands out
// kernelsFor<ItsLanes>().
//
// Each lane's result is kept only when both ends of the kernel's error
// interval, carried through the rest of the step's double arithmetic (every
// step of which rounds monotonically), give the same float: then the standard
// library's value, which lies inside the interval, gives that float too.
// Other lanes, and the tail of a chunk, are computed with the standard library.
//
// Include after <immintrin.h>, ExactVectorMath.h and KTBLogLevel.h, and before
// nothing else: everything here has internal linkage.
namespace exactmath
{
namespace
{
namespace bounds
{
// Relative half-width of the interval around a vectorised exponential,
// logarithm or sine (the kernels are accurate to better than 2^-45); the margin
// keeps the proof independent of that detail and still leaves only about one
// lane in 2^16 to the standard library.
constexpr double kernel = 1.0 / 1099511627776.0; // 2^-40

// The saturation's base, 2 / (e + 1) - 1, moves by at most half of e's
// relative change (its slope, 2e / (e + 1)^2 relative to e, is at most 1/2),
// and its roundings add a few times 2^-53: within 2^-40.
constexpr double base = 1.0 / 1099511627776.0; // 2^-40

// The bump, e / 5 * shape * drive: e's relative change plus three roundings,
// within 2^-39 relatively.
constexpr double bumpRelative = 1.0 / 549755813888.0; // 2^-39

// Inputs the exponential kernel covers, where its result and 2^n stay normal
// doubles.
constexpr double lowestExpInput = -708.0;
constexpr double highestExpInput = 709.0;
} // namespace bounds

// The long per-lane chains (logarithm, then sine) run in separate passes over
// a stretch of samples: each pass's iterations are independent and short, so
// the processor keeps many of them in flight.
constexpr int passLength = 256;

template <class V>
using Floats = typename V::Floats;
template <class V>
using Doubles = typename V::Doubles;

// exp (x) for |x| up to about 709: x = n ln2 + r with |r| <= ln2 / 2 (Cody and
// Waite's two-part ln2, whose high part times n is exact), the Taylor series
// of e^r to the 11th power (truncation below 7e-15, under 2^-47), then 2^n
// from the exponent bits.
template <class V>
inline Doubles<V> expKernel (Doubles<V> x) noexcept
{
    const auto shifter = V::splat (6755399441055744.0); // 1.5 * 2^52: rounds to an integer

    const auto shifted = V::mulAdd (x, V::splat (1.4426950408889634), shifter);
    const auto n = V::sub (shifted, shifter);
    auto r = V::negMulAdd (n, V::splat (6.93147180369123816490e-01), x);
    r = V::negMulAdd (n, V::splat (1.90821492927058770002e-10), r);

    // Estrin's scheme: the same polynomial with a dependency chain of four
    // multiply-adds instead of eleven.
    const auto r2 = V::mul (r, r);
    const auto r4 = V::mul (r2, r2);
    const auto r8 = V::mul (r4, r4);
    const auto p01 = V::mulAdd (r, V::splat (1.0), V::splat (1.0));
    const auto p23 = V::mulAdd (r, V::splat (1.0 / 6.0), V::splat (0.5));
    const auto p45 = V::mulAdd (r, V::splat (1.0 / 120.0), V::splat (1.0 / 24.0));
    const auto p67 = V::mulAdd (r, V::splat (1.0 / 5040.0), V::splat (1.0 / 720.0));
    const auto p89 = V::mulAdd (r, V::splat (1.0 / 362880.0), V::splat (1.0 / 40320.0));
    const auto p1011 = V::mulAdd (r, V::splat (1.0 / 39916800.0), V::splat (1.0 / 3628800.0));
    const auto q0 = V::mulAdd (p23, r2, p01);
    const auto q1 = V::mulAdd (p67, r2, p45);
    const auto q2 = V::mulAdd (p1011, r2, p89);
    const auto p = V::mulAdd (q2, r8, V::mulAdd (q1, r4, q0));

    return V::scaleByPowerOfTwo (p, shifted, shifter);
}

// ln (x) for positive normal doubles: x = m 2^e with m in [sqrt 1/2, sqrt 2),
// ln m = 2 atanh (s) with s = (m - 1) / (m + 1), |s| <= 0.172, by its series
// to s^17 (truncation below 2e-15 of ln m, under 2^-48), plus e ln2 in two
// parts.
template <class V>
inline Doubles<V> logKernel (Doubles<V> x) noexcept
{
    auto m = V::significand (x);
    auto e = V::sub (V::biasedExponent (x), V::splat (1023.0));

    const auto large = V::greater (m, V::splat (1.4142135623730951));
    m = V::select (large, V::mul (m, V::splat (0.5)), m);
    e = V::select (large, V::add (e, V::splat (1.0)), e);

    const auto s = V::div (V::sub (m, V::splat (1.0)), V::add (m, V::splat (1.0)));
    const auto z = V::mul (s, s);

    // Estrin's scheme for z (2/3 + 2/5 z + ... + 2/17 z^6).
    const auto z2 = V::mul (z, z);
    const auto z4 = V::mul (z2, z2);
    const auto a0 = V::mulAdd (z, V::splat (2.0 / 5.0), V::splat (2.0 / 3.0));
    const auto a1 = V::mulAdd (z, V::splat (2.0 / 9.0), V::splat (2.0 / 7.0));
    const auto a2 = V::mulAdd (z, V::splat (2.0 / 13.0), V::splat (2.0 / 11.0));
    const auto a3 = V::mulAdd (z, V::splat (2.0 / 17.0), V::splat (2.0 / 15.0));
    const auto p = V::mul (V::mulAdd (V::mulAdd (a3, z2, a2), z4, V::mulAdd (a1, z2, a0)), z);
    // 2 s + 2 s (z p'), keeping the leading term exact.
    const auto lnM = V::mulAdd (s, p, V::add (s, s));

    return V::mulAdd (e, V::splat (6.93147180369123816490e-01), V::mulAdd (e, V::splat (1.90821492927058770002e-10), lnM));
}

// sin (y) for |y| <= 1.6 by its Taylor series to y^17 (truncation below 3e-14
// of sin y, under 2^-45).
template <class V>
inline Doubles<V> sinKernel (Doubles<V> y) noexcept
{
    // Estrin's scheme for 1 - z/3! + z^2/5! - ... + z^8/17!.
    const auto z = V::mul (y, y);
    const auto z2 = V::mul (z, z);
    const auto z4 = V::mul (z2, z2);
    const auto z8 = V::mul (z4, z4);
    const auto a0 = V::mulAdd (z, V::splat (-1.0 / 6.0), V::splat (1.0));
    const auto a1 = V::mulAdd (z, V::splat (-1.0 / 5040.0), V::splat (1.0 / 120.0));
    const auto a2 = V::mulAdd (z, V::splat (-1.0 / 39916800.0), V::splat (1.0 / 362880.0));
    const auto a3 = V::mulAdd (z, V::splat (-1.0 / 1307674368000.0), V::splat (1.0 / 6227020800.0));
    const auto b0 = V::mulAdd (a1, z2, a0);
    const auto b1 = V::mulAdd (a3, z2, a2);
    const auto p = V::mulAdd (V::splat (1.0 / 355687428096000.0), z8, V::mulAdd (b1, z4, b0));
    return V::mul (y, p);
}

// The narrowed ends of [v - width, v + width].
template <class V>
inline void narrowedEnds (Doubles<V> v, Doubles<V> width, Floats<V>& low, Floats<V>& high) noexcept
{
    low = V::narrow (V::sub (v, width));
    high = V::narrow (V::add (v, width));
}

// The log level of V::width floats; ok marks the lanes proved exact.
template <class V>
inline Floats<V> logLevelLanes (Floats<V> x, typename V::FloatMask& ok) noexcept
{
    const auto v = logKernel<V> (V::widen (x));
    Floats<V> low, high;
    narrowedEnds<V> (v, V::mul (V::abs (v), V::splat (bounds::kernel)), low, high);

    const auto positiveFinite = V::both (V::less (V::splat (0.0f), x), V::lessOrEqual (x, V::splat (3.40282347e38f)));
    ok = V::both (positiveFinite, V::equal (low, high));

    const auto level = V::add (V::mul (low, V::splat (0.25f)), V::splat (1.0f));
    return V::max (V::min (level, V::splat (1.0f)), V::splat (0.0f));
}

// The soft knee's S-curve of V::width floats; ok marks the lanes proved exact.
template <class V>
inline Floats<V> sinusoidLanes (Floats<V> x, typename V::FloatMask& ok) noexcept
{
    const auto atOrBelowZero = V::lessOrEqual (x, V::splat (0.0f));
    const auto atOrAboveOne = V::lessOrEqual (V::splat (1.0f), x);

    const auto y = V::mul (V::widen (V::sub (x, V::splat (0.5f))), V::splat (3.141592653589793));
    const auto s = sinKernel<V> (y);
    const auto width = V::mul (V::abs (s), V::splat (bounds::kernel));
    const auto half = V::splat (0.5);
    const auto low = V::narrow (V::add (V::mul (V::sub (s, width), half), half));
    const auto high = V::narrow (V::add (V::mul (V::add (s, width), half), half));

    // Between 0 and 1, x - 0.5 lies in [-0.5, 0.5) and y within the kernel's
    // range; a NaN fails the comparison of the ends.
    ok = V::either (V::either (atOrBelowZero, atOrAboveOne), V::equal (low, high));
    return V::select (atOrAboveOne, V::splat (1.0f), V::zeroWhere (atOrBelowZero, low));
}

// Lane by lane: the vector result where proved, the standard library's
// elsewhere and over the tail. (Plain functions rather than lambdas: a lambda
// does not take on the instruction set of the region it is written in.)
template <class V, Floats<V> (*lanes) (Floats<V>, typename V::FloatMask&) noexcept, float (*scalar) (float) noexcept>
inline void mapLanes (const float* x, float* y, int n) noexcept
{
    int i = 0;
    for (; i + V::width <= n; i += V::width)
    {
        typename V::FloatMask ok;
        float out[V::width];
        V::store (out, lanes (V::load (x + i), ok));
        const unsigned okBits = V::bits (ok);
        for (int k = 0; k < V::width; ++k)
            y[i + k] = (okBits & (1u << k)) != 0 ? out[k] : scalar (x[i + k]);
    }
    for (; i < n; ++i)
        y[i] = scalar (x[i]);
}

template <class V>
void logLevels (const float* x, float* levels, int n) noexcept
{
    mapLanes<V, logLevelLanes<V>, ktbLogLevel> (x, levels, n);
}

template <class V>
void sinusoids (const float* x, float* curve, int n) noexcept
{
    mapLanes<V, sinusoidLanes<V>, sinusoid> (x, curve, n);
}

template <class V>
int targetsStretch (const float* levels, float* targets, unsigned char* redo, int n, const GainComputer& gc) noexcept
{
    const auto zero = V::splat (0.0f);
    const auto thresholdLevel = V::splat (gc.thresholdLevel);
    const auto threshold = V::splat (gc.threshold);
    const auto ratio = V::splat (gc.ratio);
    const bool kneeOff = gc.threshold > 0.99f; // the soft knee gives 0 everywhere there
    const auto oneMinusThreshold = V::splat (1.0f - gc.threshold);
    const auto inverseSpan = V::splat (1.0f / (1.0f - gc.threshold));

    float logLevel[passLength];
    unsigned okBits[passLength / V::width], belowBits[passLength / V::width];
    const int groups = n / V::width;
    int redone = 0;

    // Pass 1: below the threshold level, or the log level.
    for (int g = 0; g < groups; ++g)
    {
        const auto x = V::load (levels + V::width * g);
        const unsigned below = V::bits (V::both (V::lessOrEqual (zero, x), V::less (x, thresholdLevel)));
        belowBits[g] = below;

        if (below == V::all)
        {
            okBits[g] = V::all;
            V::store (logLevel + V::width * g, zero);
            continue;
        }

        typename V::FloatMask logOk;
        V::store (logLevel + V::width * g, logLevelLanes<V> (x, logOk));
        okBits[g] = V::bits (logOk);
    }

    // Pass 2: the static curve.
    for (int g = 0; g < groups; ++g)
    {
        auto target = zero;
        unsigned ok = V::all;

        if (belowBits[g] != V::all)
        {
            const auto level = V::load (logLevel + V::width * g);
            const auto underThreshold = V::less (level, threshold);

            unsigned curveOk = V::all;
            auto reduction = zero;
            if (gc.softKnee)
            {
                if (! kneeOff)
                {
                    typename V::FloatMask curveMask;
                    const auto u = V::mul (V::sub (level, threshold), inverseSpan);
                    reduction = V::mul (V::mul (sinusoidLanes<V> (u, curveMask), oneMinusThreshold), ratio);
                    curveOk = V::bits (curveMask);
                }
            }
            else
                reduction = V::mul (V::max (V::sub (level, threshold), zero), ratio);

            // Lanes below the threshold level are 0 whatever the pass gave.
            const auto x = V::load (levels + V::width * g);
            const auto below = V::both (V::lessOrEqual (zero, x), V::less (x, thresholdLevel));
            target = V::zeroWhere (V::either (below, underThreshold), reduction);
            ok = (okBits[g] & (V::bits (underThreshold) | curveOk)) | belowBits[g];
        }

        V::store (targets + V::width * g, target);
        for (int k = 0; k < V::width; ++k)
            redo[V::width * g + k] = (ok & (1u << k)) != 0 ? 0 : 1;
        redone += V::width - __builtin_popcount (ok);
    }

    for (int i = V::width * groups; i < n; ++i)
    {
        const bool isBelow = levels[i] >= 0.0f && levels[i] < gc.thresholdLevel;
        targets[i] = 0.0f;
        redo[i] = isBelow ? 0 : 1;
        redone += isBelow ? 0 : 1;
    }

    return redone;
}

template <class V>
void gains (const float* reductions, float* gains, int n) noexcept
{
    const auto minusTwo = V::splat (-2.0f), one = V::splat (1.0f), eighty = V::splat (80.0f), twenty = V::splat (20.0f);
    const auto ln10 = V::splat (2.302585092994046);
    const auto below = V::splat (1.0 - bounds::kernel), above = V::splat (1.0 + bounds::kernel);

    int i = 0;
    for (; i + V::width <= n; i += V::width)
    {
        const auto r = V::load (reductions + i);
        const auto a = V::div (V::mul (V::sub (V::add (V::div (r, minusTwo), one), one), eighty), twenty);
        const auto e = expKernel<V> (V::mul (V::widen (a), ln10));

        const auto low = V::narrow (V::mul (e, below));
        const auto high = V::narrow (V::mul (e, above));
        // |a| <= 300 keeps a ln 10 well inside the kernel's range.
        const unsigned ok = V::bits (V::both (V::lessOrEqual (V::abs (a), V::splat (300.0f)), V::equal (low, high)));

        V::store (gains + i, low);
        if (ok != V::all)
            for (int k = 0; k < V::width; ++k)
                if ((ok & (1u << k)) == 0)
                    gains[i + k] = gainForReduction (reductions[i + k]);
    }

    for (; i < n; ++i)
        gains[i] = gainForReduction (reductions[i]);
}

// Both steps of the saturation evaluate the straightforward double arithmetic
// once, at the vectorised exponential, and widen the result by a bound on
// everything that separates it from the straightforward result at the
// standard library's exponential.
template <class V>
void saturateStretch (const float* x, float* y, int n, float tFactor, float drive, float shape, float scale) noexcept
{
    const auto tFactorV = V::splat (tFactor), scaleV = V::splat (scale), oneF = V::splat (1.0f), zeroF = V::splat (0.0f);
    const auto shapeD = V::splat (static_cast<double> (shape)), driveD = V::splat (static_cast<double> (drive));
    const auto oneD = V::splat (1.0);
    const bool withBump = shape > 0.0f;

    float inputs[passLength];
    float base[passLength];
    unsigned okBits[passLength / V::width];
    const int groups = n / V::width;

    // y may be x itself: keep the inputs for the second pass and the lanes
    // redone at the end.
    for (int i = 0; i < n; ++i)
        inputs[i] = x[i];

    // Pass 1: the tanh-like base.
    for (int g = 0; g < groups; ++g)
    {
        const auto t = V::mul (tFactorV, V::load (inputs + V::width * g));
        const auto e = expKernel<V> (V::widen (t));
        const auto b = V::sub (V::div (V::splat (2.0), V::add (e, oneD)), oneD);
        Floats<V> low, high;
        narrowedEnds<V> (b, V::splat (bounds::base), low, high);

        // At t = 0 the standard library's e^0 is exactly 1 and the base exactly
        // 0, but the interval around 1 straddles 0: take it directly.
        const auto tIsZero = V::equal (t, zeroF);
        V::store (base + V::width * g, V::zeroWhere (tIsZero, low));
        // The kernel's range, compared on the float itself (its bounds are
        // whole numbers, exact in float).
        const auto inRange = V::both (V::lessOrEqual (V::splat (static_cast<float> (bounds::lowestExpInput)), t),
                                      V::lessOrEqual (t, V::splat (static_cast<float> (bounds::highestExpInput))));
        okBits[g] = V::bits (V::either (tIsZero, V::both (inRange, V::equal (low, high))));
    }

    // Pass 2: the bump, and the sum.
    for (int g = 0; g < groups; ++g)
    {
        auto bump = zeroF;
        if (withBump)
        {
            const auto xPlusOneF = V::add (V::load (inputs + V::width * g), oneF);
            const auto xPlusOne = V::widen (xPlusOneF);
            const auto e = expKernel<V> (V::mul (V::splat (-5.0), V::mul (xPlusOne, xPlusOne)));
            const auto b = V::mul (V::mul (V::div (e, V::splat (5.0)), shapeD), driveD);
            Floats<V> low, high;
            narrowedEnds<V> (b, V::mul (V::abs (b), V::splat (bounds::bumpRelative)), low, high);
            // |x + 1| <= 11.5 keeps -5 (x + 1)^2 above -662, inside the range.
            okBits[g] &= V::bits (V::both (V::lessOrEqual (V::abs (xPlusOneF), V::splat (11.5f)), V::equal (low, high)));
            bump = low;
        }

        V::store (y + V::width * g, V::add (V::mul (V::load (base + V::width * g), scaleV), bump));
    }

    for (int g = 0; g < groups; ++g)
        if (okBits[g] != V::all)
            for (int k = 0; k < V::width; ++k)
                if ((okBits[g] & (1u << k)) == 0)
                    y[V::width * g + k] = saturation (inputs[V::width * g + k], tFactor, drive, shape, scale);

    for (int i = V::width * groups; i < n; ++i)
        y[i] = saturation (inputs[i], tFactor, drive, shape, scale);
}

template <class V>
int targets (const float* levels, float* out, unsigned char* redo, int n, const GainComputer& computer) noexcept
{
    int redone = 0;
    for (int start = 0; start < n; start += passLength)
    {
        const int length = n - start < passLength ? n - start : passLength;
        redone += targetsStretch<V> (levels + start, out + start, redo + start, length, computer);
    }
    return redone;
}

template <class V>
void saturate (const float* x, float* y, int n, float tFactor, float drive, float shape, float scale) noexcept
{
    for (int start = 0; start < n; start += passLength)
    {
        const int length = n - start < passLength ? n - start : passLength;
        saturateStretch<V> (x + start, y + start, length, tFactor, drive, shape, scale);
    }
}

// The exponential alone, NaN where x lies outside the inputs it covers.
template <class V>
void exponentials (const double* x, double* e, int n) noexcept
{
    int i = 0;
    for (; i + V::width <= n; i += V::width)
    {
        const auto v = V::load (x + i);
        const auto inDomain = V::both (V::lessOrEqual (V::splat (bounds::lowestExpInput), v),
                                       V::lessOrEqual (v, V::splat (bounds::highestExpInput)));
        V::store (e + i, V::select (inDomain, expKernel<V> (v), V::splat (__builtin_nan (""))));
    }
    for (; i < n; ++i)
        e[i] = __builtin_nan ("");
}

template <class V>
constexpr VectorKernels kernelsFor() noexcept
{
    return { gains<V>, targets<V>, saturate<V>, logLevels<V>, sinusoids<V>, exponentials<V> };
}
} // namespace
} // namespace exactmath
