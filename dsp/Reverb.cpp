#include "dsp/Reverb.h"

#include "dsp/FlushTiny.h"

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

void Reverb::processSpan (float* left, float* right, const float* mix, int n) noexcept
{
    // Every read of the span looks further back than the span is long, so all eight
    // lines are read ahead: a contiguous run per line, which vectorises.
    alignas (32) float reads[numLines][maxSpan];
    for (std::size_t k = 0; k < numLines; ++k)
    {
        const DelayLine& line = lines[k];
        const std::size_t size = line.buffer.size();
        const float t = split[k].fraction;
        const std::size_t oldest = line.oldestPoint (split[k].whole);
        float* out = reads[k];
        if (oldest + static_cast<std::size_t> (n) + 2 < size)
        {
            const float* q = line.buffer.data() + oldest;
            for (int i = 0; i < n; ++i)
                out[i] = DelayLine::hermite (q[i + 3], q[i + 2], q[i + 1], q[i], t);
        }
        else
        {
            const auto at = [&line, size] (std::size_t i) noexcept { return line.buffer[i >= size ? i - size : i]; };
            for (int i = 0; i < n; ++i)
            {
                const std::size_t o = oldest + static_cast<std::size_t> (i);
                out[i] = DelayLine::hermite (at (o + 3), at (o + 2), at (o + 1), at (o), t);
            }
        }
    }

    for (int i = 0; i < n; ++i)
    {
        const float diffusedLeft = diffusers[1].process (diffusers[0].process (left[i]));
        const float diffusedRight = diffusers[3].process (diffusers[2].process (right[i]));

        float reflection = 0.0f;
        for (std::size_t k = 0; k < numLines; ++k)
        {
            damp[k] = flushTiny (damp[k] + (reads[k][i] - damp[k]) * dampCoef);
            reflection += gain[k] * damp[k];
        }
        reflection *= 0.25f; // Householder reflection for eight lines: 2 / 8

        for (std::size_t k = 0; k < numLines; ++k)
            lines[k].push (gain[k] * damp[k] - reflection + 0.5f * (k % 2 == 0 ? diffusedLeft : diffusedRight));

        const float wetLeft = 0.5f * (damp[0] - damp[2] + damp[4] - damp[6]);
        const float wetRight = 0.5f * (damp[1] - damp[3] + damp[5] - damp[7]);
        left[i] += mix[i] * wetLeft;
        right[i] += mix[i] * wetRight;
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
