// When the plug-in hands its timer and descriptors to the host: never inside
// init (a strict host has not yet taken the extensions that serve them), from
// the first main-thread callback on, only what the host offers, and all of it
// back by destroy.
#include "ClapLibrary.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace nimbra::clap::testing;
using namespace std::chrono_literals;

TEST (ClapEventLoop, RegistersAfterInitOnlyWhatTheHostServesAndReleasesItOnDestroy)
{
    HostFeatures noTimers;
    noTimers.timers = false;
    HostFeatures noFds;
    noFds.fds = false;
    struct Case
    {
        const char* name;
        HostFeatures features;
        std::size_t timers;
        bool fds;
    };
    const Case cases[] = {
        { "timers and descriptors", {}, 1, true },
        { "timers only", noFds, 1, false },
        { "descriptors only: no loop", noTimers, 0, false },
        { "no extensions at all", HostFeatures::none(), 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestHost host (c.features);
        PluginInstance plugin (createInitialised (host));
        ASSERT_NE (plugin.get(), nullptr);
        EXPECT_TRUE (host.timers.empty()) << "timer registered inside init";
        EXPECT_TRUE (host.fds.empty()) << "descriptor registered inside init";
        EXPECT_TRUE (host.callbackRequested) << "init asks for the callback that starts the loop";

        host.runEventLoop (plugin.get(), 20ms);
        plugin->on_main_thread (plugin.get()); // a later callback registers nothing more
        EXPECT_EQ (host.timers.size(), c.timers);
        EXPECT_EQ (! host.fds.empty(), c.fds) << "the message queue's descriptor";

        ASSERT_TRUE (plugin.startAudio());
        plugin.destroy();
        EXPECT_TRUE (host.timers.empty()) << "timer left registered after destroy";
        EXPECT_TRUE (host.fds.empty()) << "descriptor left registered after destroy";
    }
}
