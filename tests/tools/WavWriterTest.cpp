/*
 * Checks that writeWavFile writes WAV files that JUCE's reader reads back as written, and that it
 * changes the target only when a write succeeds. A parameterised test writes one fixed stereo
 * signal at 16, 24 and 32 bits into a scratch folder, reads it back, and compares the header
 * fields and every sample against a per-depth tolerance. Two plain tests cover a failed write over
 * an existing file and targets that cannot be written. Each test also checks the scratch listing,
 * so any stray file left in the folder fails it.
 */
#include "support/ScratchFolder.h"
#include "tools/render/WavWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

using nimbra::render::writeWavFile;

namespace
{
constexpr double rate = 44100.0;

// The two channels differ in frequency, sign and level (peaks 0.7 and 0.3), so swapped channels
// show up in the read-back. Both stay below full scale, so no bit depth clips them.
juce::AudioBuffer<float> testSignal()
{
    juce::AudioBuffer<float> audio (2, 1000);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        audio.setSample (0, i, 0.7f * std::sin (0.05f * static_cast<float> (i)));
        audio.setSample (1, i, -0.3f * std::sin (0.11f * static_cast<float> (i)));
    }
    return audio;
}

struct BitCase
{
    int bits;
    bool floating;
    float maxError; // half a quantisation step, or exact for float
};

// Runs once per BitCase row given to INSTANTIATE_TEST_SUITE_P below.
class WavBitDepths : public ::testing::TestWithParam<BitCase>
{
};

TEST_P (WavBitDepths, ReadBackAsWritten)
{
    const auto& row = GetParam();
    ScratchFolder scratch;
    scratch.path().createDirectory();
    const auto target = scratch.path().getChildFile ("out.wav");
    const auto audio = testSignal();

    ASSERT_TRUE (writeWavFile (audio, rate, row.bits, target).wasOk());

    juce::WavAudioFormat format;
    // Passing true lets the reader delete the stream if opening fails. On success the reader owns
    // the stream, so the unique_ptr frees both.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (target), true));
    ASSERT_NE (reader, nullptr) << row.bits;
    EXPECT_EQ (reader->sampleRate, rate);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, static_cast<unsigned int> (row.bits));
    EXPECT_EQ (reader->usesFloatingPointData, row.floating);
    // ASSERT rather than EXPECT: a shorter file would make the read and the comparison below run
    // past the data.
    ASSERT_EQ (reader->lengthInSamples, audio.getNumSamples());

    juce::AudioBuffer<float> back (2, audio.getNumSamples());
    // Reads both channels from file position 0 into buffer position 0 over the full length.
    ASSERT_TRUE (reader->read (&back, 0, back.getNumSamples(), 0, true, true));
    float worst = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (back.getSample (channel, i) - audio.getSample (channel, i)));
    EXPECT_LE (worst, row.maxError) << row.bits << " bits";

    // Nothing but the target is left behind.
    EXPECT_EQ (scratch.listing(), juce::StringArray ("out.wav"));
}

// The 16-bit and 24-bit tolerances are 1/2^15 and 1/2^23, a ratio of 256 for 8 more bits. The
// float row must read back exactly.
INSTANTIATE_TEST_SUITE_P (Table, WavBitDepths,
                          ::testing::Values (BitCase { 16, false, 1.0f / 32768.0f }, BitCase { 24, false, 1.0f / 8388608.0f },
                                             BitCase { 32, true, 0.0f }),
                          [] (const auto& testCase) { return std::to_string (testCase.param.bits) + "bit"; });

TEST (WavWriter, ReplacesAnExistingFileOnlyWhenComplete)
{
    ScratchFolder scratch;
    const auto existing = scratch.write ("take.wav", "an older take");

    // A failed write (bad bit depth here) keeps the old file as it was.
    EXPECT_TRUE (writeWavFile (testSignal(), rate, 20, existing).failed());
    EXPECT_EQ (existing.loadFileAsString(), "an older take");

    ASSERT_TRUE (writeWavFile (testSignal(), rate, 16, existing).wasOk());
    EXPECT_TRUE (existing.loadFileAsString().startsWith ("RIFF"));
    EXPECT_EQ (scratch.listing(), juce::StringArray ("take.wav"));
}

TEST (WavWriter, UnwritableTargetsFailWithAReasonAndLeaveNothing)
{
    ScratchFolder scratch;
    scratch.write ("folder/keep.txt", "x");

    // One target sits in a missing parent folder; the other names an existing folder.
    const juce::File targets[] = { scratch.path().getChildFile ("missing/out.wav"), scratch.path().getChildFile ("folder") };
    for (const auto& target : targets)
    {
        const auto result = writeWavFile (testSignal(), rate, 32, target);
        EXPECT_TRUE (result.failed()) << target.getFullPathName();
        EXPECT_TRUE (result.getErrorMessage().startsWith ("cannot write ")) << result.getErrorMessage();
    }
    // The nested file is listed with its folder and a separator. Nothing else may remain after
    // either failed write.
    EXPECT_EQ (scratch.listing(), juce::StringArray (juce::File::addTrailingSeparator ("folder") + "keep.txt"));
}
} // namespace
