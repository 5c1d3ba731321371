#pragma once

// A minimal CLAP host for tests: loads nothing itself, offers the host
// extensions a test asks for and records what the plug-in asks of it.

#include "clap/ClapExtensions.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace nimbra::clap::testing
{
struct HostFeatures
{
    bool threadCheck = true;
    bool params = true;
    bool state = true;
    bool gui = true;
    bool timers = true;
    bool fds = true;
    clap_version_t version { 1, 1, 0 }; // an older host, as many real ones are

    static HostFeatures none() { return { false, false, false, false, false, false, { 1, 1, 0 } }; }
};

class TestHost
{
public:
    explicit TestHost (HostFeatures features = {});
    TestHost (const TestHost&) = delete;
    TestHost& operator= (const TestHost&) = delete;

    const clap_host_t* get() const noexcept { return &host; }

    // Plays the host's main loop for a while: fires due timers and passes
    // readable descriptors to the plug-in.
    void runEventLoop (const clap_plugin_t* plugin, std::chrono::milliseconds duration);

    struct Timer
    {
        clap_id id;
        uint32_t periodMs;
    };

    HostFeatures features;
    std::thread::id mainThread = std::this_thread::get_id();
    int rescanRequests = 0;
    int flushRequests = 0;
    int resizeRequests = 0;
    std::vector<Timer> timers;
    std::vector<int> fds;

private:
    static TestHost& of (const clap_host_t* host);
    static const void* extension (const clap_host_t* host, const char* id);

    clap_host_t host {};
    clap_id nextTimerId = 7;
};
} // namespace nimbra::clap::testing
