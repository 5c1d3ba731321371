#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace nimbra::dsp
{
// Magnitudes below this are stored as 0 by flushTiny.
inline constexpr float flushBelow = 1.0e-15f;

// Whether flushTiny would store 0 for x (so for both zeros too).
inline bool flushesToZero (float x) noexcept
{
    return std::abs (x) < flushBelow;
}

// Whether flushTiny would give other bits than x: +0 it keeps as it is.
inline bool flushChanges (float x) noexcept
{
    return flushesToZero (x) && std::bit_cast<uint32_t> (x) != 0;
}

// Feedback memories store 0 instead of vanishing values, so a long silent tail
// never reaches the denormal range even where flush-to-zero is not active.
inline float flushTiny (float x) noexcept
{
    return flushesToZero (x) ? 0.0f : x;
}
} // namespace nimbra::dsp
