/*
 * Drives the note handler with raw MIDI bytes and inspects the voices, the bend and mod wheel
 * smoothers and the handler's own counters. The fixture owns all the state that handleMidi
 * touches: a voice array seeded per index, engine settings, and the two smoothers. Tests switch
 * voiceMode between poly and mono legato. They cover stealing, retriggering, velocity zero,
 * ignored messages, pitch bend, the mod wheel, legato with its held-key list, the sustain pedal,
 * all-notes-off and glide.
 */
#include "dsp/voices/NoteHandler.h"

#include <gtest/gtest.h>

#include <vector>

namespace nimbra::dsp
{
namespace
{
class NoteHandlerFixture : public ::testing::Test
{
protected:
    NoteHandler notes;
    std::array<Voice, maxVoices> voices {};
    EngineSettings settings;
    Smoother bend, modWheel;

    NoteHandlerFixture()
    {
        // Each voice's random generator is seeded from its own index.
        for (int k = 0; k < maxVoices; ++k)
            voices[static_cast<size_t> (k)].rng = XorShift32::seeded (Voice::initialSeed (k));
    }

    // The bytes travel as a vector, so the length passed always matches what was built.
    void send (std::vector<uint8_t> bytes)
    {
        notes.handleMidi (bytes.data(), static_cast<int> (bytes.size()), voices, settings, bend, modWheel);
    }
    // Channels vary on purpose: every channel plays the same engine.
    void noteOn (int note, int velocity = 100) { send ({ static_cast<uint8_t> (0x90 | (note % 16)), static_cast<uint8_t> (note), static_cast<uint8_t> (velocity) }); }
    // Note-off on channel 3 with release velocity 64.
    void noteOff (int note) { send ({ 0x83, static_cast<uint8_t> (note), 64 }); }
    // Controllers are sent on channel 5.
    void controller (int number, int value) { send ({ 0xB5, static_cast<uint8_t> (number), static_cast<uint8_t> (value) }); }

    // Returns the lowest-numbered active voice playing the note, or -1.
    int voiceWithNote (int note) const
    {
        for (int k = 0; k < maxVoices; ++k)
            if (voices[static_cast<size_t> (k)].active && voices[static_cast<size_t> (k)].note == note)
                return k;
        return -1;
    }

    // Only the settings change; the handler sees the new mode with the next message.
    void useMono()
    {
        settings.voiceMode = static_cast<int32_t> (VoiceMode::MonoLegato);
    }
};

TEST_F (NoteHandlerFixture, SeventeenthNoteStealsTheOldestVoice)
{
    // Sixteen notes fill voices 0 to 15 with start orders 1 to 16.
    for (int n = 0; n < 16; ++n)
        noteOn (60 + n);
    noteOn (60); // re-triggers voice 0, so voice 1 now holds the oldest note
    EXPECT_EQ (voices[0].startOrder, 17u);
    noteOn (90);
    // Note 90 takes voice 1, whose start order of 2 is now the lowest, and note 61 is gone.
    EXPECT_EQ (voiceWithNote (90), 1);
    EXPECT_EQ (voices[1].startOrder, 18u);
    EXPECT_EQ (voiceWithNote (61), -1);
}

TEST_F (NoteHandlerFixture, QuieterReleasingVoiceIsStolenFirst)
{
    for (int n = 0; n < 16; ++n)
        noteOn (40 + n);
    noteOff (43);
    noteOff (47);
    noteOff (50);
    // Three released voices sit at levels 0.3, 0.2 and 0.2. A released voice is taken before any
    // held one, the quietest first.
    voices[3].ampEnv.level = 0.3f;
    voices[7].ampEnv.level = 0.2f;
    voices[10].ampEnv.level = 0.2f; // as quiet as voice 7: the lower number wins
    noteOn (80);
    EXPECT_EQ (voiceWithNote (80), 7);
}

TEST_F (NoteHandlerFixture, ReleasingNoteIsRetriggeredOnItsOwnVoice)
{
    noteOn (60);
    noteOn (64);
    noteOff (60);
    ASSERT_EQ (voices[0].ampEnv.stage, EnvStage::Release);
    voices[0].ampEnv.level = 0.4f;
    noteOn (60);
    EXPECT_EQ (voiceWithNote (60), 0);
    EXPECT_EQ (voices[0].ampEnv.stage, EnvStage::Attack);
    EXPECT_EQ (voices[0].ampEnv.level, 0.4f) << "the attack continues from the current level";
    // The retrigger uses no new voice.
    EXPECT_FALSE (voices[2].active);
}

TEST_F (NoteHandlerFixture, VelocityZeroIsANoteOff)
{
    noteOn (60, 127);
    // Velocity 127 maps to 1.0.
    EXPECT_FLOAT_EQ (voices[0].velocity, 1.0f);
    noteOn (60, 0);
    EXPECT_FALSE (voices[0].gate);
    EXPECT_EQ (voices[0].ampEnv.stage, EnvStage::Release);
    // The velocity-zero note-on is not counted as a new note.
    EXPECT_EQ (notes.noteCounter, 1u);
}

TEST_F (NoteHandlerFixture, ShortAndUnknownMessagesAreIgnored)
{
    const uint8_t truncated[] = { 0x90, 60 };
    // Only two bytes of a three-byte message.
    notes.handleMidi (truncated, 2, voices, settings, bend, modWheel);
    // A null pointer with length 3 must be ignored as well.
    notes.handleMidi (nullptr, 3, voices, settings, bend, modWheel);
    send ({ 0xC0, 5, 0 });   // program change
    send ({ 0xD0, 100, 0 }); // aftertouch
    controller (7, 0);       // volume: not ours
    for (const auto& v : voices)
        EXPECT_FALSE (v.active);
    EXPECT_EQ (notes.noteCounter, 0u);
    // The mod wheel target stays at its initial 0.
    EXPECT_EQ (modWheel.target, 0.0f);
}

struct BendCase
{
    // The 14-bit value is lsb + 128 × msb, and the expected positions fit 2v / 16383 − 1. 0 gives
    // −1, 16383 gives 1, and (0, 64) = 8192 gives 1 / 16383.
    uint8_t lsb, msb;
    float expected;
};

class PitchBend : public NoteHandlerFixture, public ::testing::WithParamInterface<BendCase>
{
};

TEST_P (PitchBend, PositionAndSemitoneTarget)
{
    const auto& c = GetParam();
    settings.bendRangeSemitones = 12.0f;
    // Pitch bend on channel 4.
    send ({ 0xE4, c.lsb, c.msb });
    // Absolute tolerance: the centre value comes from a subtraction near 1.
    EXPECT_NEAR (notes.bendNormalised, c.expected, 1e-7f);
    // The target in semitones is the position times the 12-semitone range.
    EXPECT_NEAR (bend.target, c.expected * 12.0f, 12e-7f);
    EXPECT_NE (notes.bendNormalised, 0.0f) << "the centre is 1/16383, not exactly 0";
}

INSTANTIATE_TEST_SUITE_P (NoteHandler, PitchBend,
                          ::testing::Values (BendCase { 0, 0, -1.0f }, BendCase { 127, 127, 1.0f },
                                             BendCase { 0, 64, 1.0f / 16383.0f }));

TEST_F (NoteHandlerFixture, ModWheelSetsItsTarget)
{
    controller (1, 127);
    EXPECT_EQ (modWheel.target, 1.0f);
    controller (1, 0);
    EXPECT_EQ (modWheel.target, 0.0f);
}

TEST_F (NoteHandlerFixture, MonoLegatoFollowsTheNewestHeldKey)
{
    useMono();
    noteOn (60);
    ASSERT_TRUE (voices[0].active);
    voices[0].ampEnv.stage = EnvStage::Decay; // as after the attack; legato must not restart it

    noteOn (64);
    // The held voice changes note and pitch without a new start order or an envelope restart.
    EXPECT_EQ (voices[0].note, 64);
    EXPECT_EQ (voices[0].pitch, 64.0f) << "no glide: jumps at once";
    EXPECT_EQ (voices[0].ampEnv.stage, EnvStage::Decay);
    EXPECT_EQ (voices[0].startOrder, 1u);

    noteOff (64);
    // Releasing the newest key falls back to the previous held key.
    EXPECT_EQ (voices[0].note, 60);
    EXPECT_EQ (voices[0].pitch, 60.0f);
    EXPECT_TRUE (voices[0].gate);

    noteOff (60);
    EXPECT_FALSE (voices[0].gate);
    EXPECT_EQ (voices[0].ampEnv.stage, EnvStage::Release);
    // Mono legato uses voice 0 only.
    for (int k = 1; k < maxVoices; ++k)
        EXPECT_FALSE (voices[static_cast<size_t> (k)].active) << "voice " << k;
}

TEST_F (NoteHandlerFixture, MonoLegatoGlidesToTheNewKey)
{
    useMono();
    settings.glideSeconds = 0.05f;
    noteOn (60);
    noteOn (64);
    // With glide the pitch stays at 60, and only the target moves.
    EXPECT_EQ (voices[0].pitch, 60.0f);
    EXPECT_EQ (voices[0].targetPitch, 64.0f);
    noteOff (64);
    EXPECT_EQ (voices[0].targetPitch, 60.0f);
    // lastNote follows the key being played, back to 60.
    EXPECT_EQ (notes.lastNote, 60.0f);
}

TEST_F (NoteHandlerFixture, MonoKeyBeyondSixteenHeldPlaysUnlisted)
{
    useMono();
    for (int n = 0; n < 16; ++n)
        noteOn (40 + n);
    noteOn (70);
    EXPECT_EQ (voices[0].note, 70);
    // The list holds 16 keys; the seventeenth plays but is not added.
    EXPECT_EQ (notes.heldCount, 16);
    noteOff (70);
    EXPECT_EQ (voices[0].note, 55) << "back to the newest listed key";
    EXPECT_TRUE (voices[0].gate);
}

TEST_F (NoteHandlerFixture, MonoAfterPolyReleasesTheOtherVoices)
{
    noteOn (60);
    noteOn (64);
    noteOn (67);
    // Three poly voices are sounding when the mode changes.
    useMono();
    noteOn (72);
    EXPECT_EQ (voices[0].note, 72);
    EXPECT_TRUE (voices[0].gate);
    // The first mono note takes voice 0 and closes the gates of the other voices.
    EXPECT_FALSE (voices[1].gate);
    EXPECT_FALSE (voices[2].gate);
}

TEST_F (NoteHandlerFixture, PedalLatchesReleasedKeysUntilLifted)
{
    // The pedal goes down (controller 64 at 127) before the notes.
    controller (64, 127);
    noteOn (60);
    noteOn (62);
    noteOff (60);
    noteOff (62);
    // Released keys keep their gate and are marked sustained.
    EXPECT_TRUE (voices[0].gate && voices[0].sustained);
    EXPECT_TRUE (voices[1].gate && voices[1].sustained);

    noteOn (60); // struck again: same voice, no longer latched
    EXPECT_EQ (voiceWithNote (60), 0);
    EXPECT_FALSE (voices[0].sustained);

    // Lifting the pedal releases only latched voices whose keys are up.
    controller (64, 0);
    EXPECT_TRUE (voices[0].gate) << "its key is still down";
    EXPECT_FALSE (voices[1].gate);
    EXPECT_EQ (voices[1].ampEnv.stage, EnvStage::Release);
}

class AllNotesOff : public NoteHandlerFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P (AllNotesOff, ReleasesEverythingAndLetsItRingOut)
{
    // Keys 50 and 52 share voice 0 in mono. Then, in poly with the pedal down, note 60 is struck
    // and released so it is latched. Held keys, the pedal and a latched voice are all present at
    // once.
    useMono();
    noteOn (50);
    noteOn (52);
    settings.voiceMode = static_cast<int32_t> (VoiceMode::Poly);
    controller (64, 127);
    noteOn (60);
    noteOff (60);
    voices[0].ampEnv.level = 0.7f;

    controller (GetParam(), 0);
    // Both controllers lift the pedal and empty the held-key list.
    EXPECT_FALSE (notes.sustainPedal);
    EXPECT_EQ (notes.heldCount, 0);
    for (const auto& v : voices)
    {
        if (! v.active)
            continue;
        EXPECT_FALSE (v.gate);
        EXPECT_FALSE (v.sustained);
        EXPECT_EQ (v.ampEnv.stage, EnvStage::Release);
    }
    EXPECT_TRUE (voices[0].active) << "nothing is cut";
    // The level is unchanged, so voices enter release rather than being silenced.
    EXPECT_EQ (voices[0].ampEnv.level, 0.7f);
}

// Controllers 120 and 123 are expected to act alike.
INSTANTIATE_TEST_SUITE_P (NoteHandler, AllNotesOff, ::testing::Values (120, 123));

TEST_F (NoteHandlerFixture, GlideStartsEveryNewVoiceFromTheLastNote)
{
    settings.glideSeconds = 0.2f;
    noteOn (48);
    EXPECT_EQ (voices[0].pitch, 48.0f) << "nothing played before: starts on its own note";
    noteOn (55);
    // The second voice starts from the last note, 48, and glides to 55.
    EXPECT_EQ (voices[1].pitch, 48.0f);
    EXPECT_EQ (voices[1].targetPitch, 55.0f);

    // reset clears the last note, so the next voice starts on its own pitch.
    notes.reset();
    noteOn (60);
    EXPECT_EQ (voices[2].pitch, 60.0f) << "reset forgets the last note";
}
} // namespace
} // namespace nimbra::dsp
