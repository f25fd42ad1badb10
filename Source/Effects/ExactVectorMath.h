#pragma once

// Whole chunks of the signal path's transcendental steps, with exactly the
// floats of the straightforward per-sample code (std::exp, std::log, std::sin
// and std::pow in double, narrowed to float).
//
// Each step exists in one form per instruction set the signal path can run on
// (see SignalPathForms.h): vectorised with AVX-512 or with AVX2 and FMA (one
// source, ExactVectorKernels.h, for both widths), and the standard library's
// functions for every other processor. The tests check every vectorised form
// against the standard library over every float input.
namespace exactmath
{
// The gain for a reduction: 10^(((r / -2 + 1) - 1) * 80 / 20), the exponent in
// float, the power in double.
float gainForReduction (float reduction) noexcept;

// The saturation curve: tanh-like base from exp in double, plus the bump
// exp(-5 (x + 1)^2) / 5 * shape * drive when shape > 0. tFactor is
// (drive + 0.01) * -10 in float.
float saturation (float x, float tFactor, float drive, float shape, float scale) noexcept;

// The soft knee's S-curve, as KTBCompression::sinusoid computes it.
float sinusoid (float x) noexcept;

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

// One instruction set's chunked steps.
struct VectorKernels
{
    void (*gains) (const float* reductions, float* gains, int n) noexcept;

    // Sets redo[i] to 1 where the target could not be proved here and the
    // caller must compute it the straightforward way,
    // 0 elsewhere; returns how many are 1.
    int (*targets) (const float* levels, float* targets, unsigned char* redo, int n, const GainComputer& computer) noexcept;

    void (*saturate) (const float* x, float* y, int n, float tFactor, float drive, float shape, float scale) noexcept;

    // The log level and the soft knee's S-curve of every input through the
    // same steps and checks as targets, and the exponential alone (NaN where
    // its kernel does not cover x, everywhere in the standard library's form):
    // the proofs check the pieces one by one.
    void (*logLevels) (const float* x, float* levels, int n) noexcept;
    void (*sinusoids) (const float* x, float* curve, int n) noexcept;
    void (*exponentials) (const double* x, double* e, int n) noexcept;
};

extern const VectorKernels standardLibraryKernels;
#if defined(__x86_64__) || defined(__i386__)
extern const VectorKernels avx2Kernels;
extern const VectorKernels avx512Kernels;
#endif
} // namespace exactmath
