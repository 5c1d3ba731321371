#include "dsp/HalfbandDecimator.h"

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
    constexpr int centre = numTaps / 2;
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

float HalfbandDecimator::output() const noexcept
{
    const float* run = history.data() + index;  // oldest of the last 63 samples first
    // In tap order, leaving out the exact zeros: even taps up to the centre, the
    // centre, then the even taps after it.
    constexpr int centre = numTaps / 2;
    float sum = 0.0f;
    for (int j = 0; j < centre; j += 2)
        sum += coefficients[static_cast<std::size_t> (j)] * run[j];
    sum += coefficients[centre] * run[centre];
    for (int j = centre + 1; j < numTaps; j += 2)
        sum += coefficients[static_cast<std::size_t> (j)] * run[j];
    return sum;
}

void HalfbandDecimator::clear() noexcept
{
    history.fill (0.0f);
    index = 0;
}
} // namespace nimbra::dsp
