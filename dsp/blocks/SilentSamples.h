#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace nimbra::dsp
{
// Whether all n samples are +0.0f bit for bit (a -0.0f counts as sound: a stage that
// skips its work on silence must hand on exactly the bits it was given).
inline bool allPositiveZero (const float* x, int n) noexcept
{
    uint32_t bits = 0;
    for (int i = 0; i < n; ++i)
        bits |= std::bit_cast<uint32_t> (x[i]);
    return bits == 0;
}

// How many of the samples last written to a buffer were +0.0f, bit for bit. Once that
// covers the whole buffer it holds nothing else, and a stage with nothing else in its
// state that is fed +0 would compute only +0: it may skip the work.
struct ZeroRun
{
    // A new or cleared buffer is all +0.
    static constexpr std::size_t cleared = std::numeric_limits<std::size_t>::max() / 2;
    std::size_t count = cleared;

    void clear() noexcept { count = cleared; }

    // After writing x[0..n-1].
    void add (const float* x, std::size_t n) noexcept
    {
        if (allPositiveZero (x, static_cast<int> (n)))
        {
            count = count >= cleared ? cleared : count + n;
            return;
        }
        std::size_t zeros = 0;
        while (std::bit_cast<uint32_t> (x[n - 1 - zeros]) == 0)
            ++zeros;
        count = zeros;
    }

    bool covers (std::size_t size) const noexcept { return count >= size; }
};
} // namespace nimbra::dsp
