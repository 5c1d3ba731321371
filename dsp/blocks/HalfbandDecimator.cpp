#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/blocks/HalfbandDecimator.h"

#include "dsp/blocks/CircularCopy.h"
#include "dsp/simd/LaneVector.h"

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


// A full chunk of both channels at once, each output summed in the same order as by
// convolve: the sums of eight blocks of eight outputs stay in registers, and the chains
// of additions of the two channels overlap.
[[gnu::always_inline]] inline void convolveFullChunks (const HalfbandDecimator& left, const HalfbandDecimator& right,
                                                       float* outputLeft, float* outputRight) noexcept
{
    using V = lanes::LaneVector;
    constexpr int centre = HalfbandDecimator::centre;
    constexpr int blocks = maxChunkHostSamples / lanes::group;
    const float* taps = left.coefficients.data();
    const float* oddLeft = left.oddLine.data();
    const float* oddRight = right.oddLine.data();
    V sumLeft[blocks] {}, sumRight[blocks] {};
    const auto addOdd = [&] (int m) noexcept
    {
        const float c = taps[2 * m];
#pragma GCC unroll 4
        for (int b = 0; b < blocks; ++b)
        {
            sumLeft[b] += c * lanes::load (oddLeft + lanes::group * b + m);
            sumRight[b] += c * lanes::load (oddRight + lanes::group * b + m);
        }
    };
    for (int m = 0; m < centre / 2 + 1; ++m)
        addOdd (m);
#pragma GCC unroll 4
    for (int b = 0; b < blocks; ++b)
    {
        sumLeft[b] += taps[centre] * lanes::load (left.evenLine.data() + lanes::group * b);
        sumRight[b] += taps[centre] * lanes::load (right.evenLine.data() + lanes::group * b);
    }
    for (int m = centre / 2 + 1; m <= centre; ++m)
        addOdd (m);
#pragma GCC unroll 4
    for (int b = 0; b < blocks; ++b)
    {
        lanes::store (outputLeft + lanes::group * b, sumLeft[b]);
        lanes::store (outputRight + lanes::group * b, sumRight[b]);
    }
}
} // namespace

inline bool HalfbandDecimator::skips (const float* input, int n) const noexcept
{
    return skipWhenSilent && silent() && allPositiveZero (input, 2 * n);
}

[[gnu::always_inline]] inline void HalfbandDecimator::take (const float* input, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        evenLine[static_cast<std::size_t> (evenHistory + i)] = input[2 * i];
        oddLine[static_cast<std::size_t> (oddHistory + i)] = input[2 * i + 1];
    }
}

[[gnu::always_inline]] inline void HalfbandDecimator::keepHistory (int n) noexcept
{
    // Front to back, so right also where the two runs overlap.
    copySamples (oddLine.data() + n, oddHistory, oddLine.data());
    copySamples (evenLine.data() + n, evenHistory, evenLine.data());
}

NIMBRA_HOT_CLONES void HalfbandDecimator::process (const float* input, float* output, int n) noexcept
{
    n = std::clamp (n, 0, maxChunkHostSamples);
    if (skips (input, n))
    {
        // Only +0 in the history and coming in: every output is +0, the history stays.
        std::fill_n (output, n, 0.0f);
        return;
    }
    take (input, n);
    if (n == maxChunkHostSamples)
        convolve (oddLine.data(), evenLine.data(), coefficients.data(), output, maxChunkHostSamples);
    else
        convolve (oddLine.data(), evenLine.data(), coefficients.data(), output, n);
    keepHistory (n);
}

NIMBRA_HOT_CLONES void HalfbandDecimator::processPair (HalfbandDecimator& left, HalfbandDecimator& right,
                                                       const float* inputLeft, const float* inputRight,
                                                       float* outputLeft, float* outputRight, int n) noexcept
{
    if (n != maxChunkHostSamples || left.skips (inputLeft, n) || right.skips (inputRight, n))
    {
        left.process (inputLeft, outputLeft, n);
        right.process (inputRight, outputRight, n);
        return;
    }
    left.take (inputLeft, n);
    right.take (inputRight, n);
    convolveFullChunks (left, right, outputLeft, outputRight);
    left.keepHistory (n);
    right.keepHistory (n);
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
