#pragma once

// Whether the build has a sixteen-lane (AVX-512) path beside the baseline one: GCC on
// x86-64 Linux, as for CpuDispatch.h's clones. Kept apart from CpuDispatch.h, whose
// build options must not reach the headers that include this one.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__)
    #define NIMBRA_HAS_WIDE_LANES 1
#else
    #define NIMBRA_HAS_WIDE_LANES 0
#endif

namespace nimbra::dsp
{
// Whether this CPU runs the sixteen-lane path (NIMBRA_WIDE_LANES functions). Asked when an engine is built,
// not while it renders.
inline bool wideLanesAvailable() noexcept
{
#if NIMBRA_HAS_WIDE_LANES
    __builtin_cpu_init();
    return __builtin_cpu_supports ("x86-64-v4") != 0;
#else
    return false;
#endif
}
} // namespace nimbra::dsp
