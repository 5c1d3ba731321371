#pragma once

// One group of voices side by side, one voice per lane, as a GCC vector: a single AVX
// register, two SSE registers. The voice bank's passes work a group at a time.
// Files that pass these vectors between their own inlined helpers ignore GCC's -Wpsabi
// note about how 32-byte vectors would cross a call boundary.
namespace nimbra::dsp::lanes
{
constexpr int group = 8;

using LaneVector = float __attribute__ ((vector_size (group * sizeof (float))));

[[gnu::always_inline]] inline LaneVector load (const float* p) noexcept
{
    LaneVector v;
    __builtin_memcpy (&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void store (float* p, LaneVector v) noexcept
{
    __builtin_memcpy (p, &v, sizeof v);
}
} // namespace nimbra::dsp::lanes
