// Saving and loading through the host's streams.
#include "ClapLibrary.h"
#include "HostIo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

using namespace nimbra::clap::testing;

namespace
{
// Checks saving and loading the plug-in state through host streams: a round trip into fresh
// instances, short writes and failing streams on save, malformed or cut data and failing or
// endless streams on load, and loads made while another thread keeps processing. The ClapState
// fixture holds two instances on one host; SetUp moves three parameters on source and saves its
// state as the reference the tests use. stateBlock builds a raw block in the framework's layout
// around any XML text, and asText turns bytes into a string for readable comparisons and searches.
std::string asText (const std::vector<uint8_t>& state) { return { state.begin(), state.end() }; }

// The framework's state block: magic, length, XML text, terminating zero.
std::vector<uint8_t> stateBlock (const std::string& xml)
{
    std::vector<uint8_t> block { 'V', 'C', '2', '!' };
    // Length counts the XML plus its terminating zero: 10 characters give 11.
    const auto length = static_cast<uint32_t> (xml.size() + 1);
    // Four bytes, least significant first: 11 becomes 0x0B, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        block.push_back (static_cast<uint8_t> (length >> (8 * i)));
    block.insert (block.end(), xml.begin(), xml.end());
    block.push_back (0);
    return block;
}

class ClapState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (source.get(), nullptr);
        ASSERT_NE (target.get(), nullptr);
        const auto infos = source.parameterInfos();
        // Moves three knobs, so the saved preset is marked modified.
        source.setValueByFlush (infos[21].id, 640.0); // cutoff
        source.setValueByFlush (infos[38].id, 0.0);   // LFO retrigger off
        source.setValueByFlush (infos[55].id, -7.5);  // master
        // saved is the reference the tests compare against or load.
        saved = source.saveState();
        ASSERT_FALSE (saved.empty());
    }

    // Both the parameter values and the full saved bytes must match what was recorded before a
    // failed load.
    void expectTargetUnchanged (const std::vector<double>& valuesBefore, const std::vector<uint8_t>& stateBefore) const
    {
        EXPECT_EQ (target.values(), valuesBefore);
        EXPECT_EQ (target.saveState(), stateBefore);
    }

    TestHost host;
    PluginInstance source { createInitialised (host) };
    PluginInstance target { createInitialised (host) };
    std::vector<uint8_t> saved;
};
} // namespace

TEST_F (ClapState, LoadGivesIdenticalParametersPresetKeyAndFlags)
{
    // The same state is loaded with chunk sizes SIZE_MAX, 1 and 7, each into its own fresh host
    // and instance, so the result must not depend on how the bytes are split.
    for (const std::size_t chunk : { SIZE_MAX, std::size_t { 1 }, std::size_t { 7 } })
    {
        SCOPED_TRACE (chunk);
        TestHost freshHost;
        PluginInstance fresh (createInitialised (freshHost));
        ASSERT_TRUE (fresh.loadState (saved, chunk));
        EXPECT_EQ (fresh.values(), source.values());
        // The state holds every parameter plus the preset key, its modified
        // flag and the editor state: equal bytes mean all of them came across.
        EXPECT_EQ (asText (fresh.saveState()), asText (saved));
        EXPECT_EQ (freshHost.rescanRequests, 1) << "the host is told to read the new values";
    }
    // The moved knobs mark the preset modified, and the preset key is present in the text.
    EXPECT_NE (asText (saved).find ("presetDirty=\"1\""), std::string::npos);
    EXPECT_NE (asText (saved).find ("preset=\""), std::string::npos);
}

TEST_F (ClapState, SaveCopesWithShortWritesAndFailsOnStreamErrors)
{
    MemoryOutStream oneByte (1);
    // Save must succeed through the stream named oneByte and give exactly the bytes of a normal
    // save.
    ASSERT_TRUE (source.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->save (source.get(), &oneByte.stream));
    EXPECT_EQ (oneByte.bytes, saved);

    MemoryOutStream failing (SIZE_MAX, 10);
    // A stream that reports an error partway must make save return false.
    EXPECT_FALSE (source.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->save (source.get(), &failing.stream));
    // A null stream fails.
    EXPECT_FALSE (source.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->save (source.get(), nullptr));
}

TEST_F (ClapState, BadStateChangesNothing)
{
    const auto valuesBefore = target.values();
    const auto stateBefore = target.saveState();

    // 600 bytes filled by a fixed formula, the same on every run.
    std::vector<uint8_t> garbage (600);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t> ((i * 7919u) >> 3);

    // Found by fuzzing: broken UTF-8 that made the framework's XML reader walk past
    // the block, and markup that made it loop for ever.
    const std::vector<uint8_t> brokenText {
        0x56, 0x43, 0x32, 0x21, 0x84, 0x07, 0x00, 0x00, 0x3c, 0x3f, 0x78, 0x6d, 0x63, 0x6c, 0x61, 0x70,
        0x2e, 0x70, 0x6f, 0x73, 0x69, 0x78, 0x2d, 0x66, 0x64, 0x2d, 0x73, 0x75, 0x70, 0x70, 0x90, 0x90,
        0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x6c, 0x20, 0x76, 0x65, 0x72, 0x73, 0x69, 0x6f, 0x6e, 0x3d,
        0x22, 0x31, 0x2e, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x30, 0x22, 0x20, 0x65, 0x6e, 0x63, 0x6f,
        0x64, 0x69, 0x6e, 0x67, 0x3d, 0x22, 0x55, 0x54, 0x46, 0x2d, 0x38, 0x22, 0x3f, 0x3e, 0x20, 0x3c,
        0x4e, 0x69, 0x6d, 0x62, 0x72, 0x61, 0x46, 0x6c, 0x75, 0x72, 0x72, 0x20,
    };

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Each case is one way a block can be wrong: broken text, markup the reader could loop on,
    // nothing at all, only the 8 bytes of magic and length, a cut block, noise, or well-formed
    // data for another plug-in.
    const Case cases[] = {
        { "broken UTF-8", brokenText },
        { "endless markup", stateBlock ("<A><B c=\"=\"d\" e=\"-<?x?>f\"/></A>") },
        { "empty", {} },
        { "header only", { saved.begin(), saved.begin() + 8 } },
        { "cut in the middle", { saved.begin(), saved.begin() + static_cast<long> (saved.size() / 2) } },
        { "cut before the last tag", { saved.begin(), saved.end() - 20 } },
        { "garbage", garbage },
        { "another plug-in's state", stateBlock ("<?xml version=\"1.0\"?> <OtherSynth preset=\"x\"><PARAM id=\"cutoff\" value=\"20\"/></OtherSynth>") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every case must fail and leave target exactly as before.
        EXPECT_FALSE (target.loadState (c.bytes));
        expectTargetUnchanged (valuesBefore, stateBefore);
    }

    {
        SCOPED_TRACE ("stream error half way");
        MemoryInStream failing (saved, 64, saved.size() / 2);
        EXPECT_FALSE (target.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->load (target.get(), &failing.stream));
        expectTargetUnchanged (valuesBefore, stateBefore);
    }
    {
        SCOPED_TRACE ("stream that never ends");
        EndlessInStream endless;
        EXPECT_FALSE (target.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->load (target.get(), &endless.stream));
        // 17 MiB is 17,825,792 bytes.
        EXPECT_LE (endless.given, 17u * 1024u * 1024u) << "reading must stop at a bound";
        expectTargetUnchanged (valuesBefore, stateBefore);
    }
    // A null stream fails.
    EXPECT_FALSE (target.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->load (target.get(), nullptr));
}

// Some hosts load state after activation, with audio running.
TEST_F (ClapState, LoadWhileProcessingIsSafe)
{
    ASSERT_TRUE (target.startAudio (48000.0, 256));
    std::atomic<bool> stop { false };
    std::atomic<int> failures { 0 };
    std::thread audio ([&] {
        AudioBlock block (256);
        InputEvents in;
        OutputEvents out;
        in.noteOn (0, 57, 0.7);
        // Renders until the main thread sets stop; the note goes only with the first block because
        // the list is cleared after each.
        while (! stop)
        {
            // A block that does not continue or that peaks above 1.0 counts as a failure; the
            // count is read only after join.
            if (target->process (target.get(), &block.process (in, out)) != CLAP_PROCESS_CONTINUE || block.peak() > 1.0f)
                ++failures;
            in.clear();
        }
    });

    // Twenty loads of the same state while the audio thread renders.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (target.loadState (saved));
    stop = true;
    audio.join();

    EXPECT_EQ (failures.load(), 0);
    // After the last load the target holds the source's values.
    EXPECT_EQ (target.values(), source.values());
}
