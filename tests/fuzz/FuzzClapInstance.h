#pragma once

// One activated CLAP instance of the glue for a whole fuzzing run, driven through
// its C interface as a host would, with the test host of tests/clap/host. Each
// input starts from the same parameters (the state saved at start-up) and a reset.

#include "HostIo.h"
#include "PluginInstance.h"
#include "TestHost.h"
#include "clap/ClapPlugin.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace nimbra::fuzz
{
[[noreturn]] inline void failClap (const char* what, double value = 0.0, unsigned id = 0)
{
    std::fprintf (stderr, "clap fuzz: %s (value %g, parameter id %u)\n", what, value, id);
    std::abort();
}

struct FuzzClapInstance
{
    static constexpr double sampleRate = 48000.0;
    static constexpr uint32_t maxFrames = 1024;

    clap::testing::TestHost host;
    clap::testing::PluginInstance plugin { clap::ClapPlugin::create (host.get()) };
    std::vector<clap_param_info_t> infos;
    std::vector<uint8_t> initialState;

    FuzzClapInstance()
    {
        if (! plugin->init (plugin.get()) || ! plugin.startAudio (sampleRate, maxFrames))
            failClap ("the instance did not start");
        infos = plugin.parameterInfos();
        initialState = plugin.saveState();
        if (initialState.empty())
            failClap ("the instance saved no state");
    }

    // Same parameters and no sound left over from the last input.
    void restart()
    {
        if (! plugin.loadState (initialState))
            failClap ("the initial state did not load");
        plugin->reset (plugin.get());
    }

    // Every parameter readable, finite and inside the range it announces.
    void checkParameters() const
    {
        for (const auto& info : infos)
        {
            const double value = plugin.value (info.id);
            if (! std::isfinite (value) || value < info.min_value || value > info.max_value)
                failClap ("parameter not finite or out of its range", value, info.id);
        }
    }

    // A block with a note; the output must be finite and within the clipper's limit.
    void checkRender (clap::testing::AudioBlock& block)
    {
        clap::testing::InputEvents in;
        clap::testing::OutputEvents out;
        in.noteOn (0, 60, 1.0);
        plugin->process (plugin.get(), &block.process (in, out));
        checkOutput (block);
    }

    static void checkOutput (const clap::testing::AudioBlock& block)
    {
        if (const float peak = block.peak(); ! (peak <= 1.0f))
            failClap ("output not finite or beyond 1", peak);
    }
};

inline FuzzClapInstance& sharedClapInstance()
{
    static auto* instance = new FuzzClapInstance(); // never destroyed: libFuzzer exits from anywhere
    return *instance;
}
} // namespace nimbra::fuzz
