/*
 * Allocates the zeroed ring once, with at least eight slots, and clears it by refilling it with
 * zeros.
 */
#include "dsp/DelayLine.h"

#include <algorithm>

namespace nimbra::dsp
{
DelayLine::DelayLine (int32_t maxDelaySamples)
    : buffer (static_cast<std::size_t> (std::max (maxDelaySamples, int32_t { 4 })) + 4, 0.0f)
{
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}
} // namespace nimbra::dsp
