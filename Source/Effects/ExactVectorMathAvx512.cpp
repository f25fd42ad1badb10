// The vectorised steps eight lanes wide, for processors with AVX-512 F, VL
// and DQ (and FMA).

#include "ExactVectorMath.h"
#include "KTBLogLevel.h"

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>

// GCC 12 warns, from inside its own AVX-512 headers, about the deliberately
// undefined vector its conversion and absolute-value intrinsics start from.
 #if defined(__GNUC__) && ! defined(__clang__)
  #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
 #endif

// Everything from here on is compiled for AVX-512; the headers above are not,
// so no inline function they define can reach other code in this form.
// clang has no target region of GCC's kind; its attribute region does the same.
 #if defined(__clang__)
  #pragma clang attribute push(__attribute__((target("avx512f,avx512vl,avx512dq,fma"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target("avx512f,avx512vl,avx512dq,fma")
 #endif

 #include "VectorLanesAvx512.h"
 #include "ExactVectorKernels.h"

namespace exactmath
{
const VectorKernels avx512Kernels = kernelsFor<Avx512Lanes>();
} // namespace exactmath

 #if defined(__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif
#endif
