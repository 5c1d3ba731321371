#pragma once

#include <cstdint>

namespace nimbra::dsp
{
// The engine's random source: a 32-bit xorshift generator. Cheap, deterministic and
// allocation-free, so every voice can own one and replays stay reproducible.
struct XorShift32
{
    uint32_t state = 1; // never 0, or the sequence sticks at 0

    static constexpr XorShift32 seeded (uint32_t seed) noexcept { return { seed != 0 ? seed : 1u }; }

    uint32_t next() noexcept
    {
        uint32_t x = state;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        state = x;
        return x;
    }

    // 0 <= u < 1 with 24-bit resolution, so the value is exact in a float.
    float nextUnit() noexcept { return static_cast<float> (next() >> 8) * 5.9604645e-8f; }

    // [-1, 1)
    float nextBipolar() noexcept { return 2.0f * nextUnit() - 1.0f; }
};
} // namespace nimbra::dsp
