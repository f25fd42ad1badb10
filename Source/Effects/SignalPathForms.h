#pragma once

#include "ExactVectorMath.h"
#include "FastSignalPath.h"

// The one table of the signal path's forms, one row per instruction set it can
// run on. The widest row the processor supports is chosen once, when the
// library loads; the signal path then calls through it.
struct SignalPathForm
{
    // Alphanumeric, so that tests can name their cases after it.
    const char* name;
    const exactmath::VectorKernels* kernels;
    const FastSignalPath::ChunkLoops* loops;
};

namespace signalpathforms
{
const SignalPathForm& active() noexcept;
} // namespace signalpathforms
