#pragma once

#include <array>
#include <cstdint>

namespace nimbra::dsp
{
// 2:1 down-sampler: a 63-tap Kaiser-windowed half-band low-pass with its cut-off
// at the host Nyquist frequency.
struct HalfbandDecimator
{
    static constexpr int numTaps = 63;

    std::array<float, numTaps> coefficients {};
    // Every sample is stored twice, numTaps apart, so the taps always read one
    // contiguous run without wrapping.
    std::array<float, 2 * numTaps> history {};
    int32_t index = 0;  // next write place, 0..62

    HalfbandDecimator() noexcept;

    static std::array<float, numTaps> designCoefficients() noexcept;

    // Takes the even then the odd voice-rate sample and returns one host sample.
    float process (float even, float odd) noexcept
    {
        push (even);
        push (odd);
        return output();
    }

    void clear() noexcept;

private:
    void push (float x) noexcept
    {
        history[static_cast<std::size_t> (index)] = x;
        history[static_cast<std::size_t> (index + numTaps)] = x;
        if (++index == numTaps)
            index = 0;
    }

    float output() const noexcept;
};
} // namespace nimbra::dsp
