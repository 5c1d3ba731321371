// The host decides how a stretch of audio is cut into blocks, and MIDI or automation
// events cut it further. None of that may change the sound: the same notes and the
// same parameter changes at the same samples must give the same output for any cut.
#include "dsp/SynthEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace nimbra::dsp
{
namespace
{
constexpr double rate = 48000.0;
constexpr int referenceBlock = 256;

struct Message
{
    int position; // sample of the whole render
    std::array<uint8_t, 3> bytes;
};

// A settings change that takes effect at a fixed sample; every partition splits there,
// as a host hands each block one snapshot.
struct Automation
{
    int position;
    std::function<void (EngineSettings&)> change;
};

struct Script
{
    EngineSettings start;
    std::vector<Automation> automation; // in time order
    std::vector<Message> messages;      // in time order
    int length = 0;
};

struct Render
{
    std::vector<float> left, right;
    std::array<Voice, maxVoices> voices {};
};

// Block lengths of one partition: a fixed size, or a random one per block.
using Partition = std::function<int()>;

Partition fixedBlocks (int size)
{
    return [size] { return size; };
}

Partition randomBlocks()
{
    return [generator = std::mt19937 (20261213u)]() mutable { return std::uniform_int_distribution<int> (1, 700) (generator); };
}

Render render (const Script& script, Partition nextLength, bool batchVoices = true)
{
    auto engine = SynthEngine::create (rate);
    engine->setVoiceBatchingForTests (batchVoices);
    // As a preparation does: the smoothed values glide from the defaults, the reverb
    // size and the delay time among them.
    engine->applySnapshot (script.start);

    EngineSettings settings = script.start;
    Render out;
    out.left.resize (static_cast<std::size_t> (script.length));
    out.right.resize (out.left.size());
    std::size_t nextChange = 0, nextMessage = 0;
    for (int position = 0; position < script.length;)
    {
        while (nextChange < script.automation.size() && script.automation[nextChange].position <= position)
            script.automation[nextChange++].change (settings);
        int end = std::min (script.length, position + std::max (1, nextLength()));
        if (nextChange < script.automation.size())
            end = std::min (end, script.automation[nextChange].position);

        std::vector<MidiEvent> events;
        for (; nextMessage < script.messages.size() && script.messages[nextMessage].position < end; ++nextMessage)
        {
            const Message& m = script.messages[nextMessage];
            events.push_back ({ m.position - position, m.bytes.data(), 3 });
        }
        engine->processBlock (settings, out.left.data() + position, out.right.data() + position, end - position, events);
        position = end;
    }
    out.voices = engine->probe().voices;
    return out;
}

Message noteOn (int position, uint8_t note, uint8_t velocity) { return { position, { 0x90, note, velocity } }; }
Message noteOff (int position, uint8_t note) { return { position, { 0x80, note, 0 } }; }

// Chords that overlap, end and start again (voices freed inside chunks, then reused),
// with bend and mod wheel between them, at odd samples throughout.
std::vector<Message> busyMessages (int length, bool mono)
{
    std::vector<Message> messages;
    std::mt19937 generator (7u);
    const auto between = [&generator] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (generator); };
    for (int position = 37; position < length - 6000; position += between (1500, 7000))
    {
        const int notes = mono ? 1 : between (1, 5);
        const int held = between (900, 9000);
        for (int k = 0; k < notes; ++k)
        {
            const auto note = static_cast<uint8_t> (between (36, 84));
            messages.push_back (noteOn (position + k * between (0, 3), note, static_cast<uint8_t> (between (20, 127))));
            messages.push_back (noteOff (position + held + between (0, 300), note));
        }
        messages.push_back ({ position + between (1, 999), { 0xE0, 0, static_cast<uint8_t> (between (0, 127)) } });
        messages.push_back ({ position + between (1, 999), { 0xB0, 1, static_cast<uint8_t> (between (0, 127)) } });
    }
    std::stable_sort (messages.begin(), messages.end(), [] (const Message& a, const Message& b) { return a.position < b.position; });
    return messages;
}

// Settings moves that reach every per-chunk decision: sources turned off and on again,
// unison counts, filter type, LFO rate, the reverb size and decay, the delay time.
std::vector<Automation> busyAutomation()
{
    return {
        { 4001, [] (EngineSettings& s) { s.cutoffHz = 600.0f; s.resonance = 0.7f; s.reverbSize = 0.4f; } },
        { 9999, [] (EngineSettings& s) { s.osc2.level = 0.0f; s.noise = 0.0f; s.sub = 0.0f; s.lfoRateHz = 13.0f; } },
        { 21003, [] (EngineSettings& s) { s.osc2.level = 0.6f; s.noise = 0.25f; s.sub = 0.5f; s.osc1.unison = 3; } },
        { 30017, [] (EngineSettings& s) { s.filterType = 1; s.driveDb = 14.0f; s.reverbDecaySeconds = 6.0f; s.delayMs = 90.0f; } },
        { 41111, [] (EngineSettings& s) { s.reverbSize = 1.8f; s.reverbDamping = 0.1f; s.osc1.pulseWidth = 0.2f; } },
        { 52003, [] (EngineSettings& s) { s.osc1.level = 0.0f; s.glideSeconds = 0.02f; } },
        { 60001, [] (EngineSettings& s) { s.osc1.level = 0.7f; s.lfoRateHz = 2.0f; } },
    };
}

struct Patch
{
    const char* name;
    std::function<void (EngineSettings&)> make;
    bool mono = false;
    bool batchVoices = true; // off: every voice renders alone, as a lone voice does
};

EngineSettings busyStart (const Patch& patch)
{
    EngineSettings s;
    s.osc1 = { 1, 0, 0, 0.0f, 0.7f, 0.35f, 7, 35.0f, 1.0f };
    s.osc2 = { 0, -1, 5, 7.0f, 0.4f, 0.5f, 4, 20.0f, 0.6f };
    s.sub = 0.3f;
    s.noise = 0.15f;
    s.resonance = 0.5f;
    s.lfoToPitchSemitones = 0.4f;
    s.lfoToCutoffSemitones = 18.0f;
    s.lfoToWidth = 0.3f;
    s.lfoRateHz = 6.5f;
    s.glideSeconds = 0.09f;
    s.ampReleaseSeconds = 0.05f; // voices end and are taken again
    s.chorusMix = 0.5f;
    s.delayMix = 0.3f;
    s.delayFeedback = 0.5f;
    s.reverbMix = 0.4f;
    s.reverbSize = 1.6f;
    patch.make (s);
    return s;
}

Script busyScript (const Patch& patch)
{
    Script script;
    script.start = busyStart (patch);
    script.length = 72000; // 1.5 s
    script.automation = busyAutomation();
    script.messages = busyMessages (script.length, patch.mono);
    return script;
}

const Patch patches[] = {
    { "retriggered_triangle_lfo", [] (EngineSettings& s) { s.lfoWave = 1; } },
    { "free_sample_and_hold_lfo", [] (EngineSettings& s) { s.lfoWave = 4; s.lfoRetrigger = false; } },
    // A retriggered sample-and-hold shares each voice's generator with the noise.
    { "retriggered_sample_and_hold_with_noise", [] (EngineSettings& s) { s.lfoWave = 4; s.noise = 0.4f; } },
    { "mono_legato_glide", [] (EngineSettings& s) { s.voiceMode = 1; s.lfoWave = 0; }, true },
    { "voice_by_voice", [] (EngineSettings& s) { s.lfoWave = 3; }, false, false },
};

struct PartitionCase
{
    const char* name;
    std::function<Partition()> make;
};

const PartitionCase partitions[] = {
    { "1", [] { return fixedBlocks (1); } },       { "3", [] { return fixedBlocks (3); } },
    { "7", [] { return fixedBlocks (7); } },       { "31", [] { return fixedBlocks (31); } },
    { "33", [] { return fixedBlocks (33); } },     { "64", [] { return fixedBlocks (64); } },
    { "100", [] { return fixedBlocks (100); } },   { "4096", [] { return fixedBlocks (4096); } },
    { "random", [] { return randomBlocks(); } },
};

void PrintTo (const Patch& patch, std::ostream* out)
{
    *out << patch.name;
}

class BlockPartition : public ::testing::TestWithParam<Patch>
{
};

TEST_P (BlockPartition, EveryPartitionSoundsLikeTheReference)
{
    const Script script = busyScript (GetParam());
    const bool batch = GetParam().batchVoices;
    const Render reference = render (script, fixedBlocks (referenceBlock), batch);
    float peak = 0.0f;
    for (std::size_t i = 0; i < reference.left.size(); ++i)
        peak = std::max ({ peak, std::abs (reference.left[i]), std::abs (reference.right[i]) });
    ASSERT_GT (peak, 0.05f);

    for (const auto& partition : partitions)
    {
        SCOPED_TRACE (std::string ("blocks of ") + partition.name);
        const Render cut = render (script, partition.make(), batch);
        float largest = 0.0f;
        std::size_t where = 0;
        for (std::size_t i = 0; i < reference.left.size(); ++i)
        {
            const float difference = std::max (std::abs (cut.left[i] - reference.left[i]), std::abs (cut.right[i] - reference.right[i]));
            if (! (difference <= largest))
            {
                largest = difference;
                where = i;
            }
        }
        // Every sample takes the same operations in the same order however the stretch
        // is cut, so the output is bit-identical: a difference of any size is a fault.
        EXPECT_EQ (largest, 0.0f) << "largest difference at sample " << where;
    }
}

INSTANTIATE_TEST_SUITE_P (Engine, BlockPartition, ::testing::ValuesIn (patches),
                          [] (const ::testing::TestParamInfo<Patch>& row) { return std::string (row.param.name); });

// The voice's LFO and glide step at its control rate, every fourth sample at the voice rate,
// however short the host's blocks are.
TEST (BlockPartition, VoiceLfoRateAndGlideTimeHoldForEveryPartition)
{
    constexpr float lfoHz = 2.3f;
    constexpr float glideSeconds = 0.1f;
    struct Moment
    {
        int samples;          // host samples after the second note-on
        float lfoCycles;      // nominal cycles of its LFO by then
        float remainingGlide; // share of the interval left: e^(-4 t / glide)
    };
    const Moment moments[] = { { 2400, 0.115f, std::exp (-2.0f) }, { 7200, 0.345f, std::exp (-6.0f) } };

    Script script;
    script.start.lfoRetrigger = true;
    script.start.lfoWave = 2;
    script.start.lfoRateHz = lfoHz;
    script.start.glideSeconds = glideSeconds;
    // The second note glides from the first one's pitch on a voice of its own.
    script.messages = { noteOn (0, 60, 100), noteOn (1, 72, 100) };

    for (const auto& moment : moments)
    {
        SCOPED_TRACE (moment.samples);
        script.length = 1 + moment.samples;
        const Voice reference = render (script, fixedBlocks (referenceBlock)).voices[1];
        const float cycles = moment.lfoCycles - std::floor (moment.lfoCycles);
        EXPECT_NEAR (reference.lfo.phase, cycles, 1e-3f);
        EXPECT_NEAR (reference.pitch, 72.0f - 12.0f * moment.remainingGlide, 2e-3f);
        for (const auto& partition : partitions)
        {
            SCOPED_TRACE (std::string ("blocks of ") + partition.name);
            const Voice voice = render (script, partition.make()).voices[1];
            EXPECT_EQ (voice.lfo.phase, reference.lfo.phase);
            EXPECT_EQ (voice.pitch, reference.pitch);
        }
    }
}
} // namespace
} // namespace nimbra::dsp
