#if defined(__GNUC__) && ! defined(__clang__)
    #pragma GCC optimize("no-trapping-math", "fp-contract=off")
    // The line vectors stay inside this file's functions; how they would be passed
    // between functions of the baseline build does not matter.
    #pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "dsp/Reverb.h"

#include "dsp/CpuDispatch.h"

#include <algorithm>
#include <cmath>

namespace nimbra::dsp
{
namespace
{
// Mutually prime-ish lengths so the echoes of the lines do not pile up.
constexpr std::array<float, Reverb::numLines> baseLengthsMs { 31.3f, 37.9f, 41.5f, 47.3f,
                                                              53.1f, 59.7f, 67.9f, 73.1f };
constexpr float largestSize = 2.0f;

// The eight lines of one sample: one AVX register, two SSE registers.
using LineVector = float __attribute__ ((vector_size (Reverb::numLines * sizeof (float))));

std::ptrdiff_t diffuserDelay (float ms, float sampleRateHz)
{
    return static_cast<std::ptrdiff_t> (std::floor (ms * sampleRateHz * 0.001f));
}

std::vector<DelayLine> makeLines (float sampleRateHz)
{
    std::vector<DelayLine> lines;
    lines.reserve (Reverb::numLines);
    for (const float baseMs : baseLengthsMs)
        lines.emplace_back (static_cast<int32_t> (std::floor (largestSize * baseMs * 0.001f * sampleRateHz)) + 8);
    return lines;
}
} // namespace

Reverb::Reverb (float sampleRateHz)
    : lines (makeLines (sampleRateHz)),
      diffusers { Allpass (diffuserDelay (4.77f, sampleRateHz)), Allpass (diffuserDelay (3.59f, sampleRateHz)),
                  Allpass (diffuserDelay (5.31f, sampleRateHz)), Allpass (diffuserDelay (2.93f, sampleRateHz)) },
      sampleRate (sampleRateHz)
{
    configure (1.0f, 2.0f, 0.5f);
}

void Reverb::configure (float size, float decaySeconds, float damping) noexcept
{
    // Called every chunk; the eight powers are only worth paying for when something moved.
    const std::array<float, 3> request { size, decaySeconds, damping };
    if (request == configuredFor)
        return;
    configuredFor = request;

    const float s = std::clamp (size, 0.3f, largestSize);
    const float decaySamples = std::max (0.1f, decaySeconds) * sampleRate;

    for (std::size_t k = 0; k < numLines; ++k)
    {
        length[k] = baseLengthsMs[k] * s * 0.001f * sampleRate;
        // Each pass loses the share of 60 dB that this line's length is of the decay time.
        gain[k] = std::pow (10.0f, -3.0f * length[k] / decaySamples);
        split[k] = lines[k].splitDelay (length[k]);
    }

    const float d = std::clamp (damping, 0.0f, 1.0f);
    const float cornerHz = 18000.0f * (1.0f - d) + 1500.0f * d;
    dampCoef = 1.0f - std::exp (-6.2831855f * cornerHz / sampleRate);
}

void Reverb::process (float* left, float* right, const float* mix, int n) noexcept
{
    // The nearest point a read touches is whole - 1 samples back.
    std::size_t shortest = split[0].whole;
    for (const auto& s : split)
        shortest = std::min (shortest, s.whole);
    const int span = std::clamp (static_cast<int> (shortest) - 1, 1, maxSpan);

    for (int start = 0; start < n; start += span)
        processSpan (left + start, right + start, mix + start, std::min (span, n - start));
}

NIMBRA_HOT_CLONES void Reverb::processSpan (float* left, float* right, const float* mix, int n) noexcept
{
    // The diffusers take the span channel by channel, each in runs no longer than its delay.
    float diffusedLeft[maxSpan], diffusedRight[maxSpan];
    std::copy_n (left, n, diffusedLeft);
    std::copy_n (right, n, diffusedRight);
    diffusers[0].process (diffusedLeft, n);
    diffusers[1].process (diffusedLeft, n);
    diffusers[2].process (diffusedRight, n);
    diffusers[3].process (diffusedRight, n);

    // Every read of the span looks further back than the span is long, so all eight
    // lines are read ahead, a contiguous run per line; the network then works the
    // eight lines of one sample as one vector.
    alignas (32) float byLine[numLines][maxSpan];
    for (std::size_t k = 0; k < numLines; ++k)
        lines[k].readSpan (split[k], byLine[k], n, 0);
    LineVector reads[maxSpan];
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < numLines; ++k)
            reads[i][k] = byLine[k][i];

    LineVector state;
    LineVector gains;
    std::copy_n (damp.data(), numLines, reinterpret_cast<float*> (&state));
    std::copy_n (gain.data(), numLines, reinterpret_cast<float*> (&gains));
    const float coef = dampCoef;
    const float tiny = 1.0e-15f; // as flushTiny
    LineVector pushes[maxSpan];
    for (int i = 0; i < n; ++i)
    {
        state = state + (reads[i] - state) * coef;
        state = (state < tiny && state > -tiny) ? LineVector {} : state;
        const LineVector decayed = gains * state;

        float reflection = 0.0f;
        for (int k = 0; k < numLines; ++k)
            reflection += decayed[k];
        reflection *= 0.25f; // Householder reflection for eight lines: 2 / 8

        const float inLeft = 0.5f * diffusedLeft[i], inRight = 0.5f * diffusedRight[i];
        const LineVector feed { inLeft, inRight, inLeft, inRight, inLeft, inRight, inLeft, inRight };
        pushes[i] = decayed - reflection + feed;

        const float wetLeft = 0.5f * (state[0] - state[2] + state[4] - state[6]);
        const float wetRight = 0.5f * (state[1] - state[3] + state[5] - state[7]);
        left[i] += mix[i] * wetLeft;
        right[i] += mix[i] * wetRight;
    }
    std::copy_n (reinterpret_cast<const float*> (&state), numLines, damp.data());

    for (std::size_t k = 0; k < numLines; ++k)
    {
        for (int i = 0; i < n; ++i)
            byLine[k][i] = pushes[i][k];
        lines[k].pushSpan (byLine[k], n);
    }
}

void Reverb::clear() noexcept
{
    for (auto& line : lines)
        line.clear();
    for (auto& diffuser : diffusers)
        diffuser.clear();
    damp.fill (0.0f);
}
} // namespace nimbra::dsp
