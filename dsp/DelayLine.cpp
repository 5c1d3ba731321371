#include "dsp/DelayLine.h"

#include <algorithm>

namespace nimbra::dsp
{
DelayLine::DelayLine (int32_t maxDelaySamples)
    : buffer (static_cast<std::size_t> (std::max (maxDelaySamples, int32_t { 4 })) + 4, 0.0f)
{
}

float DelayLine::read (float delaySamples) const noexcept
{
    const std::size_t size = buffer.size();
    const float longest = static_cast<float> (size - 3);

    float d = delaySamples;
    if (d > longest)
        d = longest;
    if (! (d >= 2.0f))
        d = 2.0f;

    const auto whole = static_cast<std::size_t> (d);
    const float t = d - static_cast<float> (whole);

    // whole <= N - 3, so base - 2 .. base + 1 all lie in [1, 2N - 2]: one
    // conditional subtraction wraps each point, no modulo needed.
    const std::size_t base = writeIndex + size - whole;
    const auto at = [this, size] (std::size_t i) noexcept { return buffer[i >= size ? i - size : i]; };
    const float q0 = at (base + 1);
    const float q1 = at (base);
    const float q2 = at (base - 1);
    const float q3 = at (base - 2);

    const float c0 = q1;
    const float c1 = 0.5f * (q2 - q0);
    const float c2 = q0 - 2.5f * q1 + 2.0f * q2 - 0.5f * q3;
    const float c3 = 1.5f * (q1 - q2) + 0.5f * (q3 - q0);
    return ((c3 * t + c2) * t + c1) * t + c0;
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}
} // namespace nimbra::dsp
