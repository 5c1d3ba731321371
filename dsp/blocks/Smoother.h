#pragma once

#include <cmath>

namespace nimbra::dsp
{
// One-pole smoother for values that would click or zipper if they jumped.
// Stepped once per sample at the rate its coefficient was made for.
struct Smoother
{
    float current = 0.0f;
    float target = 0.0f;
    float coefficient = 1.0f;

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

    void snapToTarget() noexcept { current = target; }
};
} // namespace nimbra::dsp
