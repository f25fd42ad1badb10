#pragma once

// Opens and closes a stretch of a source file compiled for an instruction set
// the rest of the plug-in may not assume, such as "avx2,fma". GCC has a target
// region of its own; clang gets the same from an attribute region over every
// function declared in the stretch.
#define OMBRIVOX_PRAGMA(text) _Pragma (#text)

#if defined(__clang__)
 #define OMBRIVOX_BEGIN_TARGET_REGION(isa) OMBRIVOX_PRAGMA (clang attribute push (__attribute__ ((target (isa))), apply_to = function))
 #define OMBRIVOX_END_TARGET_REGION() OMBRIVOX_PRAGMA (clang attribute pop)
#else
 #define OMBRIVOX_BEGIN_TARGET_REGION(isa) OMBRIVOX_PRAGMA (GCC push_options) OMBRIVOX_PRAGMA (GCC target (isa))
 #define OMBRIVOX_END_TARGET_REGION() OMBRIVOX_PRAGMA (GCC pop_options)
#endif
