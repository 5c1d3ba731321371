#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace nimbra::dsp
{
// |v| by clearing the sign bit, for a float or a GCC vector of floats: one instruction,
// and the same value as v < 0 ? -v : v for every v but -0 and NaN (whose sign it clears).
template <typename F>
[[gnu::always_inline]] inline F magnitude (F v) noexcept
{
    if constexpr (std::is_same_v<F, float>)
        return std::fabs (v);
    else
    {
        using Bits = decltype (v < v);
        return reinterpret_cast<F> (reinterpret_cast<Bits> (v) & 0x7FFFFFFF);
    }
}

// Parabolic sine of a phase in cycles, p in [0, 1). Exact at 0, 1/4, 1/2 and 3/4 and
// within 0.0011 of sin(2 pi p) elsewhere: good enough for the sub and the LFO, and
// far cheaper than the library sine at the voice rate. For a float or a GCC vector.
// Phases only ever grow from +0, so x below is never -0 and neither magnitude meets a -0.
template <typename F>
inline F fastSine (F p) noexcept
{
    const F x = p < 0.5f ? p : p - 1.0f;
    const F y = 8.0f * x - 16.0f * x * magnitude (x);
    return y + 0.225f * (y * magnitude (y) - y);
}
} // namespace nimbra::dsp
