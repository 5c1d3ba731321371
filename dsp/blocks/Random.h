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
        state = step (state);
        return state;
    }
    // One step of the sequence, for one generator or a GCC vector of them.
    template <typename U>
    static U step (U x) noexcept
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }
    // 0 <= u < 1 with 24-bit resolution, so the value is exact in a float.
    float nextUnit() noexcept { return unitOf (next()); }
    static float unitOf (uint32_t bits) noexcept { return static_cast<float> (bits >> 8) * unitScale; }
    static constexpr float unitScale = 5.9604645e-8f; // 2^-24
    // [-1, 1)
    float nextBipolar() noexcept { return 2.0f * nextUnit() - 1.0f; }
};
} // namespace nimbra::dsp
