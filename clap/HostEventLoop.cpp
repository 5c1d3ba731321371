/*
 * Drives JUCE's Linux message dispatch from host callbacks. start registers a periodic host timer
 * and listens for changes to JUCE's descriptors. Each tick first mirrors JUCE's descriptors into
 * the host's posix-fd registrations when they are flagged as changed, then dispatches queued
 * messages. onFd passes readiness on a registered descriptor to JUCE's callback for it. hostFds
 * holds only the descriptors the host accepted, so teardown unregisters just those.
 */
#include "clap/HostEventLoop.h"

#include <algorithm>

namespace juce
{
// Part of juce_events on Linux; the plug-in client wrappers drive the loop with it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace nimbra::clap
{
namespace
{
// About 66 ticks a second.
constexpr uint32_t pollPeriodMs = 15;

// Bounds one timer tick, so a flood of messages cannot stall the host.
constexpr int maxDispatchesPerTick = 256;
} // namespace

bool HostEventLoop::start()
{
    if (isRunning())
        return true;
    const auto* timers = host.timers();
    if (timers == nullptr)
        return false;

    clap_id id = CLAP_INVALID_ID;
    // Success with an invalid id also counts as refusal; timerId stays invalid, so isRunning stays
    // false.
    if (! timers->register_timer (host.host(), pollPeriodMs, &id) || id == CLAP_INVALID_ID)
        return false;
    timerId = id;

    juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
    // fdsChanged starts true, so the first tick syncs again as well.
    syncFds();
    return true;
}

HostEventLoop::~HostEventLoop()
{
    if (! isRunning())
        return;
    juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
    unregisterAllFds();
    host.timers()->unregister_timer (host.host(), timerId);
}

void HostEventLoop::onTimer (clap_id id)
{
    if (id != timerId || ! isRunning())
        return;
    // Clearing the flag before syncing means a change raised during the sync is caught on the next
    // tick.
    if (fdsChanged.exchange (false))
        syncFds();
    // The loop stops early once the queue is empty, because the call then returns false.
    for (int i = 0; i < maxDispatchesPerTick && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

void HostEventLoop::onFd (int fd)
{
    // Only descriptors that were registered through this loop are forwarded.
    if (isRunning() && std::find (hostFds.begin(), hostFds.end(), fd) != hostFds.end())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

// JUCE may add or remove descriptors on any thread; the next tick catches up.
void HostEventLoop::fdCallbacksChanged() { fdsChanged = true; }

void HostEventLoop::syncFds()
{
    const auto* fds = host.fds();
    if (fds == nullptr)
        return;

    auto wanted = juce::LinuxEventLoopInternal::getRegisteredFds();
    // Sorted so binary_search can test membership while pruning.
    std::sort (wanted.begin(), wanted.end());

    for (auto it = hostFds.begin(); it != hostFds.end();)
    {
        if (! std::binary_search (wanted.begin(), wanted.end(), *it))
        {
            fds->unregister_fd (host.host(), *it);
            it = hostFds.erase (it);
        }
        else
            ++it;
    }
    // A descriptor the host refuses is not recorded, so a later sync tries it again.
    for (const int fd : wanted)
        if (std::find (hostFds.begin(), hostFds.end(), fd) == hostFds.end()
            && fds->register_fd (host.host(), fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR))
            hostFds.push_back (fd);
}

void HostEventLoop::unregisterAllFds()
{
    if (const auto* fds = host.fds())
        for (const int fd : hostFds)
            fds->unregister_fd (host.host(), fd);
    // Cleared even when the host has no fd support.
    hostFds.clear();
}
} // namespace nimbra::clap
