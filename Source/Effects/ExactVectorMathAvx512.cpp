// The vectorised steps eight lanes wide, for processors with AVX-512 F, VL
// and DQ (and FMA).

#include "ExactVectorMath.h"
#include "KTBLogLevel.h"
#include "VectorTargetRegion.h"

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>

// GCC 12 warns, from inside its own AVX-512 headers, about the deliberately
// undefined vector its conversion and absolute-value intrinsics start from.
 #if defined(__GNUC__) && ! defined(__clang__)
  #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
 #endif

// Everything from here on is compiled for AVX-512; the headers above are not,
// so no inline function they define can reach other code in this form.
OMBRIVOX_BEGIN_TARGET_REGION ("avx512f,avx512vl,avx512dq,fma")

 #include "VectorLanesAvx512.h"
 #include "ExactVectorKernels.h"

namespace exactmath
{
const VectorKernels avx512Kernels = kernelsFor<Avx512Lanes>();
} // namespace exactmath

OMBRIVOX_END_TARGET_REGION()
#endif
