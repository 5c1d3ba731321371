#pragma once

#include <cstddef>
#include <vector>

namespace nimbra::dsp
{
// Schroeder all-pass diffuser with gain 0.6 and a fixed delay in samples.
struct Allpass
{
    std::vector<float> buffer;   // max (delay, 2) + 6 slots
    std::size_t index = 0;       // next write slot
    std::ptrdiff_t delay;

    explicit Allpass (std::ptrdiff_t delaySamples);

    float process (float x) noexcept;

    // Clears the samples; the index stays.
    void clear() noexcept;
};
} // namespace nimbra::dsp
