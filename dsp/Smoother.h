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

    void snapToTarget() noexcept { current = target; }
};
} // namespace nimbra::dsp
