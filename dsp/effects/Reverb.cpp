#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/effects/Reverb.h"

#include "dsp/blocks/CircularCopy.h"
#include "dsp/effects/DampingChain.h"
#include "dsp/simd/LaneVector.h"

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
using LineVector = lanes::LaneVector;
static_assert (lanes::group == Reverb::numLines);
constexpr int blockSize = Reverb::numLines;
using LineMajor = float[Reverb::numLines][Reverb::maxSpan];
using StoredLines = StoredLaneVector; // over the sample-major arrays ahead and damped

using lanes::transpose;

// Samples from..from+7 of every line -> one vector per sample.
[[gnu::always_inline]] inline void transposeBlock (const LineMajor& byLine, int from, StoredLines* bySample) noexcept
{
    LineVector block[blockSize];
    for (int k = 0; k < blockSize; ++k)
        block[k] = lanes::load (byLine[k] + from);
    transpose (block);
    for (int j = 0; j < blockSize; ++j)
        bySample[j] = block[j];
}

[[gnu::always_inline]] inline void transposeBack (const StoredLines* bySample, LineMajor& byLine, int from) noexcept
{
    LineVector block[blockSize];
    for (int j = 0; j < blockSize; ++j)
        block[j] = bySample[j];
    transpose (block);
    for (int k = 0; k < blockSize; ++k)
        lanes::store (byLine[k] + from, block[k]);
}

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

bool Reverb::skips (const float* left, const float* right, int n) const noexcept
{
    return n > 0 && skipWhenSilent && silent() && allPositiveZero (left, n) && allPositiveZero (right, n);
}

int Reverb::longestSpan() const noexcept
{
    // The nearest point a read touches is whole - 1 samples back.
    std::size_t shortest = split[0].whole;
    for (const auto& s : split)
        shortest = std::min (shortest, s.whole);
    return std::clamp (static_cast<int> (shortest) - 1, 1, maxSpan);
}

void Reverb::process (float* left, float* right, const float* mix, int n) noexcept
{
    if (skips (left, right, n))
        return; // the tail would be +0, the output the input

    const int span = longestSpan();
    for (int start = 0; start < n; start += span)
        processSpan (left + start, right + start, mix + start, std::min (span, n - start));
}

void Reverb::processSpan (float* left, float* right, const float* mix, int n) noexcept
{
    readAhead (n);
    dampAhead (n);
    finishAhead (left, right, mix, n);
}

NIMBRA_HOT_CLONES void Reverb::readAhead (int n) noexcept
{
    // Every read of the span looks further back than the span is long, so all eight
    // lines are read ahead, a contiguous run per line (rounded up to whole blocks of
    // eight; the extra samples are real line samples, never used).
    const int padded = (n + blockSize - 1) / blockSize * blockSize;
    alignas (32) float outputs[numLines][maxSpan];
    for (std::size_t k = 0; k < numLines; ++k)
        lines[k].readSpan (split[k], outputs[k], padded, 0);

    // Only the damping filters carry state from sample to sample: they run with the
    // eight lines of a sample as one vector, turned there and back by block transposes.
    auto* bySample = reinterpret_cast<StoredLines*> (ahead.data());
    for (int i = 0; i < padded; i += blockSize)
        transposeBlock (outputs, i, bySample + i);
}

NIMBRA_HOT_CLONES void Reverb::dampAhead (int n) noexcept
{
    DampingChain<LineVector> chain (lanes::load (damp.data()), dampCoef);
    chain.run (reinterpret_cast<const StoredLines*> (ahead.data()), reinterpret_cast<StoredLines*> (damped.data()), n);
    lanes::store (damp.data(), chain.state);
}

NIMBRA_HOT_CLONES void Reverb::finishAhead (float* left, float* right, const float* mix, int n) noexcept
{
    // The diffusers take the span channel by channel, each in runs no longer than its delay.
    alignas (32) float halfLeft[maxSpan], halfRight[maxSpan];
    copySamples (left, static_cast<std::size_t> (n), halfLeft);
    copySamples (right, static_cast<std::size_t> (n), halfRight);
    diffusers[0].process (halfLeft, n);
    diffusers[1].process (halfLeft, n);
    diffusers[2].process (halfRight, n);
    diffusers[3].process (halfRight, n);
    for (int i = 0; i < n; ++i)
    {
        halfLeft[i] *= 0.5f;
        halfRight[i] *= 0.5f;
    }

    // Samples past n in the last block of eight are never used.
    const int padded = (n + blockSize - 1) / blockSize * blockSize;
    alignas (32) float outputs[numLines][maxSpan];
    const auto* bySample = reinterpret_cast<const StoredLines*> (damped.data());
    for (int i = 0; i < padded; i += blockSize)
        transposeBack (bySample + i, outputs, i);

    // outputs[k][i] is now line k's damped output o_k. The reflection, the pushes and
    // the wet channels have no feedback inside the span: vector loops over the samples.
    float reflection[maxSpan];
    for (int i = 0; i < n; ++i)
        reflection[i] = 0.0f;
    for (std::size_t k = 0; k < numLines; ++k)
        for (int i = 0; i < n; ++i)
            reflection[i] += gain[k] * outputs[k][i];
    for (int i = 0; i < n; ++i)
        reflection[i] *= 0.25f; // Householder reflection for eight lines: 2 / 8

    for (int i = 0; i < n; ++i)
    {
        const float wetLeft = 0.5f * (outputs[0][i] - outputs[2][i] + outputs[4][i] - outputs[6][i]);
        const float wetRight = 0.5f * (outputs[1][i] - outputs[3][i] + outputs[5][i] - outputs[7][i]);
        left[i] += mix[i] * wetLeft;
        right[i] += mix[i] * wetRight;
    }

    for (std::size_t k = 0; k < numLines; ++k)
    {
        const float* half = k % 2 == 0 ? halfLeft : halfRight;
        float* line = outputs[k];
        for (int i = 0; i < n; ++i)
            line[i] = gain[k] * line[i] - reflection[i] + half[i];
        lines[k].pushSpan (line, n);
    }
}

bool Reverb::silent() const noexcept
{
    return std::all_of (lines.begin(), lines.end(), [] (const DelayLine& line) { return line.silent(); })
           && std::all_of (diffusers.begin(), diffusers.end(), [] (const Allpass& diffuser) { return diffuser.silent(); })
           && allPositiveZero (damp.data(), numLines);
}

void Reverb::reset() noexcept
{
    for (auto& line : lines)
        line.clear();
    for (auto& diffuser : diffusers)
        diffuser.reset();
    damp.fill (0.0f);
}
} // namespace nimbra::dsp
