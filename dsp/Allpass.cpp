/*
 * A Schroeder all-pass with one delay. Each sample reads the value delay samples back, stores
 * input plus 0.6 times that value, and outputs the value minus 0.6 times what was stored.
 */
#include "dsp/Allpass.h"

#include "dsp/FlushTiny.h"

#include <algorithm>

namespace nimbra::dsp
{
namespace
{
constexpr float diffusion = 0.6f;
}

// delay is clamped to 0 or more, and the ring gets at least eight slots, so delay always stays
// below the ring size.
Allpass::Allpass (std::ptrdiff_t delaySamples)
    : buffer (static_cast<std::size_t> (std::max (delaySamples, std::ptrdiff_t { 2 })) + 6, 0.0f),
      delay (std::max (delaySamples, std::ptrdiff_t { 0 }))
{
}

float Allpass::process (float x) noexcept
{
    const auto size = static_cast<std::ptrdiff_t> (buffer.size());
    // 0 <= delay < size, so one addition wraps the read position.
    std::ptrdiff_t readIndex = static_cast<std::ptrdiff_t> (index) - delay;
    if (readIndex < 0)
        readIndex += size;

    const float v = buffer[static_cast<std::size_t> (readIndex)];
    const float w = x + diffusion * v;
    buffer[index] = flushTiny (w);
    if (++index == buffer.size())
        index = 0;
    return v - diffusion * w;
}

void Allpass::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}
} // namespace nimbra::dsp
