#pragma once

#include "clap/ClapExtensions.h"

#include <thread>

namespace nimbra::clap
{
// What the host offers us, looked up once in init. Every pointer may be null:
// some hosts offer no extension at all, and everything must still work.
class HostServices
{
public:
    explicit HostServices (const clap_host_t* host) noexcept;

    // Queries the host's extensions; only valid from the plug-in's init on.
    void discover() noexcept;

    // Without the host's thread-check the thread that created the instance
    // (the host's main thread, by contract) is taken as the main thread.
    bool onMainThread() const noexcept;

    // Asks for one on_main_thread call; thread-safe.
    void requestCallback() const noexcept;
    void requestFlush() const noexcept;
    void rescanValues() const noexcept;
    bool requestResize (uint32_t width, uint32_t height) const noexcept;

    const clap_host_t* host() const noexcept { return clapHost; }
    const clap_host_timer_support_t* timers() const noexcept { return timerSupport; }
    const clap_host_posix_fd_support_t* fds() const noexcept { return fdSupport; }

private:
    const clap_host_t* clapHost;
    std::thread::id creatorThread;
    const clap_host_params_t* params = nullptr;
    const clap_host_gui_t* gui = nullptr;
    const clap_host_thread_check_t* threadCheck = nullptr;
    const clap_host_timer_support_t* timerSupport = nullptr;
    const clap_host_posix_fd_support_t* fdSupport = nullptr;
};
} // namespace nimbra::clap
