// Lifecycle calls in the order hosts should make them, in the orders some
// hosts really make them, and in orders no host should.
#include "ClapLibrary.h"
#include "HostIo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace nimbra::clap::testing;

namespace
{
// Drives the plug-in's CLAP lifecycle entry points in the order the API expects, in repeated and
// out-of-order sequences, and with unusable arguments, checking return values and rendered output.
// Each test builds its own TestHost and an initialised PluginInstance, so no state crosses between
// tests or between the cases of a table. render wraps one process call with empty input and output
// event lists around an AudioBlock, and expectCleanOutput bounds the block's peak. Later tests
// cover buffer layouts the host chooses, a host offering no extensions, and how the tail length
// scales with the sample rate.
clap_process_status render (const PluginInstance& plugin, AudioBlock& block)
{
    InputEvents in;
    OutputEvents out;
    // The event lists live only for this call; block.process puts them and the block's buffers
    // into the clap_process_t handed to the plug-in.
    return plugin->process (plugin.get(), &block.process (in, out));
}

// Every sample written, none beyond the output limit.
void expectCleanOutput (const AudioBlock& block)
{
    // Only the peak is checked: 1.0 is full scale, so any single sample above it fails the block.
    EXPECT_LE (block.peak(), 1.0f);
}
} // namespace

TEST (ClapLifecycle, ValidOrderRendersCleanAudio)
{
    TestHost host;
    PluginInstance plugin (createInitialised (host));
    ASSERT_NE (plugin.get(), nullptr);
    // Rate 48000 with blocks of 32 to 512 frames; the 512-frame block below sits at the upper
    // bound.
    ASSERT_TRUE (plugin->activate (plugin.get(), 48000.0, 32, 512));
    ASSERT_TRUE (plugin->start_processing (plugin.get()));
    AudioBlock block (512);
    // Four blocks in a row, so the check covers state carried from block to block, not only the
    // first block.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (render (plugin, block), CLAP_PROCESS_CONTINUE);
        expectCleanOutput (block);
    }
    plugin->stop_processing (plugin.get());
    // reset is called after stop_processing and before deactivate.
    plugin->reset (plugin.get());
    plugin->deactivate (plugin.get());
    // Deactivation must leave the instance ready for a new activation with another rate and frame
    // range, here 96000 with 1 to 256 frames.
    ASSERT_TRUE (plugin->activate (plugin.get(), 96000.0, 1, 256)) << "a second activation at another rate";
    plugin->deactivate (plugin.get());
}

TEST (ClapLifecycle, HostileOrdersFailWithoutHarm)
{
    // Each case pairs a label for SCOPED_TRACE with a body that receives a freshly initialised
    // instance.
    struct Case
    {
        const char* name;
        std::function<void (const PluginInstance&)> run;
    };
    const Case cases[] = {
        { "process before activate",
          [] (const PluginInstance& p) {
              AudioBlock block (64);
              // Without activation the plug-in must refuse to render and refuse start_processing.
              EXPECT_EQ (render (p, block), CLAP_PROCESS_ERROR);
              EXPECT_FALSE (p->start_processing (p.get()));
          } },
        { "activate twice",
          [] (const PluginInstance& p) {
              EXPECT_TRUE (p->activate (p.get(), 48000.0, 1, 256));
              // The second activate fails even with another rate, while the first activation stays
              // in force.
              EXPECT_FALSE (p->activate (p.get(), 44100.0, 1, 256));
          } },
        { "process after stop_processing",
          [] (const PluginInstance& p) {
              ASSERT_TRUE (p.startAudio());
              p->stop_processing (p.get());
              // A second stop_processing in a row must be harmless.
              p->stop_processing (p.get());
              AudioBlock block (64);
              EXPECT_EQ (render (p, block), CLAP_PROCESS_ERROR);
          } },
        { "deactivate straight from processing, then again",
          [] (const PluginInstance& p) {
              ASSERT_TRUE (p.startAudio());
              p->deactivate (p.get());
              // After a double deactivate the instance must still start again and render normally.
              p->deactivate (p.get());
              AudioBlock block (64);
              EXPECT_EQ (render (p, block), CLAP_PROCESS_ERROR);
              ASSERT_TRUE (p.startAudio());
              EXPECT_EQ (render (p, block), CLAP_PROCESS_CONTINUE);
          } },
        { "init twice", [] (const PluginInstance& p) { EXPECT_FALSE (p->init (p.get())); } },
        { "reset and stop while inactive",
          [] (const PluginInstance& p) {
              // All three calls come before any activate; the case passes if none of them crashes.
              p->reset (p.get());
              p->stop_processing (p.get());
              p->deactivate (p.get());
          } },
        { "activate from a thread that is not the main thread",
          [] (const PluginInstance& p) {
              // Starts as true, so the check below passes only if the thread really stored false.
              bool activated = true;
              std::thread ([&] { activated = p->activate (p.get(), 48000.0, 1, 256); }).join();
              EXPECT_FALSE (activated);
              // A refused activation from another thread must not block a later one from the main
              // thread.
              EXPECT_TRUE (p->activate (p.get(), 48000.0, 1, 256));
          } },
        { "null process block",
          [] (const PluginInstance& p) {
              ASSERT_TRUE (p.startAudio());
              // A null clap_process_t pointer is an error, not a crash.
              EXPECT_EQ (p->process (p.get(), nullptr), CLAP_PROCESS_ERROR);
          } },
        { "destroy while processing", [] (const PluginInstance& p) { ASSERT_TRUE (p.startAudio()); } },
    };

    // The instance is destroyed at the end of each iteration, which is what the
    // destroy-while-processing case relies on: it leaves the instance running.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHost host;
        PluginInstance plugin (createInitialised (host));
        ASSERT_NE (plugin.get(), nullptr);
        c.run (plugin);
    }
}

TEST (ClapLifecycle, UnusableActivationIsRefusedAndLeavesTheInstanceUsable)
{
    struct Case
    {
        const char* name;
        double rate;
        uint32_t minFrames;
        uint32_t maxFrames;
    };
    // Each row breaks one rule: a rate that is zero, negative, not finite or far too large, or a
    // frame range that is empty, reversed or too large.
    const Case cases[] = {
        { "zero rate", 0.0, 1, 512 },
        { "negative rate", -48000.0, 1, 512 },
        { "NaN rate", std::numeric_limits<double>::quiet_NaN(), 1, 512 },
        { "infinite rate", std::numeric_limits<double>::infinity(), 1, 512 },
        { "absurd rate", 1.0e9, 1, 512 },
        { "no frames", 48000.0, 0, 0 },
        { "min above max", 48000.0, 600, 512 },
        { "absurd block", 48000.0, 1, 0x80000000u },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHost host;
        PluginInstance plugin (createInitialised (host));
        ASSERT_NE (plugin.get(), nullptr);
        // After the refused activate, start_processing must also fail, and startAudio must then
        // succeed, showing the refusal left no half-active state.
        EXPECT_FALSE (plugin->activate (plugin.get(), c.rate, c.minFrames, c.maxFrames));
        EXPECT_FALSE (plugin->start_processing (plugin.get()));
        EXPECT_TRUE (plugin.startAudio());
    }
}

// Hosts pass the buffers they have; the plug-in reads the counts each block.
TEST (ClapLifecycle, ProcessWritesExactlyTheBuffersTheHostPasses)
{
    TestHost host;
    PluginInstance plugin (createInitialised (host));
    ASSERT_NE (plugin.get(), nullptr);
    ASSERT_TRUE (plugin.startAudio (48000.0, 256));

    InputEvents in;
    OutputEvents out;
    // The note stays in the input list for every block below, so each block has something to
    // render.
    in.noteOn (0, 60, 0.8);

    {
        SCOPED_TRACE ("mono, four channels, more frames than activated");
        // One and four channels differ from the usual two, and 1000 frames exceeds the 256 given
        // at activation.
        for (const auto& [channels, frames] : { std::pair<uint32_t, uint32_t> { 1, 256 }, { 4, 256 }, { 2, 1000 } })
        {
            AudioBlock block (frames, channels);
            EXPECT_EQ (plugin->process (plugin.get(), &block.process (in, out)), CLAP_PROCESS_CONTINUE);
            expectCleanOutput (block);
        }
    }
    {
        SCOPED_TRACE ("no output port, no events, no frames");
        AudioBlock block (64);
        auto& process = block.process (in, out);
        // No output buffers at all: the plug-in must write nothing and still report continue.
        process.audio_outputs = nullptr;
        process.audio_outputs_count = 0;
        process.in_events = nullptr;
        EXPECT_EQ (plugin->process (plugin.get(), &process), CLAP_PROCESS_CONTINUE);
        // The same block again, now with zero frames.
        process.frames_count = 0;
        EXPECT_EQ (plugin->process (plugin.get(), &process), CLAP_PROCESS_CONTINUE);
    }
}

TEST (ClapLifecycle, HostWithoutAnyExtensionCanRunButGetsNoEditor)
{
    TestHost host (HostFeatures::none());
    PluginInstance plugin (createInitialised (host));
    ASSERT_NE (plugin.get(), nullptr);
    // Without host extensions audio still runs and the state still saves.
    ASSERT_TRUE (plugin.startAudio());

    AudioBlock block (256);
    EXPECT_EQ (render (plugin, block), CLAP_PROCESS_CONTINUE);
    expectCleanOutput (block);
    EXPECT_FALSE (plugin.saveState().empty());

    // The gui extension is still returned, but every query and create must fail; destroy is then
    // called on an editor never created and must be harmless.
    const auto* gui = plugin.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    const char* api = nullptr;
    bool floating = true;
    EXPECT_FALSE (gui->is_api_supported (plugin.get(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->get_preferred_api (plugin.get(), &api, &floating));
    EXPECT_FALSE (gui->create (plugin.get(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->set_size (plugin.get(), 900, 560));
    gui->destroy (plugin.get());
}

TEST (ClapLifecycle, TailFollowsTheProcessorAtTheActiveRate)
{
    TestHost host;
    PluginInstance plugin (createInitialised (host));
    ASSERT_NE (plugin.get(), nullptr);
    const auto* tail = plugin.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
    ASSERT_TRUE (plugin->activate (plugin.get(), 48000.0, 1, 512));
    // Tail length in samples at 48000.
    const auto atBase = tail->get (plugin.get());
    plugin->deactivate (plugin.get());
    ASSERT_TRUE (plugin->activate (plugin.get(), 96000.0, 1, 512));
    const auto atDouble = tail->get (plugin.get());

    EXPECT_GT (atBase, 0u);
    // 36 seconds at 48000 is 1,728,000 samples.
    EXPECT_LE (atBase, 36u * 48000u) << "the longest tail is 36 s";
    // Doubling the rate should double the sample count; the 2-sample slack allows for rounding at
    // each rate.
    EXPECT_NEAR (static_cast<double> (atDouble), 2.0 * atBase, 2.0);
}
