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

    for (int k = 0; k < numLines; ++k)
    {
        length[k] = baseLengthsMs[k] * s * 0.001f * sampleRate;
        // Each pass loses the share of 60 dB that this line's length is of the decay time.
        gain[k] = std::pow (10.0f, -3.0f * length[k] / decaySamples);
    }

    const float d = std::clamp (damping, 0.0f, 1.0f);
    const float cornerHz = 18000.0f * (1.0f - d) + 1500.0f * d;
    dampCoef = 1.0f - std::exp (-6.2831855f * cornerHz / sampleRate);
}

void Reverb::process (float& leftSample, float& rightSample, float mix) noexcept
{
    const float diffusedLeft = diffusers[1].process (diffusers[0].process (leftSample));
    const float diffusedRight = diffusers[3].process (diffusers[2].process (rightSample));

    std::array<float, numLines> out;
    float reflection = 0.0f;
    for (int k = 0; k < numLines; ++k)
    {
        const float r = lines[static_cast<std::size_t> (k)].read (length[k]);
        damp[k] = flushTiny (damp[k] + (r - damp[k]) * dampCoef);
        out[k] = damp[k];
        reflection += gain[k] * out[k];
    }
    reflection *= 0.25f; // Householder reflection for eight lines: 2 / 8

    for (int k = 0; k < numLines; ++k)
    {
        const float input = (k % 2 == 0) ? diffusedLeft : diffusedRight;
        lines[static_cast<std::size_t> (k)].push (gain[k] * out[k] - reflection + 0.5f * input);
    }

    const float wetLeft = 0.5f * (out[0] - out[2] + out[4] - out[6]);
    const float wetRight = 0.5f * (out[1] - out[3] + out[5] - out[7]);
    leftSample += mix * wetLeft;
    rightSample += mix * wetRight;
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
