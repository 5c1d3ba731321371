#pragma once

#include <algorithm>
#include <cmath>

namespace nimbra::dsp
{
// Output clipper: linear up to 0.85, then a smooth bend that reaches exactly 1.0
// at 1.3 and stays there, so the output never leaves +-1.0 (NaN gives +-1.0 too).
inline float softLimit (float y) noexcept
{
    constexpr float knee = 0.85f;
    constexpr float headroom = 0.149999976f;  // 1 - knee as rounded in float
    const float magnitude = std::abs (y);
    if (magnitude <= knee)
        return y;
    const float u = std::min (3.0f, (magnitude - knee) / headroom);
    const float v = u * (27.0f + u * u) / (27.0f + 9.0f * u * u);
    return std::copysign (knee + headroom * v, y);
}
} // namespace nimbra::dsp
