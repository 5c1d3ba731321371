#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/blocks/HalfbandDecimator.h"

#include <algorithm>
#include <cmath>

namespace nimbra::dsp
{
namespace
{
constexpr double kaiserBeta = 8.0;
constexpr double pi = 3.14159265358979323846;

// Modified Bessel function I0 by its power series.
double besselI0 (double x) noexcept
{
    const double halfSquared = (x * 0.5) * (x * 0.5);
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k <= 49; ++k)
    {
        term *= halfSquared / (static_cast<double> (k) * k);
        sum += term;
        if (term < 1.0e-12 * sum)
            break;
    }
    return sum;
}
} // namespace

HalfbandDecimator::HalfbandDecimator() noexcept
    : coefficients (designCoefficients())
{
}

std::array<float, HalfbandDecimator::numTaps> HalfbandDecimator::designCoefficients() noexcept
{
    std::array<double, numTaps> taps {};
    double sum = 0.0;
    for (int n = 0; n < numTaps; ++n)
    {
        const int m = n - centre;
        // Even offsets are zeros of the half-band sinc; set exactly so the sum can skip them.
        const double ideal = m == 0 ? 0.5 : (m % 2 == 0 ? 0.0 : std::sin (m * pi / 2.0) / (m * pi));
        const double ratio = static_cast<double> (m) / centre;
        const double window = besselI0 (kaiserBeta * std::sqrt (std::max (0.0, 1.0 - ratio * ratio)))
                              / besselI0 (kaiserBeta);
        taps[static_cast<std::size_t> (n)] = ideal * window;
        sum += ideal * window;
    }

    std::array<float, numTaps> result {};
    for (std::size_t n = 0; n < taps.size(); ++n)
        result[n] = static_cast<float> (taps[n] / sum);
    return result;
}

namespace
{
// Output i's window: odd-place samples odd[i .. i + 31] against the taps at offsets
// 0, 2, .., 62, and even[i] against the centre tap. Summed in tap order. Inlined, so
// a full chunk keeps its sums in registers.
[[gnu::always_inline]] inline void convolve (const float* odd, const float* even, const float* taps, float* output,
                                             int n) noexcept
{
    constexpr int centre = HalfbandDecimator::centre;
    float sum[maxChunkHostSamples];
    for (int i = 0; i < n; ++i)
        sum[i] = 0.0f;
    for (int m = 0; m < centre / 2 + 1; ++m)
    {
        const float c = taps[2 * m];
        for (int i = 0; i < n; ++i)
            sum[i] += c * odd[i + m];
    }
    for (int i = 0; i < n; ++i)
        sum[i] += taps[centre] * even[i];
    for (int m = centre / 2 + 1; m <= centre; ++m)
    {
        const float c = taps[2 * m];
        for (int i = 0; i < n; ++i)
            sum[i] += c * odd[i + m];
    }
    for (int i = 0; i < n; ++i)
        output[i] = sum[i];
}
} // namespace

NIMBRA_HOT_CLONES void HalfbandDecimator::process (const float* input, float* output, int n) noexcept
{
    n = std::clamp (n, 0, maxChunkHostSamples);
    if (skipWhenSilent && silent() && allPositiveZero (input, 2 * n))
    {
        // Only +0 in the history and coming in: every output is +0, the history stays.
        std::fill_n (output, n, 0.0f);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        evenLine[static_cast<std::size_t> (evenHistory + i)] = input[2 * i];
        oddLine[static_cast<std::size_t> (oddHistory + i)] = input[2 * i + 1];
    }

    if (n == maxChunkHostSamples)
        convolve (oddLine.data(), evenLine.data(), coefficients.data(), output, maxChunkHostSamples);
    else
        convolve (oddLine.data(), evenLine.data(), coefficients.data(), output, n);

    std::copy_n (oddLine.begin() + n, oddHistory, oddLine.begin());
    std::copy_n (evenLine.begin() + n, evenHistory, evenLine.begin());
}

bool HalfbandDecimator::silent() const noexcept
{
    return allPositiveZero (oddLine.data(), oddHistory) && allPositiveZero (evenLine.data(), evenHistory);
}

void HalfbandDecimator::reset() noexcept
{
    oddLine.fill (0.0f);
    evenLine.fill (0.0f);
}
} // namespace nimbra::dsp
