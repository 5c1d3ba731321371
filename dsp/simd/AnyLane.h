#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE__)
    #include <xmmintrin.h>
#endif

// Kept apart from LaneVector.h: the waveforms' headers use it in templates, and headers
// outside the engine's library must not see non-template functions on wide vectors.
namespace nimbra::dsp
{
// A scalar compare, so kernels written for one voice or a lane vector read the same.
inline bool anyLane (bool condition) noexcept
{
    return condition;
}

// Whether any lane of a vector compare is set. Sixteen or eight lanes fold into four in
// registers first: going through memory would stall on reading parts of a wide store.
template <typename Mask>
[[gnu::always_inline]] inline bool anyLane (Mask mask) noexcept
{
#if defined(__SSE__)
    if constexpr (sizeof (Mask) == 16 * sizeof (int32_t))
    {
        const auto folded = __builtin_shufflevector (mask, mask, 0, 1, 2, 3, 4, 5, 6, 7)
                            | __builtin_shufflevector (mask, mask, 8, 9, 10, 11, 12, 13, 14, 15);
        return anyLane (folded);
    }
    else if constexpr (sizeof (Mask) == 8 * sizeof (int32_t))
    {
        const auto folded = __builtin_shufflevector (mask, mask, 0, 1, 2, 3) | __builtin_shufflevector (mask, mask, 4, 5, 6, 7);
        return _mm_movemask_ps (reinterpret_cast<__m128> (folded)) != 0;
    }
    else
    {
        __m128 halves[sizeof (Mask) / sizeof (__m128)];
        __builtin_memcpy (halves, &mask, sizeof mask);
        int bits = 0;
        for (const __m128 half : halves)
            bits |= _mm_movemask_ps (half);
        return bits != 0;
    }
#else
    for (std::size_t l = 0; l < sizeof (Mask) / sizeof (mask[0]); ++l)
        if (mask[l] != 0)
            return true;
    return false;
#endif
}
} // namespace nimbra::dsp
