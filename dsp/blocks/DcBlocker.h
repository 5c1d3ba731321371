#pragma once

#include "dsp/blocks/SilentSamples.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace nimbra::dsp
{
// Takes the DC off the voices' stereo mix at the host rate. Pulse widths away from one
// half and heavy drive leave an offset of several percent of full scale on a held
// note; detuned copies beating through the drive make it wander a few times a second.
// The effects and the clipper should carry neither.
//
// A second-order Butterworth high-pass (bilinear, so exactly 0 at DC and 1 at
// Nyquist). Its loss at f is 10 log10 (1 + (fc / f)^4) dB, so 20 Hz stays within
// 0.1 dB up to fc = 20 * (10^0.01 - 1)^(1/4) = 7.8 Hz; at 7 Hz it loses 0.065 dB there,
// takes 16 dB off a wander at 2.7 Hz and lets an offset die away in about 30 ms. One
// pole would have to sit at 3 Hz or below and would take only 3 dB off such a wander.
struct DcBlocker
{
    static constexpr double cornerHz = 7.0;

    // Coefficients: y[n] = gain (x[n] - 2 x[n-1] + x[n-2]) - a1 y[n-1] - a2 y[n-2].
    // In double: the poles sit within 0.1 % of z = 1, where float coefficients would
    // move them by a large share of that distance.
    double gain = 1.0, a1 = 0.0, a2 = 0.0;

    // Both channels side by side, left in lane 0: they share every coefficient, so one
    // chain of vector operations runs both.
    using ChannelPair = double __attribute__ ((vector_size (2 * sizeof (double))));
    ChannelPair x1 {}, x2 {}, y1 {}, y2 {};

    explicit DcBlocker (float sampleRateHz) noexcept
    {
        const double k = std::tan (3.14159265358979 * cornerHz / sampleRateHz);
        const double root2 = 1.4142135623730951; // 1 / Q of a Butterworth pair
        const double norm = 1.0 / (1.0 + root2 * k + k * k);
        gain = norm;
        a1 = 2.0 * (k * k - 1.0) * norm;
        a2 = (1.0 - root2 * k + k * k) * norm;
    }

    // n samples of each channel in place.
    void process (float* left, float* right, int n) noexcept
    {
        // At rest and fed +0 the filter gives +0 and stays at rest: nothing to do.
        if (skips (left, right, n))
            return;
        Pass pass = begin();
        for (int i = 0; i < n; ++i)
            step (pass, left[i], right[i]);
        end (pass);
    }

    // The same for a caller that steps the filter inside a loop of its own: begin,
    // step each sample, end; unless skips () says the run is +0 at rest.
    struct Pass
    {
        ChannelPair u1, u2, v1, v2;
        double gain, a1, a2; // copies the loop keeps in registers
    };

    bool skips (const float* left, const float* right, int n) const noexcept
    {
        return skipWhenSilent && atRest() && allPositiveZero (left, n) && allPositiveZero (right, n);
    }

    Pass begin() const noexcept { return { x1, x2, y1, y2, gain, a1, a2 }; }

    [[gnu::always_inline]] static void step (Pass& p, float& left, float& right) noexcept
    {
        const ChannelPair in { left, right };
        // The older output's term first: only a1 y[n-1] then waits for the sample before.
        const ChannelPair y = (p.gain * ((in - 2.0 * p.u1) + p.u2) - p.a2 * p.v2) - p.a1 * p.v1;
        p.u2 = p.u1;
        p.u1 = in;
        p.v2 = p.v1;
        p.v1 = y;
        left = static_cast<float> (y[0]);
        right = static_cast<float> (y[1]);
    }

    void end (const Pass& p) noexcept
    {
        x1 = p.u1;
        x2 = p.u2;
        // A silent tail would decay for ever; it stops long before denormals. Checked
        // once per run, off the loop's serial chain.
        const bool vanished = std::abs (p.v1[0]) < 1.0e-15 && std::abs (p.v1[1]) < 1.0e-15
                              && std::abs (p.v2[0]) < 1.0e-15 && std::abs (p.v2[1]) < 1.0e-15;
        y1 = vanished ? ChannelPair {} : p.v1;
        y2 = vanished ? ChannelPair {} : p.v2;
    }

    bool skipWhenSilent = true; // test hook: off, it works through silence as through sound

    // Every memory +0, bit for bit.
    bool atRest() const noexcept
    {
        uint64_t bits = 0;
        for (const ChannelPair& memory : { x1, x2, y1, y2 })
            bits |= std::bit_cast<uint64_t> (memory[0]) | std::bit_cast<uint64_t> (memory[1]);
        return bits == 0;
    }

    void reset() noexcept
    {
        x1 = x2 = y1 = y2 = ChannelPair {};
    }
};
} // namespace nimbra::dsp
