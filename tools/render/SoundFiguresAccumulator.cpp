/*
 * Measures sound figures from audio that arrives in blocks of any size. Every block goes to the
 * loudness and true-peak meters, and its first two channels are copied into a one-window buffer;
 * each time that buffer is full, measureWindowLevels measures it and the result is appended to
 * figures. finish measures any partial window on a copy of the state, so it can be called
 * mid-stream without changing what later blocks produce.
 */
#include "tools/render/SoundFiguresAccumulator.h"

#include <algorithm>
#include <cmath>

namespace nimbra::render
{
namespace
{
void append (const SoundFigures& part, SoundFigures& into)
{
    into.windowRmsDb.insert (into.windowRmsDb.end(), part.windowRmsDb.begin(), part.windowRmsDb.end());
    // The overall peak is the largest of the window peaks, which equals the peak over the whole
    // signal.
    into.peakDb = std::max (into.peakDb, part.peakDb);
}
} // namespace

SoundFiguresAccumulator::SoundFiguresAccumulator (double rate)
    : sampleRate (rate),
      // The window length measureSoundFigures uses; the tests hold the two to each other.
      window (2, std::max (1, static_cast<int> (std::lround (SoundFigures::windowSeconds * rate)))),
      loudness (rate, SoundFigures::windowSeconds)
{
    figures.sampleRate = rate;
}

void SoundFiguresAccumulator::add (const juce::AudioBuffer<float>& audio)
{
    loudness.add (audio);
    truePeak.add (audio);
    for (int done = 0; done < audio.getNumSamples();)
    {
        // Example: with 4800-sample windows, 4000 already filled and a 1024-sample block, 800
        // samples complete the window and the remaining 224 start the next one.
        const int count = std::min (audio.getNumSamples() - done, window.getNumSamples() - filled);
        for (int channel = 0; channel < 2; ++channel)
            window.copyFrom (channel, filled, audio, std::min (channel, audio.getNumChannels() - 1), done, count);
        filled += count;
        done += count;
        if (filled == window.getNumSamples())
        {
            append (measureWindowLevels (window, sampleRate), figures);
            filled = 0;
        }
    }
}

SoundFigures SoundFiguresAccumulator::finish() const
{
    auto result = figures;
    if (filled > 0)
    {
        // The buffer refers to the window's first filled samples without copying them, which lets
        // finish stay const.
        const juce::AudioBuffer<float> rest (const_cast<float* const*> (window.getArrayOfReadPointers()), 2, 0, filled);
        append (measureWindowLevels (rest, sampleRate), result);
    }
    result.loudnessDb = std::max (SoundFigures::floorDb, loudness.loudestDb());
    result.truePeakDb = std::max (SoundFigures::floorDb, truePeak.peakDb());
    return result;
}
} // namespace nimbra::render
