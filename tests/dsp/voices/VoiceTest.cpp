/*
 * Tests drive a single Voice through start, render and release at 96 kHz, then check its state
 * fields (pitch, oscillator phases and increments, envelope, filter state, random generator) and
 * its stereo output. The fixture owns the settings, a voice seeded from Voice::initialSeed (0),
 * and left and right buffers that each hold one chunk. renderChunk clears both buffers before
 * every render, so peak and silence checks see only the most recent chunk. Two parameterised
 * suites cover pitch offsets and velocity scaling, and separate tests cover glide, release, silent
 * sources and retriggering.
 */
#include "dsp/voices/Voice.h"
#include "tests/dsp/SteadyControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace nimbra::dsp
{
namespace
{
// The timing expectations below follow from this rate: 9600 samples are 100 ms and 192 samples are
// 2 ms.
constexpr float voiceRate = 96000.0f; // a 48 kHz host

// Equal-tempered note to frequency, with note 69 at 440 Hz. For example, note 72 gives
// 440·2^(3/12) ≈ 523.25 Hz.
float hzForNote (float note)
{
    return 440.0f * std::exp2 ((note - 69.0f) / 12.0f);
}

class VoiceFixture : public ::testing::Test
{
protected:
    // Each test changes these settings before calling start, and render reads them again on every
    // chunk.
    EngineSettings settings;
    Voice voice;
    float left[maxChunkVoiceSamples] {};
    float right[maxChunkVoiceSamples] {};

    // Every fixture starts from the same seed, so the random phase draws repeat from run to run.
    VoiceFixture() { voice.rng = XorShift32::seeded (Voice::initialSeed (0)); }

    // Both buffers are zeroed before rendering so that afterwards they hold only this chunk. With
    // n smaller than a chunk, the samples past n stay exactly zero.
    void renderChunk (const ChunkControls& controls, int n = maxChunkVoiceSamples)
    {
        std::fill (std::begin (left), std::end (left), 0.0f);
        std::fill (std::begin (right), std::end (right), 0.0f);
        voice.render (settings, controls, left, right, n, voiceRate);
    }

    // Renders whole chunks with steady controls until at least `samples` samples are done, so a
    // count that is not a multiple of the chunk size rounds up. Only the last chunk is left in the
    // buffers.
    void renderSamples (int samples)
    {
        const auto controls = testing::steadyControls (settings);
        for (int done = 0; done < samples; done += maxChunkVoiceSamples)
            renderChunk (controls);
    }

    // Largest absolute sample over both channels of the last full chunk.
    float peak() const
    {
        float p = 0.0f;
        for (int i = 0; i < maxChunkVoiceSamples; ++i)
            p = std::max ({ p, std::abs (left[i]), std::abs (right[i]) });
        return p;
    }
};

// The third argument of start is the pitch the glide begins from, as the 12-semitone distance in
// the next test shows. With a glide time of 1 ms or less, the very first 4-sample render must
// already sit exactly on note 72.
TEST_F (VoiceFixture, NoGlideJumpsAtTheFirstControlStep)
{
    settings.glideSeconds = 0.001f; // up to 1 ms counts as no glide
    voice.start (72, 1.0f, 60.0f, 1, settings);
    renderChunk (testing::steadyControls (settings), 4);
    EXPECT_EQ (voice.pitch, 72.0f);
}

// The glide is exponential. After one glide time, 12·e^-4 ≈ 0.22 semitones remain, so the pitch is
// about 71.78. The tolerance absorbs the error from stepping once per chunk.
TEST_F (VoiceFixture, GlideCoversAllButEToTheMinusFourInTheGlideTime)
{
    settings.glideSeconds = 0.1f;
    voice.start (72, 1.0f, 60.0f, 1, settings);
    renderSamples (9600); // 100 ms, 150 chunks
    EXPECT_NEAR (voice.pitch, 72.0f - 12.0f * std::exp (-4.0f), 2e-3f);
}

// One row per pitch source. expectedOffset is the combined shift that the bend, the vibrato and
// the oscillator 1 tuning should produce.
struct PitchCase
{
    const char* name;
    float bend;      // semitones
    float modWheel;  // 0..1
    float lfo;       // engine LFO value
    int octave;      // osc 1
    int semitone;
    float fine;
    float expectedOffset; // semitones above the note
};

class VoicePitch : public VoiceFixture, public ::testing::WithParamInterface<PitchCase>
{
};

TEST_P (VoicePitch, PlayedPitchSetsOscillatorAndSub)
{
    const auto& c = GetParam();
    settings.lfoRetrigger = false; // listen to the engine LFO in the controls
    // Only octave, semitone and fine vary between rows. The other oscillator fields stay the same
    // for every case.
    settings.osc1 = { 0, c.octave, c.semitone, c.fine, 0.8f, 0.5f, 1, 0.0f, 0.0f };
    voice.start (60, 1.0f, 60.0f, 1, settings);
    // The sub phase is taken before rendering, so the difference is its advance over the 4
    // samples. That advance is far below one cycle, so no wrap can hide it.
    const float subBefore = voice.sub.phase;
    renderChunk (testing::steadyControls (settings, c.bend, c.modWheel, c.lfo), 4);

    // For the Plain row this is note 60 ≈ 261.63 Hz. The oscillator increment is about 0.002725
    // per sample, and the sub, at half that frequency, advances 4·130.81/96000 ≈ 0.00545.
    const float expectedHz = hzForNote (60.0f + c.expectedOffset);
    EXPECT_NEAR (voice.osc1.increment[0], expectedHz / voiceRate, 1e-5f * expectedHz / voiceRate);
    // The sub runs an octave below oscillator 1, transposition included.
    EXPECT_NEAR (voice.sub.phase - subBefore, 4.0f * 0.5f * expectedHz / voiceRate, 1e-5f);
}

// The name lambda turns each row into a readable test name. With the mod wheel at 1, an LFO value
// of +1 or -1 shifts the pitch by half a semitone; octave +1 with semitone -12 cancels out; fine
// 100 is one semitone.
INSTANTIATE_TEST_SUITE_P (
    Voice, VoicePitch,
    ::testing::Values (PitchCase { "Plain", 0.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f },
                       PitchCase { "FullBendUp", 2.0f, 0.0f, 0.0f, 0, 0, 0.0f, 2.0f },
                       PitchCase { "ModWheelVibratoTop", 0.0f, 1.0f, 1.0f, 0, 0, 0.0f, 0.5f },
                       PitchCase { "ModWheelVibratoBottom", 0.0f, 1.0f, -1.0f, 0, 0, 0.0f, -0.5f },
                       PitchCase { "OctaveAndSemitoneCancel", 0.0f, 0.0f, 0.0f, 1, -12, 0.0f, 0.0f },
                       PitchCase { "FineHundredCentsIsASemitone", 0.0f, 0.0f, 0.0f, 0, 0, 100.0f, 1.0f },
                       PitchCase { "OctaveDown", 0.0f, 0.0f, 0.0f, -1, 0, 0.0f, -12.0f }),
    [] (const auto& row) { return std::string (row.param.name); });

// All three rows fit a gain of 1 − s + s·v, where s is velocityToAmp and v is velocity. For
// example, s = 0.5 and v = 0 give 0.5.
struct VelocityCase
{
    float velocityToAmp;
    float velocity;
    float expectedRatio; // loudness relative to velocity 1
};

class VoiceVelocity : public VoiceFixture, public ::testing::WithParamInterface<VelocityCase>
{
};

TEST_P (VoiceVelocity, ScalesAmplitude)
{
    const auto& c = GetParam();
    settings.velocityToAmp = c.velocityToAmp;
    settings.velocityToCutoffSemitones = 0.0f; // the filter must not hear the velocity
    const auto controls = testing::steadyControls (settings);

    // The voice is copied before either start, so both voices share the seed and state. Their
    // random phases then match, and the outputs can differ only by the velocity gain, which the
    // loop checks sample by sample.
    Voice loud = voice;
    loud.start (60, 1.0f, 60.0f, 1, settings);
    voice.start (60, c.velocity, 60.0f, 1, settings);
    float loudLeft[maxChunkVoiceSamples] {}, loudRight[maxChunkVoiceSamples] {};
    loud.render (settings, controls, loudLeft, loudRight, maxChunkVoiceSamples, voiceRate);
    renderChunk (controls);
    for (int i = 0; i < maxChunkVoiceSamples; ++i)
        ASSERT_NEAR (left[i], loudLeft[i] * c.expectedRatio, 1e-7f) << "sample " << i;
    // Guards against the comparison passing trivially on two silent outputs.
    EXPECT_GT (peak(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Voice, VoiceVelocity,
                          ::testing::Values (VelocityCase { 1.0f, 0.5f, 0.5f }, VelocityCase { 0.0f, 0.2f, 1.0f },
                                             VelocityCase { 0.5f, 0.0f, 0.5f }));

TEST_F (VoiceFixture, EndsInsideAChunkAndIsSilentAfterwards)
{
    settings.ampReleaseSeconds = 0.0f; // shortest release: 2 ms, 192 samples at 96 kHz
    voice.start (60, 1.0f, 60.0f, 1, settings);
    // Twenty sustained chunks take the envelope well past its attack before the release begins.
    renderSamples (maxChunkVoiceSamples * 20);
    voice.release();

    // Chunks of 60 samples, so the end cannot fall on a chunk boundary by luck.
    const auto controls = testing::steadyControls (settings);
    int chunks = 0;
    // The 100-chunk cap makes a voice that never ends fail the test instead of hanging it.
    while (voice.active && chunks < 100)
    {
        renderChunk (controls, 60);
        ++chunks;
    }
    ASSERT_FALSE (voice.active);
    EXPECT_FALSE (voice.gate);
    EXPECT_FALSE (voice.sustained);
    // A 192-sample release at 60 samples per chunk ends during the fourth chunk, since 192/60 =
    // 3.2.
    EXPECT_LE (chunks, 4);

    // The highest nonzero index in the final 60-sample chunk must fall between 0 and 58 inclusive.
    int lastSounding = -1;
    for (int i = 0; i < 60; ++i)
        if (left[i] != 0.0f || right[i] != 0.0f)
            lastSounding = i;
    EXPECT_GE (lastSounding, 0) << "the final chunk starts while the release still sounds";
    EXPECT_LT (lastSounding, 59) << "the release ended inside the chunk, the rest is exact silence";
}

TEST_F (VoiceFixture, SilentSourcesStandStillWhileTheSubRuns)
{
    settings.osc1.level = 0.0f;
    settings.osc2.level = 0.0f;
    settings.noise = 0.0f;
    settings.sub = 1.0f;
    voice.start (60, 1.0f, 60.0f, 1, settings);
    // The phases are copied as whole arrays, so the equality checks below compare every unison
    // copy.
    const auto phases1 = voice.osc1.phase;
    const auto phases2 = voice.osc2.phase;
    const auto rngBefore = voice.rng.state;
    renderSamples (maxChunkVoiceSamples * 4);
    EXPECT_EQ (voice.osc1.phase, phases1);
    EXPECT_EQ (voice.osc2.phase, phases2);
    EXPECT_EQ (voice.rng.state, rngBefore) << "skipped noise draws nothing";
    EXPECT_GT (peak(), 0.01f) << "the sub alone is heard";

    // Raising the level during the note must restart oscillator 1 without a new start call.
    settings.osc1.level = 0.5f;
    renderSamples (maxChunkVoiceSamples);
    EXPECT_NE (voice.osc1.phase, phases1) << "oscillator 1 resumes once its level rises";
}

TEST_F (VoiceFixture, StartOnIdleVoiceResetsButRetriggerKeepsEverything)
{
    settings.osc1.unison = 1;
    settings.osc2.unison = 3;
    voice.start (60, 1.0f, 60.0f, 1, settings);
    // With a unison of 1, every one of the maxUnison phase slots starts at 0, not only the first.
    for (int k = 0; k < maxUnison; ++k)
        EXPECT_EQ (voice.osc1.phase[k], 0.0f) << "single copy starts at phase 0";
    // Oscillator 2 uses three unison copies, so its start phases come from the random generator.
    const auto firstRandom = voice.osc2.phase;

    renderSamples (maxChunkVoiceSamples * 3);
    voice.release();
    renderSamples (maxChunkVoiceSamples);
    ASSERT_TRUE (voice.active);
    // A copy of the voice while it is releasing but still active, kept for comparison after the
    // retrigger.
    const Voice sounding = voice;
    // Starting an active voice again keeps its oscillator phases, filter state and envelope level,
    // and sends the envelope back to Attack.
    voice.start (60, 1.0f, 60.0f, 2, settings);
    EXPECT_EQ (voice.osc1.phase, sounding.osc1.phase);
    EXPECT_EQ (voice.osc2.phase, sounding.osc2.phase);
    EXPECT_EQ (voice.filterLeft.s4, sounding.filterLeft.s4);
    EXPECT_EQ (voice.ampEnv.level, sounding.ampEnv.level);
    EXPECT_EQ (voice.ampEnv.stage, EnvStage::Attack);

    // Marking the voice inactive makes the next start a fresh one. The generator has moved on
    // since the first start, so the new phases differ, and the envelope and filter reset to zero.
    voice.active = false;
    voice.start (60, 1.0f, 60.0f, 3, settings);
    EXPECT_NE (voice.osc2.phase, firstRandom) << "every new note draws new phases";
    EXPECT_EQ (voice.ampEnv.level, 0.0f);
    EXPECT_EQ (voice.filterLeft.s4, 0.0f);
}
} // namespace
} // namespace nimbra::dsp
