/*
 * Implements the test host's C interface. host_data points at the TestHost, and the static
 * callback tables recover it through of, so one set of tables serves every host. The plug-in's
 * requests bump counters or set callbackRequested. Timer and descriptor registrations pass
 * mayRegister's strict checks into timers and fds, and runEventLoop plays them back to the
 * plug-in. A strict host accepts registrations only after takePluginExtensions, and its destructor
 * expects all of them removed.
 */
#include "TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <poll.h>

namespace nimbra::clap::testing
{
TestHost::TestHost (HostFeatures wanted) : features (wanted)
{
    host.clap_version = features.version;
    host.host_data = this;
    host.name = "Nimbra test host";
    host.vendor = "Nimbra Audio";
    host.url = "";
    host.version = "1.0";
    host.get_extension = &TestHost::extension;
    host.request_restart = [] (const clap_host_t*) {};
    host.request_process = [] (const clap_host_t*) {};
    // May be called from any thread, hence the atomic flag; runEventLoop clears it when it
    // answers.
    host.request_callback = [] (const clap_host_t* h) { of (h).callbackRequested = true; };
}

TestHost::~TestHost()
{
    // Leftover registrations fail the running test, but the host is still torn down.
    EXPECT_TRUE (timers.empty()) << timers.size() << " timer(s) left registered";
    EXPECT_TRUE (fds.empty()) << fds.size() << " descriptor(s) left registered";
}

TestHost& TestHost::of (const clap_host_t* host) { return *static_cast<TestHost*> (host->host_data); }

const void* TestHost::extension (const clap_host_t* host, const char* id)
{
    // These are function-local statics shared by all hosts; each callback reaches its own host's
    // state through of.
    static const clap_host_thread_check_t threadCheck {
        [] (const clap_host_t* h) { return std::this_thread::get_id() == of (h).mainThread; },
        [] (const clap_host_t* h) { return std::this_thread::get_id() != of (h).mainThread; },
    };
    // Rescan and flush requests are only counted; clear is ignored.
    static const clap_host_params_t params {
        [] (const clap_host_t* h, uint32_t) { ++of (h).rescanRequests; },
        [] (const clap_host_t*, clap_id, uint32_t) {},
        [] (const clap_host_t* h) { ++of (h).flushRequests; },
    };
    static const clap_host_state_t state { [] (const clap_host_t*) {} };
    // Resize requests are counted and granted, and show and hide always report success.
    static const clap_host_gui_t gui {
        [] (const clap_host_t*) {},
        [] (const clap_host_t* h, uint32_t, uint32_t) { ++of (h).resizeRequests; return true; },
        [] (const clap_host_t*) { return true; },
        [] (const clap_host_t*) { return true; },
        [] (const clap_host_t*, bool) {},
    };
    static const clap_host_timer_support_t timers {
        [] (const clap_host_t* h, uint32_t period, clap_id* timerId) {
            auto& self = of (h);
            // A refused registration leaves timerId unwritten. Accepted timers get ids counting up
            // from 7, so the first is 7 and the next 8.
            if (! self.mayRegister ("register_timer", self.pluginTimers))
                return false;
            *timerId = self.nextTimerId++;
            self.timers.push_back ({ *timerId, period });
            return true;
        },
        [] (const clap_host_t* h, clap_id timerId) {
            auto& list = of (h).timers;
            const auto found = std::find_if (list.begin(), list.end(), [=] (const Timer& t) { return t.id == timerId; });
            if (found == list.end())
            {
                // Unregistering an unknown timer fails a strict test and returns false either way.
                EXPECT_FALSE (of (h).features.strict) << "unregister_timer of timer " << timerId << ", which is not registered";
                return false;
            }
            list.erase (found);
            return true;
        },
    };
    static const clap_host_posix_fd_support_t fds {
        [] (const clap_host_t* h, int fd, uint32_t) {
            if (! of (h).mayRegister ("register_fd", of (h).pluginFds))
                return false;
            auto& list = of (h).fds;
            // A descriptor that is already registered is refused without failing the test.
            if (std::find (list.begin(), list.end(), fd) != list.end())
                return false;
            list.push_back (fd);
            return true;
        },
        [] (const clap_host_t*, int, uint32_t) { return true; },
        [] (const clap_host_t* h, int fd) {
            auto& list = of (h).fds;
            const auto found = std::find (list.begin(), list.end(), fd);
            if (found == list.end())
            {
                EXPECT_FALSE (of (h).features.strict) << "unregister_fd of descriptor " << fd << ", which is not registered";
                return false;
            }
            list.erase (found);
            return true;
        },
    };

    // With no host or id nothing is offered. Otherwise each extension is offered only while its
    // feature is on, so HostFeatures::none offers none.
    if (host == nullptr || id == nullptr)
        return nullptr;
    const auto& f = of (host).features;
    if (f.threadCheck && std::strcmp (id, CLAP_EXT_THREAD_CHECK) == 0)
        return &threadCheck;
    if (f.params && std::strcmp (id, CLAP_EXT_PARAMS) == 0)
        return &params;
    if (f.state && std::strcmp (id, CLAP_EXT_STATE) == 0)
        return &state;
    if (f.gui && std::strcmp (id, CLAP_EXT_GUI) == 0)
        return &gui;
    if (f.timers && std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0)
        return &timers;
    if (f.fds && std::strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
        return &fds;
    return nullptr;
}

bool TestHost::mayRegister (const char* what, const void* pluginExtension) const
{
    // A lenient host accepts everything. A strict one reports each broken rule as a test failure
    // and refuses the registration.
    if (! features.strict)
        return true;
    EXPECT_EQ (std::this_thread::get_id(), mainThread) << what << " off the main thread";
    EXPECT_NE (pluginExtension, nullptr) << what << " before the host took the plug-in's extension for it";
    return pluginExtension != nullptr && std::this_thread::get_id() == mainThread;
}

void TestHost::takePluginExtensions (const clap_plugin_t* plugin)
{
    // Either stays null when the plug-in lacks that extension, and strict registrations then fail.
    pluginTimers = static_cast<const clap_plugin_timer_support_t*> (plugin->get_extension (plugin, CLAP_EXT_TIMER_SUPPORT));
    pluginFds = static_cast<const clap_plugin_posix_fd_support_t*> (plugin->get_extension (plugin, CLAP_EXT_POSIX_FD_SUPPORT));
}

void TestHost::runEventLoop (const clap_plugin_t* plugin, std::chrono::milliseconds duration)
{
    takePluginExtensions (plugin);
    const auto end = std::chrono::steady_clock::now() + duration;
    // A do-while makes at least one pass even for a zero duration. The 5 ms poll timeout paces
    // each pass, and with no descriptors the poll only waits.
    do
    {
        if (callbackRequested.exchange (false))
            plugin->on_main_thread (plugin);
        std::vector<pollfd> watched;
        for (const int fd : fds)
            watched.push_back ({ fd, POLLIN, 0 });
        ::poll (watched.data(), watched.size(), 5);
        // Only readiness to read is watched, and each ready descriptor is reported to the plug-in
        // as readable.
        for (const auto& entry : watched)
            if (entry.revents != 0 && pluginFds != nullptr)
                pluginFds->on_fd (plugin, entry.fd, CLAP_POSIX_FD_READ);
        // Every registered timer fires on every pass, whatever its period. Looping over a copy
        // lets on_timer unregister timers during the loop.
        if (pluginTimers != nullptr)
            for (const auto timer : std::vector<Timer> (timers))
                pluginTimers->on_timer (plugin, timer.id);
    } while (std::chrono::steady_clock::now() < end);
}
} // namespace nimbra::clap::testing
