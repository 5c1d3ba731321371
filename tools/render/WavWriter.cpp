#include "tools/render/WavWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace nimbra::render
{
bool isSupportedBitDepth (int bitsPerSample) noexcept
{
    return bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
}

juce::Result checkOutputTarget (const juce::File& target)
{
    const auto failure = [&target] (const juce::String& why)
    { return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + why); };

    if (target.isDirectory())
        return failure ("it is a folder");
    if (! target.getParentDirectory().isDirectory())
        return failure ("folder " + target.getParentDirectory().getFullPathName() + " does not exist");
    return juce::Result::ok();
}

juce::Result writeWavFile (const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample,
                           const juce::File& target)
{
    const auto failure = [&target] (const juce::String& why)
    { return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + why); };

    if (! isSupportedBitDepth (bitsPerSample))
        return failure ("unsupported bit depth " + juce::String (bitsPerSample));
    if (auto usable = checkOutputTarget (target); usable.failed())
        return usable;

    // Deleted with whatever it holds unless it replaced the target.
    const juce::TemporaryFile temporary (target);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (! stream->openedOk())
            return failure (stream->getStatus().getErrorMessage());

        juce::WavAudioFormat format;
        // 32 bits are written as IEEE float by JUCE's WAV writer.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()),
                                    bitsPerSample, {}, 0));
        if (writer == nullptr)
            return failure ("the WAV writer refused the format");
        auto* written = stream.release(); // now owned by the writer

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()) || ! writer->flush()
            || written->getStatus().failed())
            return failure ("write error (" + written->getStatus().getErrorMessage() + ")");
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return failure ("could not move the finished file into place");
    return juce::Result::ok();
}
} // namespace nimbra::render
