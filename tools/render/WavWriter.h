#pragma once

#include "tools/render/ReplacementFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>

namespace nimbra::render
{
bool isSupportedBitDepth (int bitsPerSample) noexcept;

// The most stereo frames one WAV file of this sample format holds: its sizes
// are 32-bit fields, so the data must stay below 4 GiB (less room for the
// header). At 48 kHz: about 3 h 6 min in 32-bit float, 4 h 8 min in 24-bit,
// 6 h 12 min in 16-bit.
std::int64_t maxWavFrames (int bitsPerSample) noexcept;

// Writes a stereo WAV file as the audio arrives: 32-bit float, or 16/24-bit
// integer. The data goes to a replacement file beside the target, which takes
// the target's place only on commit(), so a failed or unfinished write never
// leaves a half-written file behind.
class WavFileWriter
{
public:
    WavFileWriter (const juce::File& target, double sampleRate, int bitsPerSample);
    ~WavFileWriter();

    // Fails, saying why in one line, once anything went wrong; then nothing
    // more is written and commit() fails too.
    const juce::Result& status() const noexcept { return state; }

    // The first two channels of `audio`. Refuses audio that would take the
    // file past maxWavFrames.
    bool write (const juce::AudioBuffer<float>& audio);

    juce::Result commit();

private:
    juce::Result fail (const juce::String& why);
    juce::Result writeError();

    juce::File target;
    std::int64_t frameLimit;
    std::int64_t framesWritten = 0;
    ReplacementFile file;
    juce::FileOutputStream* stream = nullptr; // owned by the writer
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::Result state = juce::Result::ok();
};

// The whole of `audio` at once, through a WavFileWriter.
juce::Result writeWavFile (const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample,
                           const juce::File& target);
} // namespace nimbra::render
