/*
 * Drives the synth engine through its block and chunk entry points, feeding raw three-byte MIDI
 * messages and checking rendered stereo audio, smoother states and probe views of voices, LFO and
 * note state. Most tests create an engine for a 48 kHz host, often settle it with applySnapshot
 * followed by reset so smoothed values start at their targets, then render blocks with renderBlock
 * and inspect the accumulated output. Several cases compare two renderings sample for sample or
 * bit for bit, so any change to event timing, chunking, silence skipping or seeding shows up as an
 * exact mismatch rather than a tolerance failure.
 */
#include "dsp/SynthEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace nimbra::dsp
{
namespace
{
// Host rate for every test here; the engine runs its voices at twice this rate, as the create test
// checks.
constexpr float rate = 48000.0f;

struct Audio
{
    // Both channels grow together, block after block, so right is always as long as left.
    std::vector<float> left, right;

    // Largest absolute sample over both channels; an empty Audio gives 0.
    float peak() const
    {
        float p = 0.0f;
        for (std::size_t i = 0; i < left.size(); ++i)
            p = std::max ({ p, std::abs (left[i]), std::abs (right[i]) });
        return p;
    }
};

struct Message
{
    // Sample offset of the event inside its block; the tests also place it before and beyond the
    // block.
    int position;
    std::array<uint8_t, 3> bytes;
};

// Status 0x90 is note-on on the first MIDI channel; 0x80 below is note-off, sent with velocity 0.
Message noteOn (int position, uint8_t note, uint8_t velocity = 100) { return { position, { 0x90, note, velocity } }; }
Message noteOff (int position, uint8_t note) { return { position, { 0x80, note, 0 } }; }

// Renders one block and appends it to out.
void renderBlock (SynthEngine& engine, const EngineSettings& settings, int n, const std::vector<Message>& messages, Audio& out)
{
    // Each event points into the bytes of its Message, so messages must stay alive until
    // processBlock returns, which the reference parameter guarantees.
    std::vector<MidiEvent> events;
    for (const auto& m : messages)
        events.push_back ({ m.position, m.bytes.data(), 3 });
    // A negative n gives empty buffers instead of a huge size_t length.
    std::vector<float> left (static_cast<std::size_t> (std::max (n, 0))), right (left.size());
    // Settings go in with every block, so a block of length 0 only applies settings and delivers
    // events.
    engine.processBlock (settings, left.data(), right.data(), n, events);
    out.left.insert (out.left.end(), left.begin(), left.end());
    out.right.insert (out.right.end(), right.begin(), right.end());
}

// With the three effect mixes at 0, only the voices reach the output.
EngineSettings dryVoices()
{
    EngineSettings s;
    s.chorusMix = 0.0f;
    s.delayMix = 0.0f;
    s.reverbMix = 0.0f;
    return s;
}

// A prepared engine whose smoothed values already sit at the settings.
std::unique_ptr<SynthEngine> settledEngine (const EngineSettings& settings)
{
    auto engine = SynthEngine::create (rate);
    // The snapshot must come first: reset snaps every smoother's current value to its target, so
    // the targets have to be set already.
    engine->applySnapshot (settings);
    engine->reset();
    return engine;
}

// ASSERT_EQ stops at the first differing sample; actual must hold at least actualOffset + count
// samples.
void expectSameSamples (const std::vector<float>& actual, std::size_t actualOffset, const std::vector<float>& expected,
                        std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        ASSERT_EQ (actual[actualOffset + k], expected[k]) << "sample " << k << " after the note";
}

TEST (SynthEngine, CreateRefusesUnusableRates)
{
    // Zero, negative, NaN and infinite rates are refused, and so are rates as low as 100 Hz or as
    // high as 1e9.
    for (double bad : { 0.0, -48000.0, 100.0, 1.0e9, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity() })
        EXPECT_EQ (SynthEngine::create (bad), nullptr) << bad;
    for (double good : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto engine = SynthEngine::create (good);
        ASSERT_NE (engine, nullptr) << good;
        // The voices run at twice the host rate, e.g. 96000 Hz for a 48000 Hz host.
        EXPECT_EQ (engine->probe().voiceRate, 2.0f * static_cast<float> (good));
    }
}

TEST (SynthEngine, BlockSoundsTheSameInChunksOfAnyLength)
{
    // Gliding reverb size and a moving filter envelope would make chunk boundaries
    // audible if they moved anything.
    EngineSettings settings;
    settings.reverbSize = 2.0f;
    settings.reverbMix = 1.0f;
    // Three engines get the same notes; one renders 100 samples per processBlock, the others split
    // the same 100 samples into chunks of 32, 32, 32, 4 and of 25 each.
    auto byBlock = SynthEngine::create (rate), byChunks = SynthEngine::create (rate), byOtherChunks = SynthEngine::create (rate);
    Audio ignored;
    for (auto* engine : { byBlock.get(), byChunks.get(), byOtherChunks.get() })
        renderBlock (*engine, settings, 0, { noteOn (0, 57), noteOn (0, 64) }, ignored);

    Audio block, chunks, otherChunks;
    for (int repeat = 0; repeat < 40; ++repeat)
    {
        renderBlock (*byBlock, settings, 100, {}, block);

        const auto renderIn = [&settings] (SynthEngine& engine, std::initializer_list<int> sizes, Audio& out)
        {
            // renderChunk takes no settings, so the snapshot is applied once before each group of
            // chunks, as processBlock does per block.
            engine.applySnapshot (settings);
            for (int size : sizes)
            {
                std::vector<float> l (static_cast<std::size_t> (size)), r (l.size());
                engine.renderChunk (l.data(), r.data(), size);
                out.left.insert (out.left.end(), l.begin(), l.end());
                out.right.insert (out.right.end(), r.begin(), r.end());
            }
        };
        renderIn (*byChunks, { 32, 32, 32, 4 }, chunks);
        renderIn (*byOtherChunks, { 25, 25, 25, 25 }, otherChunks);
    }
    // Exact equality: chunk boundaries may not change a single sample over the 4000 samples
    // rendered.
    EXPECT_EQ (block.left, chunks.left);
    EXPECT_EQ (block.right, chunks.right);
    EXPECT_EQ (block.left, otherChunks.left);
    EXPECT_EQ (block.right, otherChunks.right);
}

TEST (SynthEngine, NoteOnSoundsFromItsSample)
{
    const auto settings = dryVoices();
    // The reference note starts at sample 0 of a settled engine; every case below must reproduce
    // its samples from its heardAt onward.
    auto atZero = settledEngine (settings);
    Audio reference;
    renderBlock (*atZero, settings, 64, { noteOn (0, 60) }, reference);
    renderBlock (*atZero, settings, 64, {}, reference);
    ASSERT_GT (reference.peak(), 0.01f);

    struct Case
    {
        const char* name;
        int firstBlock;   // samples in the block carrying the note-on
        int position;     // the event's position in it
        std::size_t heardAt;
    };
    // A position before the block is heard from its first sample, one beyond it from the start of
    // the next block, and a note-on in an empty block from the next block's first sample.
    const Case cases[] = {
        { "inside the block", 64, 10, 10 },
        { "before the block", 64, -5, 0 },
        { "beyond the block", 64, 1000, 64 },
        { "in an empty block", 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto engine = settledEngine (settings);
        Audio out;
        renderBlock (*engine, settings, c.firstBlock, { noteOn (c.position, 60) }, out);
        renderBlock (*engine, settings, 64, {}, out);
        renderBlock (*engine, settings, 64, {}, out);
        // A settled dry engine without notes renders exact zeros, so anything before the note's
        // start must be 0.
        for (std::size_t k = 0; k < c.heardAt; ++k)
            ASSERT_EQ (out.left[k], 0.0f) << "sample " << k;
        // 118 samples fit in every case: the latest start, 64, still leaves 128 rendered samples
        // after it, and the reference holds 128.
        expectSameSamples (out.left, c.heardAt, reference.left, 118);
        expectSameSamples (out.right, c.heardAt, reference.right, 118);
    }
}

TEST (SynthEngine, LoudChordAtPlusTwelveDecibelsStaysWithinOne)
{
    EngineSettings settings;
    // Everything at its loudest: +12 dB master, full effect mixes, delay feedback 0.95, eight
    // unison copies per oscillator, full sub and noise.
    settings.masterDb = 12.0f;
    settings.chorusMix = 1.0f;
    settings.delayMix = 1.0f;
    settings.delayFeedback = 0.95f;
    settings.reverbMix = 1.0f;
    settings.osc1.unison = 8;
    settings.osc2.unison = 8;
    settings.sub = 1.0f;
    settings.noise = 1.0f;
    auto engine = settledEngine (settings);

    std::vector<Message> chord;
    // Sixteen notes, 36 to 81 in steps of three, all at velocity 127.
    for (uint8_t note = 36; note < 36 + 16 * 3; note += 3)
        chord.push_back (noteOn (0, note, 127));
    Audio out;
    renderBlock (*engine, settings, 512, chord, out);
    // 181 blocks of 512 samples, about 1.93 s, give the delay and reverb time to build up.
    for (int block = 0; block < 180; ++block)
        renderBlock (*engine, settings, 512, {}, out);

    EXPECT_LE (out.peak(), 1.0f);
    // A peak this close to 1 shows the output really was driven into the limit.
    EXPECT_GT (out.peak(), 0.95f); // the clipper really was at work
}

// Each setting (or controller) reaches its own smoother, which glides to the converted
// target with the time constant of its table row.
TEST (SynthEngine, EachSmoothedValueGlidesToItsTargetWithItsTimeConstant)
{
    // Status 0xE0 with both data bytes at 0x7F is the highest 14-bit pitch bend; the expected
    // target of 2 semitones is the full bend at the default range.
    const auto pitchBendUp = [] (SynthEngine& engine) { engine.handleMidi ({ 0, std::array<uint8_t, 3> { 0xE0, 0x7F, 0x7F }.data(), 3 }); };
    const auto modWheelUp = [] (SynthEngine& engine) { engine.handleMidi ({ 0, std::array<uint8_t, 3> { 0xB0, 1, 127 }.data(), 3 }); };
    struct Case
    {
        // Which smoother to inspect; seconds is its time constant and target the converted value
        // after the change.
        SynthEngine::Smoothed index;
        float seconds;
        void (*change) (EngineSettings&);
        float target;                          // in engine units
        void (*controller) (SynthEngine&) = nullptr;
    };
    // Expected targets follow the conversions: 880 Hz is note 81, 20 dB a gain of 10, -20 dB a
    // gain of 0.1, and 1000 ms is 48000 samples at the host rate.
    const Case cases[] = {
        { SynthEngine::CutoffNote, 0.008f, [] (EngineSettings& s) { s.cutoffHz = 880.0f; }, 81.0f },
        { SynthEngine::Resonance, 0.008f, [] (EngineSettings& s) { s.resonance = 1.0f; }, 1.0f },
        { SynthEngine::DriveGain, 0.008f, [] (EngineSettings& s) { s.driveDb = 20.0f; }, 10.0f },
        { SynthEngine::Osc1Level, 0.008f, [] (EngineSettings& s) { s.osc1.level = 0.0f; }, 0.0f },
        { SynthEngine::Osc2Level, 0.008f, [] (EngineSettings& s) { s.osc2.level = 1.0f; }, 1.0f },
        { SynthEngine::SubLevel, 0.008f, [] (EngineSettings& s) { s.sub = 1.0f; }, 1.0f },
        { SynthEngine::NoiseLevel, 0.008f, [] (EngineSettings& s) { s.noise = 1.0f; }, 1.0f },
        { SynthEngine::Osc1Width, 0.008f, [] (EngineSettings& s) { s.osc1.pulseWidth = 0.95f; }, 0.95f },
        { SynthEngine::Osc2Width, 0.008f, [] (EngineSettings& s) { s.osc2.pulseWidth = 0.05f; }, 0.05f },
        { SynthEngine::BendSemitones, 0.008f, [] (EngineSettings&) {}, 2.0f, pitchBendUp },
        { SynthEngine::ModWheel, 0.008f, [] (EngineSettings&) {}, 1.0f, modWheelUp },
        { SynthEngine::MasterGain, 0.015f, [] (EngineSettings& s) { s.masterDb = -20.0f; }, 0.1f },
        { SynthEngine::ChorusMix, 0.015f, [] (EngineSettings& s) { s.chorusMix = 1.0f; }, 1.0f },
        { SynthEngine::DelayMix, 0.015f, [] (EngineSettings& s) { s.delayMix = 1.0f; }, 1.0f },
        { SynthEngine::DelayTimeSamples, 0.12f, [] (EngineSettings& s) { s.delayMs = 1000.0f; }, rate },
        { SynthEngine::ReverbMix, 0.015f, [] (EngineSettings& s) { s.reverbMix = 1.0f; }, 1.0f },
        { SynthEngine::ReverbSize, 0.2f, [] (EngineSettings& s) { s.reverbSize = 2.0f; }, 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "smoothed value " << c.index);
        auto engine = SynthEngine::create (rate);
        // The checks below read this smoother again after each render, expecting it to show the
        // engine's current state.
        const Smoother& smoother = engine->probe().smoothers[static_cast<std::size_t> (c.index)];
        const float start = smoother.current;
        EngineSettings settings;
        c.change (settings);
        if (c.controller != nullptr)
            c.controller (*engine);
        Audio out;
        // A block of length 0 sets the new targets without advancing any smoother.
        renderBlock (*engine, settings, 0, {}, out);
        // The tolerance is relative for large targets such as 48000 samples and absolute below 1.
        EXPECT_NEAR (smoother.target, c.target, 1e-5f * std::max (1.0f, c.target));
        EXPECT_EQ (smoother.current, start) << "nothing rendered yet";

        // One time constant in host samples, e.g. 0.008 s × 48000 = 384.
        renderBlock (*engine, settings, static_cast<int> (std::lround (c.seconds * rate)), {}, out);
        // After one time constant a one-pole glide has covered 1 − e^-1, about 63.2 %, of the way
        // from start to target.
        EXPECT_NEAR ((smoother.current - start) / (smoother.target - start), 1.0f - std::exp (-1.0f), 0.005f);
    }
}

// With a voice sounding the chunk's LFO array holds the engine LFO's values; with none
// only the LFO itself moves on, exactly as far.
TEST (SynthEngine, ChunkLfoArrayFollowsTheEngineLfoForEveryWave)
{
    for (const bool noteHeld : { true, false })
        for (const auto wave : { LfoWave::Sine, LfoWave::Triangle, LfoWave::Saw, LfoWave::Square, LfoWave::SampleHold })
        {
            auto engine = SynthEngine::create (rate);
            EngineSettings settings;
            settings.lfoWave = static_cast<int32_t> (wave);
            // At 700 Hz and a 96 kHz voice rate one cycle spans about 137 LFO steps, so a 64-step
            // chunk of 32 host samples crosses wraps and sample-and-hold changes within a few
            // chunks.
            settings.lfoRateHz = 700.0f; // several cycles per chunk, so the wraps and held levels show
            settings.lfoRetrigger = false; // the voices read the engine's LFO
            engine->applySnapshot (settings);
            if (noteHeld)
            {
                const uint8_t on[3] { 0x90, 60, 100 };
                engine->handleMidi ({ 0, on, 3 });
            }
            // A copy of the engine LFO before anything renders, configured like the engine's, so
            // it steps through the same values.
            EngineLfo expected = engine->probe().lfo;
            // The LFO runs at the voice rate, twice the host rate.
            expected.configure (settings.lfoWave, settings.lfoRateHz, 2.0f * rate);
            std::vector<float> l (32), r (32);
            for (int chunk = 0; chunk < 6; ++chunk)
            {
                // Chunks alternate between 32 and 5 host samples, so the check covers both full
                // and short chunks.
                const int n = chunk % 2 == 0 ? 32 : 5;
                engine->renderChunk (l.data(), r.data(), n);
                // A chunk of n host samples holds 2n voice-rate samples, so the expected LFO
                // advances 2n steps per chunk.
                for (int j = 0; j < 2 * n; ++j)
                {
                    const float value = expected.process();
                    if (noteHeld)
                    {
                        // Values are compared only with a note held; without one, just the final
                        // phase and held level are checked below.
                        ASSERT_EQ (engine->probe().controls[ChunkControls::EngineLfo][j], value)
                            << "wave " << settings.lfoWave << ", chunk " << chunk << ", sample " << j;
                    }
                }
            }
            // The engine's LFO must have advanced exactly as far as the copy, whether or not a
            // voice was sounding.
            EXPECT_EQ (engine->probe().lfo.phase, expected.phase) << "note held " << noteHeld;
            EXPECT_EQ (engine->probe().lfo.held, expected.held) << "note held " << noteHeld;
        }
}

// Where every stage holds only +0 the engine skips its work; the bits must be those of
// working through the silence: while the tails die away, through the silence (with the
// delay time moved onto older parts of its lines and the chorus turned on), and when a
// note starts again on lines whose write positions stood still.
TEST (SynthEngine, SkippedSilenceGivesTheBitsOfSilenceWorkedThrough)
{
    EngineSettings s;
    s.chorusMix = 0.0f;
    s.delayMix = 0.4f;
    s.delayMs = 100.0f;
    s.delayFeedback = 0.2f;
    s.reverbMix = 0.4f;
    s.reverbDecaySeconds = 0.3f; // tails that reach +0 within a few seconds
    const auto render = [&s] (bool skipping, std::vector<bool>* silentAfterBlock)
    {
        // One run skips silent stages and the other works through them; both start settled at the
        // same settings.
        auto engine = settledEngine (s);
        engine->setSilenceSkippingForTests (skipping);
        Audio out;
        constexpr int block = 256;
        // 24 s at 48 kHz in blocks of 256 gives 4500 blocks.
        constexpr int blocks = static_cast<int> (24.0f * rate) / block;
        for (int b = 0; b < blocks; ++b)
        {
            EngineSettings t = s;
            // From the halfway block on, the delay time moves to 1800 ms and the chorus turns on
            // while everything is silent.
            if (b >= blocks / 2)
            {
                t.delayMs = 1800.0f;
                t.chorusMix = 0.5f;
            }
            std::vector<Message> messages;
            // Note 60 starts at block 0 and stops at block 30; note 67 starts 40 blocks before the
            // end and stops 20 before it, sample offsets 17 and 3.
            if (b == 0 || b == blocks - 40)
                messages.push_back (noteOn (17, b == 0 ? 60 : 67));
            if (b == 30 || b == blocks - 20)
                messages.push_back (noteOff (3, b == 30 ? 60 : 67));
            renderBlock (*engine, t, block, messages, out);
            // Only the skipping run records silence, since that run must show that silent
            // stretches really occurred.
            if (silentAfterBlock != nullptr)
                silentAfterBlock->push_back (engine->silent());
        }
        return out;
    };
    std::vector<bool> silent;
    const Audio skipped = render (true, &silent);
    const Audio workedThrough = render (false, nullptr);

    ASSERT_GT (workedThrough.peak(), 0.05f);
    const auto silentBlocks = std::count (silent.begin(), silent.end(), true);
    // More than a quarter of the 4500 blocks must end with the engine silent, or skipping was
    // hardly exercised.
    EXPECT_GT (silentBlocks, static_cast<long> (silent.size() / 4)) << "the tails should die away to +0";
    EXPECT_FALSE (silent.back()) << "the last note still sounds";
    ASSERT_EQ (skipped.left.size(), workedThrough.left.size());
    for (std::size_t i = 0; i < skipped.left.size(); ++i)
    {
        // Comparing bit patterns tells +0 from -0, which float equality would not.
        ASSERT_EQ (std::bit_cast<uint32_t> (skipped.left[i]), std::bit_cast<uint32_t> (workedThrough.left[i])) << "left sample " << i;
        ASSERT_EQ (std::bit_cast<uint32_t> (skipped.right[i]), std::bit_cast<uint32_t> (workedThrough.right[i])) << "right sample " << i;
    }
}

TEST (SynthEngine, DelayTimeSlidesFromItsDefaultAfterPreparation)
{
    // Without applySnapshot and reset the delay-time smoother still holds its default value.
    auto engine = SynthEngine::create (rate);
    EngineSettings settings;
    settings.delayMs = 2000.0f;
    Audio out;
    // The length-0 block moves only the target to 2000 ms; the current value stays at the default
    // 0.375 s.
    renderBlock (*engine, settings, 0, {}, out);
    const auto& delayTime = engine->probe().smoothers[SynthEngine::DelayTimeSamples];
    EXPECT_FLOAT_EQ (delayTime.current, 0.375f * rate);
    EXPECT_FLOAT_EQ (delayTime.target, 2.0f * rate);

    // 0.12 s is one time constant of the delay-time smoother; it should have covered 63.2 % of the
    // slide, about 0.375 + 1.625 × 0.632 ≈ 1.40 s.
    renderBlock (*engine, settings, static_cast<int> (0.12f * rate), {}, out);
    EXPECT_NEAR (delayTime.current / rate, 0.375f + (2.0f - 0.375f) * (1.0f - std::exp (-1.0f)), 0.01f);
    // Twenty blocks of 4800 samples add 2 s, over sixteen time constants.
    for (int block = 0; block < 20; ++block)
        renderBlock (*engine, settings, 4800, {}, out);
    // Steps below half a float ulp of ~96000 stall the last few samples of the slide.
    EXPECT_NEAR (delayTime.current, 2.0f * rate, 0.001f * rate);
}

TEST (SynthEngine, ResetSilencesEverythingAndSnapsSmoothedValues)
{
    EngineSettings loud;
    loud.reverbMix = 1.0f;
    loud.delayMix = 1.0f;
    loud.chorusMix = 1.0f;
    auto engine = SynthEngine::create (rate);
    Audio out;
    // Three notes with every effect at full mix, then twenty more blocks, so voices and effect
    // tails are all sounding before the reset.
    renderBlock (*engine, loud, 480, { noteOn (0, 60), noteOn (0, 67), noteOn (5, 72) }, out);
    for (int block = 0; block < 20; ++block)
        renderBlock (*engine, loud, 480, {}, out);
    ASSERT_GT (out.peak(), 0.01f);

    // The checks after the reset read through this same probe and see the engine's state then, so
    // everything needed from before the reset is copied out first.
    const auto probe = engine->probe();
    std::array<uint64_t, maxVoices> orders {};
    for (std::size_t k = 0; k < orders.size(); ++k)
        orders[k] = probe.voices[k].startOrder;
    const float lfoPhase = probe.lfo.phase;
    const auto counter = probe.notes.noteCounter;

    EngineSettings changed = loud;
    changed.masterDb = -6.0f;
    changed.cutoffHz = 500.0f;
    engine->applySnapshot (changed);
    engine->reset();

    // Reset snaps each smoother's current value to the target of the snapshot applied just before
    // it.
    for (const auto& smoother : probe.smoothers)
        EXPECT_EQ (smoother.current, smoother.target);
    for (std::size_t k = 0; k < orders.size(); ++k)
    {
        EXPECT_FALSE (probe.voices[k].active);
        // Each voice's generator is reseeded from its own start order, so the seed differs from a
        // new engine's.
        EXPECT_EQ (probe.voices[k].rng.state, XorShift32::seeded (static_cast<uint32_t> (orders[k]) ^ 0x51ED270Bu).state) << "voice " << k;
    }
    // Reset leaves the LFO phase and the note counter where they were.
    EXPECT_EQ (probe.lfo.phase, lfoPhase);
    EXPECT_EQ (probe.notes.noteCounter, counter);

    Audio after;
    for (int block = 0; block < 100; ++block)
        renderBlock (*engine, changed, 480, {}, after);
    // No note-ons and cleared effect tails: a full second after the reset must be exactly silent.
    EXPECT_EQ (after.peak(), 0.0f);
}

// Narrow pulses and heavy drive put an offset on a held note; none may reach the output.
TEST (SynthEngine, HeldNoteCarriesNoDc)
{
    struct Case
    {
        const char* name;
        float pulseWidth;
        float drive; // dB; 24 is the most the knob gives
        int32_t filterType;
    };
    const Case cases[] = {
        { "narrow pulse, full drive, ladder", 0.1f, 24.0f, 0 },
        { "wide pulse, full drive, low-pass", 0.9f, 24.0f, 1 },
    };
    const double dcLimitDb = -50.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EngineSettings s = dryVoices();
        // Only the pulse width differs between the cases for oscillator 1; oscillator 2 and the
        // sub are muted so it alone drives the filter.
        s.osc1 = { 1, 0, 0, 0.0f, 1.0f, c.pulseWidth, 1, 0.0f, 0.0f };
        s.osc2.level = 0.0f;
        s.sub = 0.0f;
        s.driveDb = c.drive;
        s.filterType = c.filterType;
        s.cutoffHz = 5000.0f;
        auto engine = settledEngine (s);
        Audio out;
        renderBlock (*engine, s, 256, { noteOn (0, 48, 127) }, out);
        // 375 blocks of 256 samples give exactly two seconds.
        while (out.left.size() < static_cast<std::size_t> (2.0f * rate))
            renderBlock (*engine, s, 256, {}, out);

        // The second second of the note: its mean and its level.
        const std::size_t from = static_cast<std::size_t> (rate);
        for (const auto* channel : { &out.left, &out.right })
        {
            double sum = 0.0, energy = 0.0;
            for (std::size_t i = from; i < channel->size(); ++i)
            {
                sum += (*channel)[i];
                energy += static_cast<double> ((*channel)[i]) * (*channel)[i];
            }
            const auto count = static_cast<double> (channel->size() - from);
            // The RMS level confirms a note is sounding, so a low mean is not just silence.
            EXPECT_GT (std::sqrt (energy / count), 0.02) << "the note sounds";
            // Mean over the second second in dB re full scale; 1e-12 keeps the logarithm finite
            // when the mean is exactly 0.
            EXPECT_LT (20.0 * std::log10 (std::abs (sum / count) + 1e-12), dcLimitDb);
        }
    }
}

TEST (SynthEngine, EveryNewEngineStartsFromTheSameSeedsButResetDoesNot)
{
    const auto settings = dryVoices(); // osc 1 has five unison copies: random start phases
    const auto play = [&settings] (SynthEngine& engine)
    {
        Audio out;
        renderBlock (engine, settings, 256, { noteOn (0, 60) }, out);
        // The note-off goes at the start of the second block, so each play renders 256 samples of
        // note and 256 of release.
        renderBlock (engine, settings, 256, { noteOff (0, 60) }, out);
        return out;
    };

    auto first = SynthEngine::create (rate);
    // Every new engine starts its LFO at phase 0 with a fixed generator state, and each voice k
    // from Voice::initialSeed (k).
    EXPECT_EQ (first->probe().lfo.phase, 0.0f);
    EXPECT_EQ (first->probe().lfo.rng.state, 0xC0FFEEu);
    for (int k = 0; k < maxVoices; ++k)
        EXPECT_EQ (first->probe().voices[static_cast<std::size_t> (k)].rng.state, Voice::initialSeed (k));

    const auto fresh = play (*first);
    auto second = SynthEngine::create (rate);
    // Same seeds give the same random unison start phases, so two new engines play identically.
    EXPECT_EQ (play (*second).left, fresh.left);

    // Reset reseeds voices from their start orders, not from their initial seeds, so the same note
    // now sounds different.
    second->reset();
    EXPECT_NE (play (*second).left, fresh.left);
}

TEST (SynthEngine, RenderChunkToleratesOutOfRangeLengths)
{
    auto engine = SynthEngine::create (rate);
    std::vector<float> l (64, 0.5f), r (64, 0.5f);
    // Lengths of 0 or below render nothing and leave the buffers untouched.
    engine->renderChunk (l.data(), r.data(), 0);
    engine->renderChunk (l.data(), r.data(), -7);
    EXPECT_EQ (l[0], 0.5f);
    // Longer lengths are held at one chunk of 32 samples: the first 32 are overwritten with
    // silence and the rest keep 0.5.
    engine->renderChunk (l.data(), r.data(), 1000); // held at one chunk
    EXPECT_EQ (l[32], 0.5f);
    EXPECT_EQ (l[31], 0.0f);
}
// The voices' envelope and unison settings are worked out once and kept while the
// settings stay; a new snapshot must still reach notes that are already sounding, alone
// or several at once.
TEST (SynthEngine, NewSustainLevelReachesHeldNotes)
{
    for (const int notes : { 1, 3 })
    {
        EngineSettings settings = dryVoices();
        // A fast decay to full sustain, so each note has settled on its sustain level long before
        // the change.
        settings.ampDecaySeconds = 0.01f;
        settings.ampSustain = 1.0f;
        auto engine = settledEngine (settings);
        std::vector<Message> chord;
        for (int k = 0; k < notes; ++k)
            chord.push_back (noteOn (0, static_cast<uint8_t> (60 + 4 * k)));

        Audio before, after;
        // Twenty-one blocks of about 0.11 s before the change and sixty after it.
        renderBlock (*engine, settings, 256, chord, before);
        for (int block = 0; block < 20; ++block)
            renderBlock (*engine, settings, 256, {}, before);
        // The new sustain only comes in through the next processBlock's settings, with the notes
        // already held.
        settings.ampSustain = 0.25f;
        for (int block = 0; block < 60; ++block)
            renderBlock (*engine, settings, 256, {}, after);

        const auto tailPeak = [] (const Audio& a)
        {
            // The last 2048 samples of each rendering, well after the envelope settled on its
            // level.
            Audio tail { { a.left.end() - 2048, a.left.end() }, { a.right.end() - 2048, a.right.end() } };
            return tail.peak();
        };
        // Falling to a quarter of the sustain level must at least halve the tail's peak, for one
        // note and for a chord.
        EXPECT_LT (tailPeak (after), 0.5f * tailPeak (before)) << notes << " notes";
    }
}
} // namespace
} // namespace nimbra::dsp
