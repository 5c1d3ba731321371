#pragma once

// NIMBRA_HOT_CLONES marks the engine's hottest functions: GCC builds them twice, for
// baseline x86-64 and for CPUs with AVX2 and FMA (x86-64-v3), and picks one when the
// plug-in loads. The plug-in itself is built for baseline x86-64, so it still runs
// everywhere. A file using it turns contraction into fused multiply-adds off
// (#pragma GCC optimize ("fp-contract=off")), so both versions compute the same
// results. Elsewhere the macro is empty.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__)
    #define NIMBRA_HOT_CLONES __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
    #define NIMBRA_HOT_CLONES
#endif
