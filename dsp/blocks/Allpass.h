#pragma once

#include "dsp/blocks/SilentSamples.h"

#include <cstddef>
#include <vector>

namespace nimbra::dsp
{
// Schroeder all-pass diffuser with gain 0.6 and a fixed delay in samples.
struct Allpass
{
    std::vector<float> buffer;   // max (delay, 2) + 6 slots
    std::size_t index = 0;       // next write slot
    ZeroRun zeros;               // how many of the latest writes were +0
    std::ptrdiff_t delay;

    explicit Allpass (std::ptrdiff_t delaySamples);

    float process (float x) noexcept
    {
        process (&x, 1);
        return x;
    }

    // n samples in place. Runs no longer than the delay read only samples written
    // before them, so each is worked in one pass without a feedback chain.
    void process (float* x, int n) noexcept;

    // Clears the samples; the index stays.
    void reset() noexcept;

    // Whether the buffer holds only +0: fed +0, the diffuser gives +0 and stays so.
    bool silent() const noexcept { return zeros.covers (buffer.size()); }

private:
    static constexpr int maxRun = 32;

    void processRun (float* x, int n) noexcept;
};
} // namespace nimbra::dsp
