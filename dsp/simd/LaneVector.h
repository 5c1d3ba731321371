#pragma once

#include "dsp/simd/AnyLane.h"

#include <cstdint>

// One group of voices side by side, one voice per lane, as GCC vectors: a single AVX
// register, two SSE registers. The voice bank's passes work a group at a time; the
// scalar voice runs the same kernels with float in place of a lane vector.
// Files that pass these vectors between their own inlined helpers ignore GCC's -Wpsabi
// note about how 32-byte vectors would cross a call boundary.
namespace nimbra::dsp::lanes
{
constexpr int group = 8;

using LaneVector = float __attribute__ ((vector_size (group * sizeof (float))));
using LaneMask = int32_t __attribute__ ((vector_size (group * sizeof (int32_t)))); // a compare's result
using LaneInts = LaneMask;
using LaneBits = uint32_t __attribute__ ((vector_size (group * sizeof (uint32_t))));

// Left and right in the first two lanes of one SSE vector: both channels of one voice
// share every filter coefficient, so one chain of vector operations filters both.
using ChannelPair = float __attribute__ ((vector_size (4 * sizeof (float))));

// Sixteen voices in one AVX-512 register, for the passes that gain from the width
// on CPUs that have it (VoiceBank; chosen when the plug-in runs).
constexpr int wideGroup = 16;
using WideLaneVector = float __attribute__ ((vector_size (wideGroup * sizeof (float))));

// The lanes of a vector type, and loads and stores for any of them.
template <typename V>
inline constexpr int widthOf = static_cast<int> (sizeof (V) / sizeof (float));

template <typename V>
[[gnu::always_inline]] inline V loadAs (const float* p) noexcept
{
    V v;
    __builtin_memcpy (&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline LaneVector load (const float* p) noexcept
{
    return loadAs<LaneVector> (p);
}

template <typename V>
[[gnu::always_inline]] inline void store (float* p, V v) noexcept
{
    __builtin_memcpy (p, &v, sizeof v);
}

// 8 x 8 transpose in three rounds of two-source shuffles: row k becomes column k.
[[gnu::always_inline]] inline void transpose (LaneVector (&r)[group]) noexcept
{
    LaneVector t[group], u[group];
    for (int k = 0; k < group; k += 2)
    {
        t[k] = __builtin_shufflevector (r[k], r[k + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[k + 1] = __builtin_shufflevector (r[k], r[k + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (int k = 0; k < group; k += 4)
    {
        u[k] = __builtin_shufflevector (t[k], t[k + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        u[k + 1] = __builtin_shufflevector (t[k], t[k + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        u[k + 2] = __builtin_shufflevector (t[k + 1], t[k + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        u[k + 3] = __builtin_shufflevector (t[k + 1], t[k + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int k = 0; k < group / 2; ++k)
    {
        r[k] = __builtin_shufflevector (u[k], u[k + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        r[k + 4] = __builtin_shufflevector (u[k], u[k + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// Each lane's bits as a float; exact for values below 2^24 (a 32-bit generator's state
// shifted down by 8).
[[gnu::always_inline]] inline LaneVector toFloat (LaneBits bits) noexcept
{
    return __builtin_convertvector (reinterpret_cast<LaneInts> (bits), LaneVector);
}
} // namespace nimbra::dsp::lanes
