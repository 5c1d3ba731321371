#pragma once

#include "dsp/FlushTiny.h"

#include <cmath>

namespace nimbra::dsp
{
// Takes the DC off the voices' stereo mix at the host rate. Pulse widths away from one
// half and heavy drive leave an offset of several percent of full scale on a held
// note; the effects and the clipper should not have to carry it.
//
// A first-order high-pass (bilinear, so exactly 0 at DC and 1 at Nyquist): its loss at
// f is 10 log10 (1 + (fc / f)^2) dB, and 20 Hz stays within 0.1 dB only for
// fc <= 20 * sqrt (10^0.01 - 1) = 3.05 Hz. At 2.5 Hz, 20 Hz loses 0.07 dB and an
// offset dies away with a time constant of 64 ms. One pole is enough: a second one
// would only allow a corner up to 7.8 Hz and adds a step-response overshoot.
struct DcBlocker
{
    static constexpr float cornerHz = 2.5f;

    // Coefficients: y[n] = gain * (x[n] - x[n-1]) + pole * y[n-1].
    float gain = 1.0f;
    float pole = 0.0f;
    // State per channel.
    float lastInputLeft = 0.0f, lastInputRight = 0.0f;
    float lastOutputLeft = 0.0f, lastOutputRight = 0.0f;

    explicit DcBlocker (float sampleRateHz) noexcept
    {
        const double k = std::tan (3.14159265358979 * cornerHz / sampleRateHz);
        gain = static_cast<float> (1.0 / (1.0 + k));
        pole = static_cast<float> ((1.0 - k) / (1.0 + k));
    }

    // n samples of each channel in place, n at most a chunk.
    void process (float* left, float* right, int n) noexcept
    {
        float xl = lastInputLeft, xr = lastInputRight, yl = lastOutputLeft, yr = lastOutputRight;
        for (int i = 0; i < n; ++i)
        {
            const float inLeft = left[i];
            const float inRight = right[i];
            yl = gain * (inLeft - xl) + pole * yl;
            yr = gain * (inRight - xr) + pole * yr;
            xl = inLeft;
            xr = inRight;
            left[i] = yl;
            right[i] = yr;
        }
        // Flushed once per call, off the loop's serial chain: within a chunk the pole
        // shrinks a value by less than 1 %, so it cannot fall from 1e-15 to a denormal.
        lastInputLeft = xl;
        lastInputRight = xr;
        lastOutputLeft = flushTiny (yl);
        lastOutputRight = flushTiny (yr);
    }

    void clear() noexcept
    {
        lastInputLeft = lastInputRight = 0.0f;
        lastOutputLeft = lastOutputRight = 0.0f;
    }
};
} // namespace nimbra::dsp
