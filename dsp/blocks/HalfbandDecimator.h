#pragma once

#include "dsp/EngineConstants.h"
#include "dsp/blocks/SilentSamples.h"

#include <array>

namespace nimbra::dsp
{
// 2:1 down-sampler: a 63-tap Kaiser-windowed half-band low-pass with its cut-off at
// the host Nyquist frequency. Every other tap is zero, so the filter runs in
// polyphase form: the odd-place samples meet the 32 taps at even offsets, the
// even-place samples only the centre tap. A chunk's outputs are computed side by
// side (each still summed in tap order), which lets the compiler vectorise them.
struct HalfbandDecimator
{
    static constexpr int numTaps = 63;
    static constexpr int centre = numTaps / 2;
    static constexpr int oddHistory = centre;        // older odd-place samples a window spans
    static constexpr int evenHistory = centre / 2;   // even-place samples between the newest and the centre

    std::array<float, numTaps> coefficients {}; // fixed at creation
    // State: history, oldest first, with room behind it for one chunk of new samples.
    std::array<float, oddHistory + maxChunkHostSamples> oddLine {};
    std::array<float, evenHistory + maxChunkHostSamples> evenLine {};

    HalfbandDecimator() noexcept;

    static std::array<float, numTaps> designCoefficients() noexcept;

    // input holds 2n samples at the voice rate (even place first), output gets n host
    // samples; n is limited to 0..maxChunkHostSamples.
    void process (const float* input, float* output, int n) noexcept;

    // Both channels of a stereo pair, the same as process on each; a full chunk of
    // both is worked side by side.
    static void processPair (HalfbandDecimator& left, HalfbandDecimator& right, const float* inputLeft,
                             const float* inputRight, float* outputLeft, float* outputRight, int n) noexcept;

    // One host sample from an even-place and an odd-place sample.
    float process (float even, float odd) noexcept
    {
        const float input[2] { even, odd };
        float output = 0.0f;
        process (input, &output, 1);
        return output;
    }

    // Clears the history.
    void reset() noexcept;

    // Whether the history holds only +0. Fed +0 then, it gives +0 without working it out;
    // test hook: skipWhenSilent off, it works it out.
    bool silent() const noexcept;
    bool skipWhenSilent = true;

private:
    // Whether n outputs for this input are +0 without working them out.
    bool skips (const float* input, int n) const noexcept;
    // The input's samples behind the history, and after the outputs, the history moved on.
    void take (const float* input, int n) noexcept;
    void keepHistory (int n) noexcept;
};
} // namespace nimbra::dsp
