/*
 * Checks that SoundFiguresAccumulator, fed a signal in renderer-sized chunks through add and then
 * finish, gives the same figures as measureSoundFigures on the whole buffer. A stereo test tone
 * with a rising level is cut into chunks that view the original samples. The table varies the
 * rate, the length and the chunk size, including one sample at a time, one oversized chunk and no
 * audio at all.
 */
#include "tools/render/SoundFiguresAccumulator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A level that changes across the windows, and a peak somewhere inside one.
juce::AudioBuffer<float> swellingTone (int length)
{
    juce::AudioBuffer<float> audio (2, length);
    for (int i = 0; i < length; ++i)
    {
        // The level rises linearly from 0 at the first sample toward 1 at the last, so each window
        // has a different RMS.
        const float level = static_cast<float> (i) / static_cast<float> (length);
        audio.setSample (0, i, level * std::sin (0.03f * static_cast<float> (i)));
        audio.setSample (1, i, -0.5f * level * std::sin (0.07f * static_cast<float> (i)));
    }
    // A single spike on channel 1, a third of the way in.
    audio.setSample (1, length / 3, 0.97f);
    return audio;
}

struct ChunkCase
{
    double sampleRate;
    int length;
    int chunk; // the renderer's block size
};

class SoundFiguresInChunks : public ::testing::TestWithParam<ChunkCase>
{
};

TEST_P (SoundFiguresInChunks, EqualTheFiguresOfTheWholeSignal)
{
    const auto& row = GetParam();
    const auto audio = swellingTone (row.length);

    nimbra::render::SoundFiguresAccumulator accumulator (row.sampleRate);
    for (int start = 0; start < row.length; start += row.chunk)
    {
        // The last chunk may be short. For 48000 * 2 + 123 = 96123 samples in chunks of 256, 375
        // full chunks cover 96000 samples and the last holds 123.
        const int count = std::min (row.chunk, row.length - start);
        // This AudioBuffer refers to the original channel pointers from `start` for `count`
        // samples instead of copying them. The const_cast is there only because that constructor
        // takes non-const pointers.
        accumulator.add (juce::AudioBuffer<float> (const_cast<float* const*> (audio.getArrayOfReadPointers()), 2, start, count));
    }
    const auto streamed = accumulator.finish();
    const auto whole = nimbra::render::measureSoundFigures (audio, row.sampleRate);

    EXPECT_EQ (streamed.sampleRate, whole.sampleRate);
    // Peak and window RMS must match exactly, while loudness and true peak are allowed small
    // differences from being accumulated in pieces.
    EXPECT_EQ (streamed.peakDb, whole.peakDb);
    EXPECT_NEAR (streamed.loudnessDb, whole.loudnessDb, 1.0e-3f);
    EXPECT_NEAR (streamed.truePeakDb, whole.truePeakDb, 1.0e-4f);
    ASSERT_EQ (streamed.windowRmsDb.size(), whole.windowRmsDb.size());
    for (size_t i = 0; i < whole.windowRmsDb.size(); ++i)
        EXPECT_EQ (streamed.windowRmsDb[i], whole.windowRmsDb[i]) << "window " << i;
}

INSTANTIATE_TEST_SUITE_P (Table, SoundFiguresInChunks,
                          ::testing::Values (ChunkCase { 48000.0, 48000 * 2 + 123, 256 }, // a partial last window
                                             ChunkCase { 44100.0, 44100, 1 },            // 4410-sample windows, one sample at a time
                                             ChunkCase { 8000.0, 7999, 65536 },          // one chunk larger than everything
                                             ChunkCase { 48000.0, 0, 256 }));            // nothing at all
} // namespace
