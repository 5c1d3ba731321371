#pragma once

// A connection of the test's own to the X server, like a host's: it makes the
// windows a host would embed the editor in. Window ids are Xlib's Window;
// Xlib's header and its macros (None, Bool, Status) stay out of the tests.

#include <vector>

struct _XDisplay; // Xlib's Display

namespace nimbra::testing
{
class BareXServer
{
public:
    BareXServer();  // connects to $DISPLAY, if there is one
    ~BareXServer(); // destroys its windows and disconnects
    BareXServer (const BareXServer&) = delete;
    BareXServer& operator= (const BareXServer&) = delete;

    bool isOpen() const noexcept { return display != nullptr; }

    // Whether a window manager holds the screen's WM_S0 selection (ICCCM).
    bool hasWindowManager() const;

    // A mapped top-level window, as a host makes to embed a plug-in in.
    unsigned long createHostWindow (unsigned width, unsigned height);

private:
    _XDisplay* display = nullptr;
    std::vector<unsigned long> windows;
};

// Waits until the X server has answered everything JUCE's own connection has
// sent, so every error it caused has been reported.
void syncJuceDisplay();
} // namespace nimbra::testing
