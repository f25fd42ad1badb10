#pragma once

// Whole chunks of the signal path's transcendental steps, with exactly the
// floats of the straightforward per-sample code (std::exp and std::pow in
// double, narrowed to float).
//
// On processors with AVX2 and FMA (and eight lanes wide with AVX-512) the
// chunks run through vectorised double exponentials, logarithms and sines
// whose relative error is far below the bound used here (2^-40). Each lane's result is kept only when both ends of that error
// interval, carried through the rest of the step's double arithmetic (every
// step of which rounds monotonically), give the same float: then the standard
// library's value, which lies inside the interval, gives that float too.
// Other lanes, and every lane on other processors, are computed with the
// standard library. The tests check the vectorised steps against the standard
// library over every float input.
namespace exactmath
{
// The gain for a reduction: 10^(((r / -2 + 1) - 1) * 80 / 20), the exponent in
// float, the power in double.
float gainForReduction (float reduction) noexcept;

// The saturation curve: tanh-like base from exp in double, plus the bump
// exp(-5 (x + 1)^2) / 5 * shape * drive when shape > 0. tFactor is
// (drive + 0.01) * -10 in float.
float saturation (float x, float tFactor, float drive, float shape, float scale) noexcept;

void gainsForReductions (const float* reductions, float* gains, int n) noexcept;
void saturate (const float* x, float* y, int n, float tFactor, float drive, float shape, float scale) noexcept;

// The compressor's static curve applied to detector levels, as
// KTBCompression::getGainReduction (ktbLogLevel (level)) computes it: levels
// from 0 up to (not including) thresholdLevel give 0 without a logarithm.
struct GainComputer
{
    float thresholdLevel;
    float threshold;
    float ratio;
    bool softKnee;
};

// Vectorised only: call while vectorPathActive(). Sets redo[i] to 1 where
// the vectorised result could not be proved and the caller must compute the
// target the straightforward way, 0 elsewhere; returns how many are 1.
int gainReductionTargets (const float* levels, float* targets, unsigned char* redo, int n, const GainComputer& computer) noexcept;

// For the tests: the log level and the soft knee's S-curve of every input,
// through the same vectorised steps and checks as gainReductionTargets
// (with the standard library where those do not hold, or without AVX2).
void logLevels (const float* x, float* levels, int n) noexcept;
void sinusoids (const float* x, float* curve, int n) noexcept;
float sinusoid (float x) noexcept;

// True when the vectorised chunks are in use (the processor has AVX2 and FMA,
// and the tests have not switched them off).
bool vectorPathActive() noexcept;

// For the tests: run the standard-library path even where AVX2 is available.
void allowVectorPath (bool allowed) noexcept;

// True when the chunks run eight lanes wide (AVX-512 F, VL and DQ; see
// ExactVectorMathWide.h), with the same kernels, bounds and checks.
bool wideVectorPathActive() noexcept;

// For the tests: stay on the AVX2 form even where AVX-512 is available.
void allowWideVectorPath (bool allowed) noexcept;

// For the tests: the vectorised exponential of each x, NaN where x lies
// outside the inputs it covers or where AVX2 is missing.
void vectorExp (const double* x, double* e, int n) noexcept;
} // namespace exactmath
