#pragma once

#include "clap/HostServices.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <vector>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace nimbra::clap
{
// Runs JUCE's Linux event loop (its message queue, timers and the X11
// connection) on the host's main thread: JUCE's file descriptors are handed
// to the host's posix-fd support when it has one, and a host timer polls them
// all regardless, so no message thread of our own is needed. Without the
// host's timer support there is no loop, and the editor is not offered.
//
// Nothing is registered until start(): a host may refuse timers and
// descriptors until it has taken the plug-in's extensions that serve them,
// which it does only after init.
class HostEventLoop : private juce::LinuxEventLoopInternal::Listener
{
public:
    // Main thread only, like every member.
    explicit HostEventLoop (const HostServices& hostServices) noexcept : host (hostServices) {}
    ~HostEventLoop() override;

    HostEventLoop (const HostEventLoop&) = delete;
    HostEventLoop& operator= (const HostEventLoop&) = delete;

    bool canRun() const noexcept { return host.timers() != nullptr; }
    bool isRunning() const noexcept { return timerId != CLAP_INVALID_ID; }

    // Registers the timer and descriptors unless they already are; false when
    // the host has no timers for us or refuses one.
    bool start();

    void onTimer (clap_id id);
    void onFd (int fd);

private:
    void fdCallbacksChanged() override;
    void syncFds();
    void unregisterAllFds();

    const HostServices& host;
    clap_id timerId = CLAP_INVALID_ID;
    std::vector<int> hostFds;
    std::atomic<bool> fdsChanged { true };
};
} // namespace nimbra::clap
