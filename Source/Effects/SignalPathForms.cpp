#include "SignalPathFormSeam.h"

#include <atomic>
#include <cstring>

// A benchmark build may cap the widest form (OMBRIVOX_WIDEST_FORM = 1: AVX2,
// 0: the standard library) to time a narrower processor's path on this one.
#ifndef OMBRIVOX_WIDEST_FORM
 #define OMBRIVOX_WIDEST_FORM 2
#endif

namespace signalpathforms
{
namespace
{
#if defined(__x86_64__) || defined(__i386__)
 #define OMBRIVOX_X86 1
#else
 #define OMBRIVOX_X86 0
#endif

// Widest first. The AVX forms' chunk loops are the same C++ in VEX encoding.
const SignalPathForm table[] = {
#if OMBRIVOX_X86
    { "Avx512", &exactmath::avx512Kernels, &FastSignalPath::vexLoops },
    { "Avx2", &exactmath::avx2Kernels, &FastSignalPath::vexLoops },
#endif
    { "StandardLibrary", &exactmath::standardLibraryKernels, &FastSignalPath::plainLoops },
};
constexpr int tableSize = static_cast<int> (sizeof (table) / sizeof (table[0]));

// GCC's checks include the operating system's support for the AVX state
// (XGETBV), not only the processor's feature bits.
bool processorRuns (const SignalPathForm& form) noexcept
{
#if OMBRIVOX_X86
    __builtin_cpu_init();
    if (&form == &table[0])
        return OMBRIVOX_WIDEST_FORM >= 2 && __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl")
               && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("fma");
    if (&form == &table[1])
        return OMBRIVOX_WIDEST_FORM >= 1 && __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#endif
    return &form == &table[tableSize - 1];
}

int firstSupported() noexcept
{
    int i = 0;
    while (! processorRuns (table[i]))
        ++i;
    return i;
}

// Chosen when the library loads, so that the audio thread never meets a
// guarded first-use initialisation.
const int widest = firstSupported();
std::atomic<const SignalPathForm*> current { &table[widest] };
} // namespace

const SignalPathForm& active() noexcept
{
    return *current.load (std::memory_order_relaxed);
}

int numSupported() noexcept
{
    return tableSize - widest;
}

const SignalPathForm& supported (int index) noexcept
{
    return table[widest + index];
}

const SignalPathForm* find (const char* name) noexcept
{
    for (int i = widest; i < tableSize; ++i)
        if (std::strcmp (table[i].name, name) == 0)
            return &table[i];
    return nullptr;
}

ScopedForm::ScopedForm (const SignalPathForm& form) noexcept
    : previous (current.exchange (&form))
{
}

ScopedForm::~ScopedForm()
{
    current.store (previous);
}
} // namespace signalpathforms
