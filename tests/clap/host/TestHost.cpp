#include "TestHost.h"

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
    host.request_callback = [] (const clap_host_t*) {};
}

TestHost& TestHost::of (const clap_host_t* host) { return *static_cast<TestHost*> (host->host_data); }

const void* TestHost::extension (const clap_host_t* host, const char* id)
{
    static const clap_host_thread_check_t threadCheck {
        [] (const clap_host_t* h) { return std::this_thread::get_id() == of (h).mainThread; },
        [] (const clap_host_t* h) { return std::this_thread::get_id() != of (h).mainThread; },
    };
    static const clap_host_params_t params {
        [] (const clap_host_t* h, uint32_t) { ++of (h).rescanRequests; },
        [] (const clap_host_t*, clap_id, uint32_t) {},
        [] (const clap_host_t* h) { ++of (h).flushRequests; },
    };
    static const clap_host_state_t state { [] (const clap_host_t*) {} };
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
            *timerId = self.nextTimerId++;
            self.timers.push_back ({ *timerId, period });
            return true;
        },
        [] (const clap_host_t* h, clap_id timerId) {
            auto& list = of (h).timers;
            const auto found = std::find_if (list.begin(), list.end(), [=] (const Timer& t) { return t.id == timerId; });
            if (found == list.end())
                return false;
            list.erase (found);
            return true;
        },
    };
    static const clap_host_posix_fd_support_t fds {
        [] (const clap_host_t* h, int fd, uint32_t) {
            auto& list = of (h).fds;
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
                return false;
            list.erase (found);
            return true;
        },
    };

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

void TestHost::runEventLoop (const clap_plugin_t* plugin, std::chrono::milliseconds duration)
{
    const auto* timerExt = static_cast<const clap_plugin_timer_support_t*> (plugin->get_extension (plugin, CLAP_EXT_TIMER_SUPPORT));
    const auto* fdExt = static_cast<const clap_plugin_posix_fd_support_t*> (plugin->get_extension (plugin, CLAP_EXT_POSIX_FD_SUPPORT));
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
        std::vector<pollfd> watched;
        for (const int fd : fds)
            watched.push_back ({ fd, POLLIN, 0 });
        ::poll (watched.data(), watched.size(), 5);
        for (const auto& entry : watched)
            if (entry.revents != 0 && fdExt != nullptr)
                fdExt->on_fd (plugin, entry.fd, CLAP_POSIX_FD_READ);
        if (timerExt != nullptr)
            for (const auto timer : std::vector<Timer> (timers))
                timerExt->on_timer (plugin, timer.id);
    }
}
} // namespace nimbra::clap::testing
