#pragma once

namespace nimbra::dsp
{
// Parabolic sine of a phase in cycles, p in [0, 1). Exact at 0, 1/4, 1/2 and 3/4 and
// within 0.0011 of sin(2 pi p) elsewhere: good enough for the sub and the LFO, and
// far cheaper than the library sine at the voice rate. For a float or a GCC vector.
template <typename F>
inline F fastSine (F p) noexcept
{
    const F x = p < 0.5f ? p : p - 1.0f;
    const F ax = x < 0.0f ? -x : x;
    const F y = 8.0f * x - 16.0f * x * ax;
    const F ay = y < 0.0f ? -y : y;
    return y + 0.225f * (y * ay - y);
}
} // namespace nimbra::dsp
