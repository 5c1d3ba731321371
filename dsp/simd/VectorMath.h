#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

// exp2 and tan for a float or a GCC vector of floats, written once so that a voice
// rendered alone and the voice bank's lanes get the same bits. Plain multiplies and adds
// in a fixed order: no library call, nothing that differs between CPU versions.
namespace nimbra::dsp
{
namespace vectormath
{
template <typename F>
using IntOf = std::conditional_t<std::is_same_v<F, float>, int32_t, decltype (F {} < F {})>;

template <typename To, typename From>
[[gnu::always_inline]] inline To convert (From x) noexcept
{
    if constexpr (std::is_arithmetic_v<From>)
        return static_cast<To> (x);
    else
        return __builtin_convertvector (x, To);
}
} // namespace vectormath

// 2^x within about two float steps of the exact value for -126 <= x <= 127; x is held
// to that range. NaN gives NaN.
template <typename F>
[[gnu::always_inline]] inline F exp2Approx (F x) noexcept
{
    using I = vectormath::IntOf<F>;
    if constexpr (std::is_same_v<F, float>)
        if (std::isnan (x))
            return x;
    x = x < -126.0f ? F {} - 126.0f : x;
    x = x > 127.0f ? F {} + 127.0f : x;

    // x = n + r with n the nearest whole number (floor of x + 1/2) and |r| <= 1/2.
    const F shifted = x + 0.5f;
    I n = vectormath::convert<I> (shifted);
    F whole = vectormath::convert<F> (n);
    const auto below = shifted < whole; // truncation went up for a negative value
    n = below ? n - 1 : n;
    whole = below ? whole - 1.0f : whole;
    const F r = x - whole;

    // 2^r = e^(r ln 2) by its series to the seventh power: within 1e-8 for |r| <= 1/2.
    constexpr float c1 = 0.693147181f, c2 = 0.240226507f, c3 = 0.0555041087f, c4 = 0.00961812911f,
                    c5 = 0.00133335581f, c6 = 0.000154035304f, c7 = 1.52527338e-05f;
    const F p = 1.0f + r * (c1 + r * (c2 + r * (c3 + r * (c4 + r * (c5 + r * (c6 + r * c7))))));
    return p * std::bit_cast<F> ((n + 127) << 23);
}

// tan(theta) for 0 <= theta <= 1.45 (just beyond 0.45 pi), within about 5e-7 of the
// exact value relative to it: sine and cosine of the half angle by their series, then
// the double-angle forms.
template <typename F>
[[gnu::always_inline]] inline F tanApprox (F theta) noexcept
{
    const F h = theta * 0.5f;
    const F h2 = h * h;
    const F s = h * (1.0f + h2 * (-0.166666667f + h2 * (0.00833333333f + h2 * (-0.000198412698f + h2 * 2.75573192e-06f))));
    const F c = 1.0f + h2 * (-0.5f + h2 * (0.0416666667f + h2 * (-0.00138888889f + h2 * (2.48015873e-05f + h2 * -2.75573192e-07f))));
    return (2.0f * s * c) / ((c - s) * (c + s));
}
} // namespace nimbra::dsp
