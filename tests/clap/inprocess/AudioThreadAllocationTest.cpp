// The audio thread must not allocate: process() with notes, MIDI and host
// automation is watched by a counting operator new.
#include "clap/ClapPlugin.h"
#include "HostIo.h"
#include "PluginInstance.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace
{
std::atomic<std::thread::id> watchedThread {};
std::atomic<int> allocationsOnWatchedThread { 0 };
} // namespace

void* operator new (std::size_t size)
{
    if (watchedThread.load (std::memory_order_relaxed) == std::this_thread::get_id())
        ++allocationsOnWatchedThread;
    if (void* memory = std::malloc (size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }

using namespace nimbra::clap;
using namespace nimbra::clap::testing;

TEST (AudioThreadAllocation, ProcessWithNotesMidiAndAutomationAllocatesNothing)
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
    watchedThread = std::this_thread::get_id();
    int* volatile probe = new int (1);
    delete probe;
    watchedThread = std::thread::id();
    ASSERT_EQ (allocationsOnWatchedThread.exchange (0), 1);

    int failedBlocks = 0;
    for (int round = 4; round < 64; ++round)
    {
        fillBlock (round);
        auto& process = block.process (in, out);
        watchedThread = std::this_thread::get_id();
        failedBlocks += plugin->process (plugin.get(), &process) != CLAP_PROCESS_CONTINUE;
        watchedThread = std::thread::id();
    }
    EXPECT_EQ (failedBlocks, 0);
    EXPECT_EQ (allocationsOnWatchedThread.load(), 0);
}
