/*
 * Measures the sound figures of a rendered buffer and converts them to and from JSON.
 * measureWindowLevels cuts the audio into windowSeconds windows and stores each one's RMS level
 * across all channels, plus the sample peak, as floored dB values; measureSoundFigures adds
 * loudness and true peak from the Loudness and TruePeak helpers. toJson rounds every level to two
 * decimals, and soundFiguresFromJson reads such an object back, refusing it when required fields
 * are missing or not numbers or when it was made with a different window length.
 */
#include "tools/render/SoundFigures.h"

#include "tools/render/Loudness.h"
#include "tools/render/TruePeak.h"

#include <algorithm>
#include <cmath>

namespace nimbra::render
{
namespace
{
float toDb (double gain)
{
    // Example: a gain of 0.5 gives about -6.02 dB; zero, or any gain below -120 dB such as 1e-7,
    // gives floorDb.
    return gain > 0.0 ? std::max (SoundFigures::floorDb, static_cast<float> (20.0 * std::log10 (gain))) : SoundFigures::floorDb;
}

// Two decimals are far below any tolerance and keep the files readable.
double rounded (float value)
{
    // Example: -6.0206 becomes -6.02.
    return std::round (static_cast<double> (value) * 100.0) / 100.0;
}
} // namespace

SoundFigures measureWindowLevels (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    SoundFigures figures;
    figures.sampleRate = sampleRate;

    const int total = audio.getNumSamples();
    // At 48000 Hz a window is 4800 samples; at least one sample, so the loop always advances.
    const int window = std::max (1, static_cast<int> (std::lround (SoundFigures::windowSeconds * sampleRate)));
    for (int start = 0; start < total; start += window)
    {
        // The last window may be shorter, and its RMS is taken over its own length only.
        const int length = std::min (window, total - start);
        double sumOfSquares = 0.0;
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = 0; i < length; ++i)
            {
                const double x = audio.getSample (channel, start + i);
                sumOfSquares += x * x;
            }
        // The mean square is over every sample of every channel in the window; the max with 1
        // avoids dividing by zero for a buffer with no channels, whose sum is then 0 and reads as
        // floorDb.
        figures.windowRmsDb.push_back (toDb (std::sqrt (sumOfSquares / (length * std::max (1, audio.getNumChannels())))));
    }
    // An empty buffer has no samples to scan, so its peak is floorDb.
    figures.peakDb = toDb (total > 0 ? audio.getMagnitude (0, total) : 0.0f);
    return figures;
}

SoundFigures measureSoundFigures (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    auto figures = measureWindowLevels (audio, sampleRate);
    figures.loudnessDb = std::max (SoundFigures::floorDb, loudestKWeightedDb (audio, sampleRate, SoundFigures::windowSeconds));
    figures.truePeakDb = std::max (SoundFigures::floorDb, truePeakDb (audio));
    return figures;
}

juce::var toJson (const SoundFigures& figures)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("sampleRate", figures.sampleRate);
    object->setProperty ("windowSeconds", SoundFigures::windowSeconds);
    object->setProperty ("peakDb", rounded (figures.peakDb));
    object->setProperty ("loudnessDb", rounded (figures.loudnessDb));
    object->setProperty ("truePeakDb", rounded (figures.truePeakDb));
    juce::Array<juce::var> windows;
    for (const float db : figures.windowRmsDb)
        windows.add (rounded (db));
    object->setProperty ("windowRmsDb", windows);
    return juce::var (object.release());
}

std::optional<SoundFigures> soundFiguresFromJson (const juce::var& json)
{
    const auto isNumber = [] (const juce::var& value) { return value.isDouble() || value.isInt(); };
    const auto* windows = json["windowRmsDb"].getArray();
    // windowSeconds must equal the current constant exactly, so figures stored with another window
    // length, or without one, are refused rather than compared window by window.
    if (! json.isObject() || windows == nullptr || ! isNumber (json["sampleRate"]) || ! isNumber (json["peakDb"])
        || static_cast<double> (json["windowSeconds"]) != SoundFigures::windowSeconds)
        return std::nullopt;

    SoundFigures figures;
    figures.sampleRate = json["sampleRate"];
    figures.peakDb = static_cast<float> (static_cast<double> (json["peakDb"]));
    // These two fields are optional and stay at floorDb when absent or not numbers.
    for (auto [key, field] : { std::pair { "loudnessDb", &figures.loudnessDb }, std::pair { "truePeakDb", &figures.truePeakDb } })
        if (isNumber (json[key]))
            *field = static_cast<float> (static_cast<double> (json[key]));
    for (const auto& db : *windows)
    {
        // A single non-numeric window entry rejects the whole object.
        if (! isNumber (db))
            return std::nullopt;
        figures.windowRmsDb.push_back (static_cast<float> (static_cast<double> (db)));
    }
    return figures;
}
} // namespace nimbra::render
