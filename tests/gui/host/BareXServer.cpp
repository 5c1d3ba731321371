// The window system's declarations come only with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "BareXServer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace nimbra::testing
{
// Without DISPLAY no connection is attempted and the display stays null. Otherwise up to 20
// attempts are made, 50 ms apart.
BareXServer::BareXServer()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;
    // A busy Xvfb sometimes refuses a connection right after another client left.
    for (int attempt = 0; attempt < 20 && display == nullptr; ++attempt)
        if ((display = XOpenDisplay (nullptr)) == nullptr)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
}

// Destroys only the windows this object created, then closes its connection; nothing happens if it
// never connected.
BareXServer::~BareXServer()
{
    if (display == nullptr)
        return;
    for (const auto window : windows)
        XDestroyWindow (display, window);
    XCloseDisplay (display);
}

// A window manager owns the WM_S0 selection for screen 0. With only-if-exists set, a missing atom
// yields None, so it reports no window manager.
bool BareXServer::hasWindowManager() const
{
    const auto selection = XInternAtom (display, "WM_S0", True);
    return selection != None && XGetSelectionOwner (display, selection) != None;
}

unsigned long BareXServer::createHostWindow (unsigned width, unsigned height)
{
    // A borderless window on the root, mapped and then synced so the server has created it before
    // the ID is returned; it is recorded for destruction.
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, width, height, 0, 0, 0);
    XMapWindow (display, window);
    XSync (display, False);
    windows.push_back (window);
    return window;
}

// Flushes JUCE's own X connection, which is separate from this class's. It does nothing if JUCE's
// window system has not been created.
void syncJuceDisplay()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windowSystem->getDisplay())
            juce::X11Symbols::getInstance()->xSync (display, False);
}
} // namespace nimbra::testing
