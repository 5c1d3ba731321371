#pragma once

#include <cmath>

namespace nimbra::dsp
{
// One-pole smoother for values that would click or zipper if they jumped.
// Stepped once per sample at the rate it was configured for.
struct Smoother
{
    float current = 0.0f;     // state: the value of the last step
    float target = 0.0f;      // setting: where it glides to
    float coefficient = 1.0f; // share of the distance covered per step

    // The time constant, once for the engine's life.
    void configure (float tauSeconds, float rateHz) noexcept { coefficient = coefficientFor (tauSeconds, rateHz); }

    // Time constant tau in seconds at rateHz. Below one sample the pole would be
    // meaningless, so it falls back to the one-sample value 1 - e^-1.
    static float coefficientFor (float tauSeconds, float rateHz) noexcept
    {
        const float samples = tauSeconds * rateHz;
        if (samples < 1.0f)
            return 0.63212055f;
        return 1.0f - std::exp (-1.0f / samples);
    }

    float step() noexcept
    {
        current = current + (target - current) * coefficient;
        return current;
    }

    // n steps, each value into values[0..n-1]. Once a step no longer changes the value
    // (settled, or nearer its target than the float resolution) no later step would,
    // so the rest is filled at once.
    void fill (float* values, int n) noexcept
    {
        for (int j = 0; j < n; ++j)
        {
            const float before = current;
            values[j] = step();
            if (values[j] == before)
            {
                for (int k = j + 1; k < n; ++k)
                    values[k] = before;
                return;
            }
        }
    }

    // Ends any glide: the value jumps to its target.
    void reset() noexcept { current = target; }
};
} // namespace nimbra::dsp
