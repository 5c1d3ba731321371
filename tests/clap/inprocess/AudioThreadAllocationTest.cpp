// The audio thread must not allocate: process() with notes, MIDI and host
// automation, and flushes between the blocks, are watched by the allocation
// probe.
#include "clap/ClapPlugin.h"
#include "HostIo.h"
#include "PluginInstance.h"
#include "TestHost.h"
#include "tests/support/RealtimeProbe.h"

#include <gtest/gtest.h>

#include <thread>

using namespace nimbra::clap;
using namespace nimbra::clap::testing;

TEST (AudioThreadAllocation, ProcessAndFlushWithNotesMidiAndAutomationAllocateNothing)
{
    TestHost host;
    PluginInstance plugin { ClapPlugin::create (host.get()) };
    ASSERT_TRUE (plugin->init (plugin.get()));
    ASSERT_TRUE (plugin.startAudio (48000.0, 256));
    const auto infos = plugin.parameterInfos();

    InputEvents in;
    OutputEvents out;
    AudioBlock block (256);
    auto fillBlock = [&] (int round) {
        in.clear();
        in.noteOn (0, 48 + round % 24, 0.8);
        in.parameter (32, infos[21].id, 300.0 + 50.0 * (round % 10)); // cutoff
        in.midi (64, 0xe0, 0, static_cast<uint8_t> (round % 128));     // pitch bend
        in.midi (96, 0xb0, 1, static_cast<uint8_t> (round % 128));     // mod wheel
        in.parameter (128, infos[55].id, -6.0 - round % 6);             // master
        in.noteOff (200, 48 + (round + 12) % 24);
    };

    // The first blocks may set up what lasts (voices, the modified mark).
    for (int round = 0; round < 4; ++round)
    {
        fillBlock (round);
        ASSERT_EQ (plugin->process (plugin.get(), &block.process (in, out)), CLAP_PROCESS_CONTINUE);
    }

    // The counter itself works.
    {
        const nimbra::test::RealtimeProbe probe;
        int* volatile allocated = new int (1);
        delete allocated;
        ASSERT_EQ (probe.allocations(), 1);
    }

    // Flushes come on the audio thread between blocks, as hosts send them.
    const auto* params = plugin.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    InputEvents flushed;
    int failedBlocks = 0;
    long allocations = 0;
    std::thread audio ([&] {
        for (int round = 4; round < 64; ++round)
        {
            fillBlock (round);
            flushed.clear();
            flushed.parameter (0, infos[22].id, 0.1 + 0.01 * (round % 50)); // resonance
            auto& process = block.process (in, out);
            const nimbra::test::RealtimeProbe probe;
            failedBlocks += plugin->process (plugin.get(), &process) != CLAP_PROCESS_CONTINUE;
            params->flush (plugin.get(), flushed.get(), out.get());
            allocations += probe.allocations();
        }
    });
    audio.join();
    EXPECT_EQ (failedBlocks, 0);
    EXPECT_EQ (allocations, 0);
}
