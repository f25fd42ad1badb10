#pragma once

#include "ExactVectorMath.h"

// The AVX-512 forms of the vectorised steps of ExactVectorMath.cpp: the same
// kernels, bounds and checks, eight lanes at a time. Internal to the two
// files; callers go through ExactVectorMath.h, which picks the widest form
// the processor has.
namespace exactmath
{
namespace bounds
{
// Relative half-width of the interval around a vectorised exponential,
// logarithm or sine (the kernels are accurate to better than 2^-45).
constexpr double kernel = 1.0 / 1099511627776.0; // 2^-40

// The saturation's base, 2 / (e + 1) - 1, moves by at most half of e's
// relative change, and its roundings add a few times 2^-53: within 2^-40.
constexpr double base = 1.0 / 1099511627776.0; // 2^-40

// The bump, e / 5 * shape * drive: e's relative change plus three roundings,
// within 2^-39 relatively.
constexpr double bumpRelative = 1.0 / 549755813888.0; // 2^-39

// Inputs the exponential kernel covers, where its result and 2^n stay
// normal doubles.
constexpr double lowestExpInput = -708.0;
constexpr double highestExpInput = 709.0;
} // namespace bounds

namespace wide
{
// True when the processor has AVX-512 F, VL and DQ.
bool available() noexcept;

void gains (const float* reductions, float* gains, int n) noexcept;
int targets (const float* levels, float* targets, unsigned char* redo, int n, const GainComputer& computer) noexcept;
void saturate (const float* x, float* y, int n, float tFactor, float drive, float shape, float scale) noexcept;
void logLevels (const float* x, float* levels, int n) noexcept;
void sinusoids (const float* x, float* curve, int n) noexcept;
void exp (const double* x, double* e, int n) noexcept;
} // namespace wide
} // namespace exactmath
