#pragma once

// Build options of the engine's hot paths. A file with hot loops includes this header
// before anything else, so the options reach every function it defines or inlines.
//
// NIMBRA_HOT_CLONES marks the hottest functions: GCC builds them twice, for baseline
// x86-64 and for CPUs with AVX2 and FMA (x86-64-v3), and picks one when the plug-in
// loads. The plug-in itself is built for baseline x86-64, so it still runs everywhere.
// Elsewhere the macro is empty.
//
// Both versions must compute the same bits, so contraction into fused multiply-adds is
// off. Loops clamp and wrap with selects, which GCC turns into vector blends only when
// float compares may be assumed not to trap; neither option changes a result.
// Lane vectors pass only between inlined helpers, or by reference where a helper stays
// out of line: by value, the two versions would pass them differently.
#if defined(__GNUC__) && ! defined(__clang__)
    #pragma GCC optimize("no-trapping-math", "fp-contract=off")
#endif

#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__)
    #define NIMBRA_HOT_CLONES __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
    #define NIMBRA_HOT_CLONES
#endif

// NIMBRA_WIDE_LANES marks a function built for CPUs with AVX-512 (x86-64-v4) alone, for
// the passes that run sixteen lanes at once; call it only where wideLanesAvailable().
#include "dsp/simd/WideLanes.h"
#if NIMBRA_HAS_WIDE_LANES
    #define NIMBRA_WIDE_LANES __attribute__ ((target ("arch=x86-64-v4")))
#else
    #define NIMBRA_WIDE_LANES
#endif

