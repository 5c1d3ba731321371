#pragma once

// A minimal CLAP host for tests: loads nothing itself, offers the host
// extensions a test asks for and records what the plug-in asks of it.

#include "clap/ClapExtensions.h"

#include <atomic>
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

    // Like the CLAP reference host: a timer or descriptor registered before
    // the host took the plug-in's timer or fd extension fails the test, and so
    // do registrations off the main thread and unregistering what is not
    // registered.
    bool strict = true;

    static HostFeatures none() { return { false, false, false, false, false, false, { 1, 1, 0 }, true }; }
};

class TestHost
{
public:
    explicit TestHost (HostFeatures features = {});
    ~TestHost(); // fails the test for timers and descriptors left registered
    TestHost (const TestHost&) = delete;
    TestHost& operator= (const TestHost&) = delete;

    const clap_host_t* get() const noexcept { return &host; }

    // What a host does right after init: takes the plug-in's timer and
    // descriptor extensions, the only way it can serve them.
    void takePluginExtensions (const clap_plugin_t* plugin);

    // Plays the host's main loop for a while: answers a requested main-thread
    // callback, fires due timers and passes readable descriptors to the plug-in.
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
    std::atomic<bool> callbackRequested { false };

private:
    static TestHost& of (const clap_host_t* host);
    static const void* extension (const clap_host_t* host, const char* id);

    // Checks a registration against the strict host's rules.
    bool mayRegister (const char* what, const void* pluginExtension) const;

    clap_host_t host {};
    clap_id nextTimerId = 7;
    const clap_plugin_timer_support_t* pluginTimers = nullptr;
    const clap_plugin_posix_fd_support_t* pluginFds = nullptr;
};
} // namespace nimbra::clap::testing
