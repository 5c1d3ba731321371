/*
 * Diffuses a block in place: process cuts it into runs no longer than the delay, and processRun
 * reads each run's delayed samples before writing its new states back. zeros counts how many of
 * the latest writes were +0, which silent() compares with the buffer size.
 */
#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/blocks/Allpass.h"

#include "dsp/blocks/CircularCopy.h"
#include "dsp/blocks/FlushTiny.h"

#include <algorithm>

namespace nimbra::dsp
{
namespace
{
constexpr float diffusion = 0.6f;
}

// Six spare slots keep 0 <= delay < buffer size, which processRun's single wrap needs. A delay of
// 5 gives 11 slots; delays 0 and 1 give 8.
Allpass::Allpass (std::ptrdiff_t delaySamples)
    : buffer (static_cast<std::size_t> (std::max (delaySamples, std::ptrdiff_t { 2 })) + 6, 0.0f),
      delay (std::max (delaySamples, std::ptrdiff_t { 0 }))
{
}

void Allpass::process (float* x, int n) noexcept
{
    // A delay of 0 reads the slot about to be written: a whole buffer back.
    const auto lag = static_cast<int> (delay > 0 ? delay : static_cast<std::ptrdiff_t> (buffer.size()));
    // A delay of 5 and n = 12 give runs of 5, 5 and 2. No run is longer than the buffer, so
    // writeCircular wraps at most once.
    const int run = std::min (lag, maxRun);
    for (int start = 0; start < n; start += run)
        processRun (x + start, std::min (run, n - start));
}

NIMBRA_HOT_CLONES void Allpass::processRun (float* x, int n) noexcept
{
    const std::size_t size = buffer.size();
    const auto count = static_cast<std::size_t> (n);
    // 0 <= delay < size, so one addition wraps the read position.
    std::size_t readIndex = index + size - static_cast<std::size_t> (delay);
    if (readIndex >= size)
        readIndex -= size;

    float v[maxRun], w[maxRun];
    const std::size_t firstRead = std::min (count, size - readIndex);
    copySamples (buffer.data() + readIndex, firstRead, v);
    copySamples (buffer.data(), count - firstRead, v + firstRead);

    for (int j = 0; j < n; ++j)
    {
        // The output works out to -0.6 x + 0.64 v, the all-pass form. The sum is what goes back
        // into the delay.
        const float sum = x[j] + diffusion * v[j];
        x[j] = v[j] - diffusion * sum;
        w[j] = flushTiny (sum);
    }

    // Counted over the same samples that are written, so silent() follows what the buffer holds.
    zeros.add (w, count);
    index = writeCircular (buffer, index, w, count);
}

void Allpass::reset() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    zeros.clear();
}
} // namespace nimbra::dsp
