/*
 * Renders one scripted passage through the synth engine in three ways and compares the outputs
 * sample by sample. The three ways are voice by voice, in groups of eight lanes, and in the widest
 * groups the CPU offers. Batched rendering must stay within 1e-6 of the voice-by-voice result, and
 * sixteen lanes must give exactly the bits of eight. Each render sets the engine's test switches,
 * applies the settings and resets, then reads the active voices through probe after each block. A
 * last test checks which lane width the voice bank picks for a given number of voices.
 */
#include "dsp/SynthEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <string>
#include <vector>

namespace nimbra::dsp
{
namespace
{
// Both paths do the same float operations in the same order (this build gives equal
// samples); the bound only leaves room for a compiler that fuses multiply-adds
// differently in the two loops.
constexpr float tolerance = 1e-6f;
// 60 blocks of 256 samples make 15360 samples, 0.32 s at 48 kHz.
constexpr int blockSize = 256;
constexpr int blockCount = 60;

struct Case
{
    const char* name;
    int32_t filterType;
    int32_t unison1, unison2;
    int32_t wave1, wave2;
    float noise;
    bool lfoRetrigger;
    float glide;
    // These defaults let the shorter initialisers below leave the sub, second-oscillator level and
    // LFO as they are; only the last four cases set them.
    float sub = 0.4f;
    float level2 = 0.35f;
    int32_t lfoWave = 0;
    float lfoRate = 5.0f;
};

struct Passage
{
    std::vector<float> left, right;
    // The most active voices seen at the end of any block.
    int mostVoices = 0;
};

int activeVoices (const SynthEngine& engine)
{
    const auto& voices = engine.probe().voices;
    // Counts the voices whose active flag is set in the engine's probe.
    return static_cast<int> (std::count_if (voices.begin(), voices.end(), [] (const Voice& v) { return v.active; }));
}

// Overlapping notes with short envelopes (voices start, steal and end inside chunks),
// pitch bend and mod wheel, and from the middle on resonance, drive, filter type,
// unison and both sustain levels moving between blocks.
// How the engine renders a chord: voice by voice, in lane groups of eight, or in the
// widest groups this CPU runs.
enum class Path
{
    oneByOne,
    eightLanes,
    widest
};

Passage renderPassage (const Case& c, Path path)
{
    EngineSettings s;
    s.filterType = c.filterType;
    s.osc1.unison = c.unison1;
    s.osc2.unison = c.unison2;
    s.osc1.wave = c.wave1;
    s.osc2.wave = c.wave2;
    s.noise = c.noise;
    s.sub = c.sub;
    s.osc2.level = c.level2;
    s.lfoRetrigger = c.lfoRetrigger;
    s.lfoWave = c.lfoWave;
    s.lfoRateHz = c.lfoRate;
    s.lfoToCutoffSemitones = 7.0f;
    s.lfoToWidth = 0.2f;
    s.lfoToPitchSemitones = 0.3f;
    s.glideSeconds = c.glide;
    s.ampDecaySeconds = 0.006f; // notes reach their sustain, which moves in the second half
    s.filterDecaySeconds = 0.008f;
    s.ampSustain = 0.5f;
    s.ampReleaseSeconds = 0.04f;

    auto engine = SynthEngine::create (48000.0);
    // Both switches are set before the settings are applied and the engine is reset, so every
    // block runs on the chosen path.
    engine->setVoiceBatchingForTests (path != Path::oneByOne);
    engine->setWideLanesForTests (path == Path::widest);
    engine->applySnapshot (s);
    engine->reset();

    Passage out;
    std::vector<float> left (blockSize), right (blockSize);
    for (int block = 0; block < blockCount; ++block)
    {
        // Each block starts from the base settings, and the cutoff sweeps 200 to 3800 Hz in 25
        // steps of 150 Hz.
        EngineSettings t = s;
        t.cutoffHz = 200.0f + 150.0f * static_cast<float> (block % 25);
        // Blocks 30 to 59 also move resonance, drive, filter type, unison and both sustain levels.
        if (block >= blockCount / 2)
        {
            t.resonance = 0.3f + 0.1f * static_cast<float> (block % 7);
            t.driveDb = 2.0f * static_cast<float> (block % 13);
            // For six blocks in every twelve the filter type steps to the next of four, modulo 4.
            // For the case with type 7 that gives (7 + 1) % 4 = 0, so the unknown type alternates
            // with type 0.
            t.filterType = block % 12 < 6 ? c.filterType : (c.filterType + 1) % 4;
            t.osc1.unison = 1 + block % 8;
            t.ampSustain = 0.3f + 0.05f * static_cast<float> (block % 9);
            t.filterSustain = 0.1f * static_cast<float> (block % 5);
        }

        std::vector<std::array<uint8_t, 3>> bytes;
        // Six note messages per block, on notes 36 to 83 with velocities 30 to 105. Each is a
        // note-off (0x80) when (block + k) % 3 is 0, otherwise a note-on (0x90).
        for (int k = 0; k < 6; ++k)
        {
            const auto note = static_cast<uint8_t> (36 + (block * 7 + k * 5) % 48);
            bytes.push_back ({ static_cast<uint8_t> ((block + k) % 3 == 0 ? 0x80 : 0x90), note, static_cast<uint8_t> (30 + 15 * k) });
        }
        // Pitch bend with LSB 0 and a moving MSB, then controller 1, the mod wheel.
        bytes.push_back ({ 0xE0, 0, static_cast<uint8_t> ((block * 37) % 128) });
        bytes.push_back ({ 0xB0, 1, static_cast<uint8_t> ((block * 53) % 128) });
        // Events point into bytes, which gains no more elements from here on, so the pointers stay
        // valid through processBlock.
        std::vector<MidiEvent> events;
        for (std::size_t k = 0; k < bytes.size(); ++k)
            events.push_back ({ static_cast<int32_t> ((block * 13 + static_cast<int> (k) * 37) % blockSize), bytes[k].data(), 3 });
        // Sorted by sample position; the stable sort keeps messages at the same position in the
        // order they were pushed.
        std::stable_sort (events.begin(), events.end(), [] (const MidiEvent& a, const MidiEvent& b) { return a.samplePosition < b.samplePosition; });

        engine->processBlock (t, left.data(), right.data(), blockSize, events);
        out.left.insert (out.left.end(), left.begin(), left.end());
        out.right.insert (out.right.end(), right.begin(), right.end());
        out.mostVoices = std::max (out.mostVoices, activeVoices (*engine));
    }
    return out;
}

class BatchedVoices : public ::testing::TestWithParam<Case>
{
};

TEST_P (BatchedVoices, MatchVoicesRenderedOneByOne)
{
    const Passage batched = renderPassage (GetParam(), Path::widest);
    const Passage reference = renderPassage (GetParam(), Path::oneByOne);
    // At least 12 voices sound at once, so at least one group of eight is full.
    ASSERT_GE (reference.mostVoices, 12) << "the passage should keep most voices busy";

    float peak = 0.0f;
    for (std::size_t i = 0; i < reference.left.size(); ++i)
    {
        peak = std::max ({ peak, std::abs (reference.left[i]), std::abs (reference.right[i]) });
        ASSERT_NEAR (batched.left[i], reference.left[i], tolerance) << "left sample " << i;
        ASSERT_NEAR (batched.right[i], reference.right[i], tolerance) << "right sample " << i;
    }
    // A peak above 0.05 shows the comparison is not between two silent outputs.
    EXPECT_GT (peak, 0.05f);
}

// Sixteen lanes and eight run the same operations lane by lane: the same bits.
TEST_P (BatchedVoices, WideLanesMatchEightLanesBitForBit)
{
    // Without sixteen lanes the widest path is the eight-lane one, so there is nothing to compare.
    if (! wideLanesAvailable())
        GTEST_SKIP() << "no sixteen-lane path in this build or on this CPU";
    const Passage wide = renderPassage (GetParam(), Path::widest);
    const Passage eight = renderPassage (GetParam(), Path::eightLanes);
    // The passage must reach the voice count at which the bank switches to sixteen lanes.
    ASSERT_GE (eight.mostVoices, VoiceBank::defaultWideFromVoices) << "the passage should reach the sixteen-lane path";
    ASSERT_EQ (wide.left.size(), eight.left.size());
    for (std::size_t i = 0; i < eight.left.size(); ++i)
    {
        ASSERT_EQ (std::bit_cast<uint32_t> (wide.left[i]), std::bit_cast<uint32_t> (eight.left[i])) << "left sample " << i;
        ASSERT_EQ (std::bit_cast<uint32_t> (wide.right[i]), std::bit_cast<uint32_t> (eight.right[i])) << "right sample " << i;
    }
}

TEST (VoiceBankLanes, SixteenOnlyForChordsBeyondOneGroupWhereTheCpuHasThem)
{
    VoiceBank bank;
    const int wide = wideLanesAvailable() ? 16 : 8;
    // Up to eight voices use eight lanes. From nine on, the bank uses sixteen if the CPU has them.
    EXPECT_EQ (bank.laneWidthFor (2), 8);
    EXPECT_EQ (bank.laneWidthFor (8), 8);
    EXPECT_EQ (bank.laneWidthFor (9), wide);
    EXPECT_EQ (bank.laneWidthFor (16), wide);
    // Clearing wideLanes forces eight lanes even for sixteen voices.
    bank.wideLanes = false;
    EXPECT_EQ (bank.laneWidthFor (16), 8);
}

// Each row takes its name field as its test name.
INSTANTIATE_TEST_SUITE_P (
    Engine, BatchedVoices,
    ::testing::Values (Case { "ladder_saw_square", 0, 5, 1, 0, 1, 0.0f, true, 0.0f },
                       Case { "lowpass_full_unison_noise", 1, 8, 8, 0, 0, 0.5f, false, 0.0f },
                       Case { "bandpass_triangle_sine_glide", 2, 3, 2, 2, 3, 0.2f, true, 0.05f },
                       Case { "highpass_square_saw", 3, 1, 7, 1, 0, 0.0f, false, 0.0f },
                       Case { "unknown_type_is_silent_filter", 7, 2, 2, 0, 1, 0.3f, true, 0.0f },
                       Case { "silent_sub_and_second_oscillator", 0, 6, 3, 1, 0, 0.1f, false, 0.0f, 0.0f, 0.0f },
                       Case { "fast_sample_and_hold_lfo", 0, 3, 2, 0, 1, 0.0f, true, 0.0f, 0.4f, 0.35f, 4, 150.0f },
                       Case { "noise_and_fast_retriggered_lfo", 0, 2, 2, 0, 1, 0.3f, true, 0.0f, 0.4f, 0.35f, 1, 150.0f },
                       Case { "noise_and_sample_and_hold_lfo", 1, 2, 1, 1, 0, 0.3f, true, 0.0f, 0.4f, 0.35f, 4, 150.0f }),
    [] (const ::testing::TestParamInfo<Case>& row) { return std::string (row.param.name); });
} // namespace
} // namespace nimbra::dsp
