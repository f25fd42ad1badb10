// The vectorised steps four lanes wide, for processors with AVX2 and FMA.

#include "ExactVectorMath.h"
#include "KTBLogLevel.h"

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>

// Everything from here on is compiled for AVX2 and FMA; the headers above are
// not, so no inline function they define can reach other code in this form.
// clang has no target region of GCC's kind; its attribute region does the same.
 #if defined(__clang__)
  #pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target("avx2,fma")
 #endif

 #include "VectorLanesAvx2.h"
 #include "ExactVectorKernels.h"

namespace exactmath
{
const VectorKernels avx2Kernels = kernelsFor<Avx2Lanes>();
} // namespace exactmath

 #if defined(__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif
#endif
