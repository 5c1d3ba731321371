#pragma once

#include <cmath>

namespace nimbra::dsp
{
// Feedback memories store 0 instead of vanishing values, so a long silent tail
// never reaches the denormal range even where flush-to-zero is not active.
inline float flushTiny (float x) noexcept
{
    return std::abs (x) < 1.0e-15f ? 0.0f : x;
}
} // namespace nimbra::dsp
