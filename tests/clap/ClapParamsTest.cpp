// The parameters as a host lists, automates and prints them.
#include "ClapLibrary.h"
#include "HostIo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <thread>

using namespace nimbra::clap::testing;

namespace
{
// Checks the plug-in's parameter list as a host sees it through the CLAP params extension: stable
// ids and order, ranges, groups and flags, value-to-text and text-to-value conversion, automation
// events inside process, and flush calls from different threads and lifecycle stages. The
// ClapParams fixture builds a host and an initialised instance, and SetUp caches the parameter
// infos and the params extension pointer that the tests use. byName finds a row by its displayed
// name, text wraps value_to_text with a 256-byte buffer, and parse wraps text_to_value.
class ClapParams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the instance failed to initialise, the fixture stops before touching the extension.
        ASSERT_NE (plugin.get(), nullptr);
        infos = plugin.parameterInfos();
        params = plugin.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    }

    const clap_param_info_t& byName (const std::string& name) const
    {
        // Linear search by exact name; an unknown name throws, so a renamed parameter fails the
        // test instead of matching another row.
        for (const auto& info : infos)
            if (name == info.name)
                return info;
        throw std::runtime_error ("no parameter " + name);
    }

    std::string text (clap_id id, double value) const
    {
        char buffer[256] {};
        // A failed conversion becomes the marker text <failed>, which tests compare against.
        if (! params->value_to_text (plugin.get(), id, value, buffer, sizeof (buffer)))
            return "<failed>";
        return buffer;
    }

    double parse (clap_id id, const char* typed) const
    {
        // Starts as NaN so a text_to_value that writes nothing shows up as a non-finite result;
        // the call's own return value is ignored.
        double value = NAN;
        params->text_to_value (plugin.get(), id, typed, &value);
        return value;
    }

    TestHost host;
    // Members are built in declaration order, so host exists before the instance is created from
    // it.
    PluginInstance plugin { createInitialised (host) };
    std::vector<clap_param_info_t> infos;
    const clap_plugin_params_t* params = nullptr;
};
} // namespace

// Hosts store automation by these ids: they are part of saved projects and
// must never change.
TEST_F (ClapParams, FiftySixStableUniqueIdsInFixedOrder)
{
    // Exactly 56 parameters; an added or removed one fails here first.
    ASSERT_EQ (infos.size(), 56u);
    std::set<clap_id> ids;
    for (const auto& info : infos)
    {
        // No parameter may use the reserved CLAP_INVALID_ID.
        EXPECT_NE (info.id, CLAP_INVALID_ID) << info.name;
        ids.insert (info.id);
    }
    // The set drops duplicates, so a set smaller than the list means two rows share an id.
    EXPECT_EQ (ids.size(), infos.size()) << "two parameter ids collide";

    struct Golden
    {
        std::size_t index;
        const char* name;
        clap_id id;
    };
    // Five fixed rows, the first, the last and three between, each with the name and id it must
    // keep.
    for (const auto& g : { Golden { 0, "Osc 1 Wave", 0xf3e4958fu }, Golden { 21, "Cutoff", 0x6b62f120u },
                           Golden { 38, "LFO Key Retrigger", 0xbe82b6fau }, Golden { 49, "Delay Time", 0xd037c20fu },
                           Golden { 55, "Master", 0xca8dbf33u } })
    {
        EXPECT_STREQ (infos[g.index].name, g.name) << "row " << g.index;
        EXPECT_EQ (infos[g.index].id, g.id) << g.name;
    }
}

TEST_F (ClapParams, InfoGivesPlainRangesGroupsAndFlags)
{
    struct Row
    {
        const char* name;
        const char* module;
        double min, max, defaultValue;
        bool stepped;
    };
    const Row rows[] = {
        { "Osc 1 Wave", "Osc 1", 0, 3, 0, true },
        { "Osc 2 Octave", "Osc 2", -3, 3, -1, true },
        { "Osc 1 Fine", "Osc 1", -100, 100, 0, false },
        { "Sub", "Mixer", 0, 1, 0.2, false },
        { "Cutoff", "Filter", 20, 20000, 1800, false },
        { "Amp Attack", "Amp Envelope", 0.5, 10000, 4, false },
        { "Filter Release", "Filter Envelope", 2, 20000, 400, false },
        { "LFO Key Retrigger", "LFO", 0, 1, 1, true },
        { "Bend Range", "Voice", 0, 24, 2, true },
        { "Delay Feedback", "Effects/Delay", 0, 0.95, 0.35, false },
        { "Reverb Decay", "Effects/Reverb", 0.3, 20, 2.5, false },
        { "Chorus Rate", "Effects/Chorus", 0.05, 5, 0.6, false },
        { "Master", "Output", -36, 12, 0, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto& info = byName (row.name);
        EXPECT_STREQ (info.module, row.module);
        // Single-precision ranges: a few units in the last place of the span.
        const double tolerance = 1.0e-6 * (row.max - row.min);
        EXPECT_NEAR (info.min_value, row.min, tolerance);
        EXPECT_NEAR (info.max_value, row.max, tolerance);
        EXPECT_NEAR (info.default_value, row.defaultValue, tolerance);
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, row.stepped);
    }

    // Rules every row must keep, not only the rows tabled above.
    for (const auto& info : infos)
    {
        SCOPED_TRACE (info.name);
        EXPECT_NE (info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);
        EXPECT_LT (info.min_value, info.max_value);
        EXPECT_GE (info.default_value, info.min_value);
        EXPECT_LE (info.default_value, info.max_value);
        EXPECT_GT (std::strlen (info.module), 0u);
        // The current value must lie inside the advertised range.
        const auto current = plugin.value (info.id);
        EXPECT_TRUE (current >= info.min_value && current <= info.max_value) << current;
    }
    clap_param_info_t out {};
    // Index 56 is one past the last row.
    EXPECT_FALSE (params->get_info (plugin.get(), 56, &out));
    // A null output pointer fails instead of being written.
    EXPECT_FALSE (params->get_info (plugin.get(), 0, nullptr));
}

// What a host prints it can read back, for every parameter across its range.
TEST_F (ClapParams, TextRoundTripsThroughTheParametersOwnTexts)
{
    for (const auto& info : infos)
    {
        // Four points per parameter: both ends, the default and the midpoint, e.g. (20 + 20000) /
        // 2 = 10010 for Cutoff.
        for (const double value : { info.min_value, info.default_value, info.max_value, 0.5 * (info.min_value + info.max_value) })
        {
            SCOPED_TRACE (std::string (info.name) + " at " + std::to_string (value));
            const auto shown = text (info.id, value);
            ASSERT_NE (shown, "<failed>");
            const auto readBack = parse (info.id, shown.c_str());
            ASSERT_TRUE (std::isfinite (readBack));
            // Text is compared to text: the shown text may round the value, so the parsed number
            // can differ from the start value while printing the same.
            EXPECT_EQ (text (info.id, readBack), shown);
        }
    }

    // Fixed formats: 1000 Hz shows as 1.0 kHz, and the typed shorthand 2k reads back as 2000.
    EXPECT_EQ (text (byName ("Cutoff").id, 1000.0), "1.0 kHz");
    EXPECT_NEAR (parse (byName ("Cutoff").id, "2k"), 2000.0, 0.01);
    // -0.04 rounds to one decimal and must print without a minus sign.
    EXPECT_EQ (text (byName ("Master").id, -0.04), "0.0 dB");
    // Stepped parameters print names; value 2 of Osc 1 Wave is Triangle.
    EXPECT_EQ (text (byName ("Osc 1 Wave").id, 2.0), "Triangle");
    // Text that cannot be read is expected to give 3.0 for Drive rather than leave parse's
    // starting NaN.
    EXPECT_NEAR (parse (byName ("Drive").id, "abc"), 3.0, 1e-6);
}

TEST_F (ClapParams, TextNeverRunsPastTheHostsBuffer)
{
    const auto id = byName ("Filter Type").id; // "LP 24 (Ladder)"
    for (uint32_t capacity = 1; capacity <= 20; ++capacity)
    {
        SCOPED_TRACE (capacity);
        char buffer[32];
        // Filled with '#' so any byte written past the allowed capacity shows up.
        std::memset (buffer, '#', sizeof (buffer));
        ASSERT_TRUE (params->value_to_text (plugin.get(), id, 0.0, buffer, capacity));
        // The 14-character text is cut to capacity - 1 characters plus a terminating zero:
        // capacity 5 gives 4 characters, capacity 15 or more gives all 14.
        EXPECT_EQ (std::strlen (buffer), std::min<std::size_t> (capacity - 1, 14));
        // Bytes from index capacity upward must be untouched.
        for (std::size_t i = capacity; i < sizeof (buffer); ++i)
            ASSERT_EQ (buffer[i], '#') << "byte " << i << " written";
    }
    char one = '#';
    // Capacity zero leaves no room even for the terminating zero, so the call fails and writes
    // nothing.
    EXPECT_FALSE (params->value_to_text (plugin.get(), id, 0.0, &one, 0));
    EXPECT_EQ (one, '#');
}

TEST_F (ClapParams, UnknownIdsAndMissingPointersFail)
{
    const clap_id unknown = 0x12345678u;
    double value = 0.0;
    char buffer[16];
    EXPECT_FALSE (params->get_value (plugin.get(), unknown, &value));
    EXPECT_FALSE (params->value_to_text (plugin.get(), unknown, 0.0, buffer, sizeof (buffer)));
    EXPECT_FALSE (params->text_to_value (plugin.get(), unknown, "1", &value));
    // A known id with null pointers or a NaN value must fail too.
    EXPECT_FALSE (params->get_value (plugin.get(), infos[0].id, nullptr));
    EXPECT_FALSE (params->text_to_value (plugin.get(), infos[0].id, nullptr, &value));
    EXPECT_FALSE (params->value_to_text (plugin.get(), infos[0].id, NAN, buffer, sizeof (buffer)));
}

TEST_F (ClapParams, HostAutomationInProcessChangesTheParameter)
{
    ASSERT_TRUE (plugin.startAudio());
    const auto cutoff = byName ("Cutoff").id;
    const auto master = byName ("Master").id;
    const auto wave = byName ("Osc 1 Wave").id;

    InputEvents in;
    OutputEvents out;
    in.noteOn (0, 60, 0.9);
    // Events sit at frames 100, 200 and 300 within the 512-frame block.
    in.parameter (100, cutoff, 440.0);
    in.parameter (200, master, 99.0);        // beyond the range: limited
    in.parameter (300, wave, NAN);           // not a value: ignored
    in.parameter (300, 0x12345678u, 0.5);    // no such parameter: ignored
    AudioBlock block (512);
    ASSERT_EQ (plugin->process (plugin.get(), &block.process (in, out)), CLAP_PROCESS_CONTINUE);

    EXPECT_NEAR (plugin.value (cutoff), 440.0, 0.01);
    // 99 is clamped to the Master maximum of 12.
    EXPECT_NEAR (plugin.value (master), 12.0, 1e-6);
    EXPECT_TRUE (std::isfinite (plugin.value (wave)));
    EXPECT_TRUE (out.received.empty()) << "host changes are not echoed back";
}

TEST_F (ClapParams, FlushAppliesValuesWhileInactive)
{
    const auto resonance = byName ("Resonance").id;
    // Resonance is changed through the flush helper before any activation and must read back at
    // once.
    plugin.setValueByFlush (resonance, 0.6);
    EXPECT_NEAR (plugin.value (resonance), 0.6, 1e-6);
    // A flush with no event lists at all must be accepted without harm.
    params->flush (plugin.get(), nullptr, nullptr);
}

// A host may flush between two blocks on its audio thread: the change reaches
// the parameter and the sound of the very next block.
TEST_F (ClapParams, FlushBetweenBlocksReachesTheNextBlock)
{
    constexpr uint32_t frames = 4096; // the master gain glides for a few ms
    // One 4096-frame block at 48000 is about 85 ms.
    ASSERT_TRUE (plugin.startAudio (48000.0, frames));
    const auto master = byName ("Master").id;

    AudioBlock held (frames);
    AudioBlock flushed (frames);
    // All three blocks and the flush run on one thread, so the flush sits strictly between the
    // second and third process calls, as on a host's audio thread.
    std::thread audio ([&] {
        InputEvents in;
        OutputEvents out;
        in.noteOn (0, 57, 0.9);
        // The first block starts the note; the second lets it settle with no new events.
        EXPECT_EQ (plugin->process (plugin.get(), &held.process (in, out)), CLAP_PROCESS_CONTINUE);
        in.clear();
        EXPECT_EQ (plugin->process (plugin.get(), &held.process (in, out)), CLAP_PROCESS_CONTINUE);
        InputEvents change;
        change.parameter (0, master, -36.0);
        // The flush carries one event setting Master to its minimum of -36 dB.
        params->flush (plugin.get(), change.get(), out.get());
        EXPECT_EQ (plugin->process (plugin.get(), &flushed.process (in, out)), CLAP_PROCESS_CONTINUE);
    });
    audio.join();

    EXPECT_NEAR (plugin.value (master), -36.0, 1e-6);
    // RMS of channel 0 over frames 3072 to 4096, past the gain glide.
    const auto before = held.rms (0, frames - 1024, frames);
    ASSERT_GT (before, 1.0e-3) << "the held note sounds";
    // -36 dB is an amplitude factor of about 0.016, so the 0.1 bound leaves room for the glide and
    // the note's own change.
    EXPECT_LT (flushed.rms (0, frames - 1024, frames), 0.1 * before) << "36 dB quieter after the flush";
}

// Flush belongs to the main thread while not processing (an active instance's
// audio thread may flush too) and to the audio thread while processing. A
// main-thread flush during processing could race process() unless the host
// renders on its main thread as well; one from another thread while inactive
// has no audio thread behind it: those are ignored.
// (Inactive on the main thread: FlushAppliesValuesWhileInactive.)
TEST_F (ClapParams, FlushIsIgnoredOnTheWrongThreadForTheStage)
{
    // Never activated, activated only, processing begun on another thread, processing begun on the
    // main thread.
    enum class Stage { inactive, active, processingElsewhere, processingOnMain };
    struct Case
    {
        const char* name;
        Stage stage;
        bool onMainThread;
        bool applied;
    };
    const Case cases[] = {
        { "inactive, another thread", Stage::inactive, false, false },
        { "active, main thread", Stage::active, true, true },
        { "active, audio thread", Stage::active, false, true },
        { "processing, audio thread", Stage::processingElsewhere, false, true },
        { "processing on another thread, main thread", Stage::processingElsewhere, true, false },
        { "processing on the main thread, main thread", Stage::processingOnMain, true, true },
    };
    const auto resonance = byName ("Resonance").id;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new host and instance per case, so an earlier flush cannot carry into the next case.
        TestHost caseHost;
        PluginInstance instance (createInitialised (caseHost));
        ASSERT_NE (instance.get(), nullptr);
        if (c.stage == Stage::active)
        {
            ASSERT_TRUE (instance->activate (instance.get(), 48000.0, 1, 512));
        }
        else if (c.stage != Stage::inactive)
        {
            ASSERT_TRUE (instance.startAudio());
            InputEvents in;
            OutputEvents out;
            AudioBlock block (64);
            // One block, run either on the main thread or on a separate thread, so the plug-in
            // sees processing on the chosen thread.
            const auto render = [&] { instance->process (instance.get(), &block.process (in, out)); };
            if (c.stage == Stage::processingOnMain)
                render();
            else
                std::thread (render).join();
        }

        const auto before = instance.value (resonance);
        // The start value must differ from 0.85 by more than the check's tolerance, or an ignored
        // flush would look applied.
        ASSERT_GT (std::abs (before - 0.85), 0.01);
        if (c.onMainThread)
            instance.setValueByFlush (resonance, 0.85);
        else
            std::thread ([&] { instance.setValueByFlush (resonance, 0.85); }).join();
        // Applied cases read back 0.85; ignored ones keep the value seen before.
        EXPECT_NEAR (instance.value (resonance), c.applied ? 0.85 : before, 1e-6);
    }
}
