// The vectorised steps four lanes wide, for processors with AVX2 and FMA.

#include "ExactVectorMath.h"
#include "KTBLogLevel.h"
#include "VectorTargetRegion.h"

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>

// Everything from here on is compiled for AVX2 and FMA; the headers above are
// not, so no inline function they define can reach other code in this form.
OMBRIVOX_BEGIN_TARGET_REGION ("avx2,fma")

 #include "VectorLanesAvx2.h"
 #include "ExactVectorKernels.h"

namespace exactmath
{
const VectorKernels avx2Kernels = kernelsFor<Avx2Lanes>();
} // namespace exactmath

OMBRIVOX_END_TARGET_REGION()
#endif
