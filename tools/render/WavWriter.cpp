#include "tools/render/WavWriter.h"

namespace nimbra::render
{
namespace
{
// The RIFF and data sizes are unsigned 32-bit; the header takes about 100 bytes.
constexpr std::int64_t maxWavDataBytes = 0xffffffffLL - 4096;
constexpr int channels = 2;
} // namespace

bool isSupportedBitDepth (int bitsPerSample) noexcept
{
    return bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
}

std::int64_t maxWavFrames (int bitsPerSample) noexcept
{
    return maxWavDataBytes / (channels * std::max (1, bitsPerSample / 8));
}

WavFileWriter::WavFileWriter (const juce::File& targetFile, double sampleRate, int bitsPerSample)
    : target (targetFile), frameLimit (maxWavFrames (bitsPerSample)), file (targetFile)
{
    if (! isSupportedBitDepth (bitsPerSample))
    {
        fail ("unsupported bit depth " + juce::String (bitsPerSample));
        return;
    }
    if (file.status().failed())
    {
        state = file.status();
        return;
    }

    auto output = std::make_unique<juce::FileOutputStream> (file.temporary());
    if (! output->openedOk())
    {
        fail (output->getStatus().getErrorMessage());
        return;
    }
    juce::WavAudioFormat format;
    // 32 bits are written as IEEE float by JUCE's WAV writer.
    writer.reset (format.createWriterFor (output.get(), sampleRate, channels, bitsPerSample, {}, 0));
    if (writer == nullptr)
    {
        fail ("the WAV writer refused the format");
        return;
    }
    stream = output.release(); // now owned by the writer
}

WavFileWriter::~WavFileWriter() = default;

juce::Result WavFileWriter::fail (const juce::String& why)
{
    if (state.wasOk())
        state = juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + why);
    writer.reset();
    stream = nullptr;
    return state;
}

juce::Result WavFileWriter::writeError()
{
    // A short write (a full disk, a size limit) leaves the stream's status empty.
    const auto why = stream->getStatus().getErrorMessage();
    return fail ("write error (" + (why.isNotEmpty() ? why : juce::String ("not all the data could be written; is the disk full?")) + ")");
}

bool WavFileWriter::write (const juce::AudioBuffer<float>& audio)
{
    if (state.failed() || writer == nullptr)
        return false;
    const int frames = audio.getNumSamples();
    if (frames > frameLimit - framesWritten)
        return fail ("the audio is longer than a WAV file can hold").wasOk();

    const float* const stereo[] = { audio.getReadPointer (0), audio.getReadPointer (std::min (1, audio.getNumChannels() - 1)) };
    if (! writer->writeFromFloatArrays (stereo, channels, frames) || stream->getStatus().failed())
        return writeError().wasOk();
    framesWritten += frames;
    return true;
}

juce::Result WavFileWriter::commit()
{
    if (state.failed() || writer == nullptr)
        return state.failed() ? state : juce::Result::fail ("cannot write " + target.getFullPathName() + ": committed twice");
    // flush() writes the header with the final sizes; the writer's destructor
    // writes the same again and closes the file.
    if (! writer->flush() || stream->getStatus().failed())
        return writeError();
    writer.reset();
    stream = nullptr;
    state = file.commit();
    return state;
}

juce::Result writeWavFile (const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample,
                           const juce::File& target)
{
    WavFileWriter writer (target, sampleRate, bitsPerSample);
    writer.write (audio);
    return writer.commit();
}
} // namespace nimbra::render
