/*
 * Looks up each host extension once in discover. An extension is kept only when every function
 * this code calls through it is present, so each request method needs just one null test and
 * otherwise does nothing or returns false. Main-thread checks use the host's thread-check when it
 * is offered. Otherwise they compare against the thread that constructed the object.
 */
#include "clap/HostServices.h"

namespace nimbra::clap
{
namespace
{
template <typename Extension>
const Extension* lookUp (const clap_host_t* host, const char* id) noexcept
{
    // Tolerates a null host or a host without get_extension.
    if (host == nullptr || host->get_extension == nullptr)
        return nullptr;
    return static_cast<const Extension*> (host->get_extension (host, id));
}

// A host may hand out a table with holes; a table missing a function we call
// counts as not offered.
template <typename Extension, typename... Members>
const Extension* complete (const Extension* extension, Members... members) noexcept
{
    if (extension == nullptr)
        return nullptr;
    // A fold over member pointers. For timer support, register_timer and unregister_timer must
    // both be non-null, or the whole table is dropped.
    return ((extension->*members != nullptr) && ...) ? extension : nullptr;
}
} // namespace

HostServices::HostServices (const clap_host_t* host) noexcept
    : clapHost (host), creatorThread (std::this_thread::get_id())
{
}

void HostServices::discover() noexcept
{
    // Each pointer is overwritten, so a second discover queries everything again.
    params = complete (lookUp<clap_host_params_t> (clapHost, CLAP_EXT_PARAMS),
                       &clap_host_params_t::rescan, &clap_host_params_t::request_flush);
    gui = complete (lookUp<clap_host_gui_t> (clapHost, CLAP_EXT_GUI), &clap_host_gui_t::request_resize);
    threadCheck = complete (lookUp<clap_host_thread_check_t> (clapHost, CLAP_EXT_THREAD_CHECK),
                            &clap_host_thread_check_t::is_main_thread);
    timerSupport = complete (lookUp<clap_host_timer_support_t> (clapHost, CLAP_EXT_TIMER_SUPPORT),
                             &clap_host_timer_support_t::register_timer, &clap_host_timer_support_t::unregister_timer);
    fdSupport = complete (lookUp<clap_host_posix_fd_support_t> (clapHost, CLAP_EXT_POSIX_FD_SUPPORT),
                          &clap_host_posix_fd_support_t::register_fd, &clap_host_posix_fd_support_t::unregister_fd);
}

bool HostServices::onMainThread() const noexcept
{
    if (threadCheck != nullptr)
        return threadCheck->is_main_thread (clapHost);
    return std::this_thread::get_id() == creatorThread;
}

void HostServices::requestCallback() const noexcept
{
    // request_callback lives on clap_host itself, so it is checked there and not through an
    // extension.
    if (clapHost != nullptr && clapHost->request_callback != nullptr)
        clapHost->request_callback (clapHost);
}

void HostServices::requestFlush() const noexcept
{
    if (params != nullptr)
        params->request_flush (clapHost);
}

void HostServices::rescanValues() const noexcept
{
    if (params != nullptr)
        params->rescan (clapHost, CLAP_PARAM_RESCAN_VALUES);
}

bool HostServices::requestResize (uint32_t width, uint32_t height) const noexcept
{
    // False when the host has no complete gui extension or declines the size.
    return gui != nullptr && gui->request_resize (clapHost, width, height);
}
} // namespace nimbra::clap
