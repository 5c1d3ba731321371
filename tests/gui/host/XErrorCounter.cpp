/*
 * Installs a process-wide Xlib error handler for the counter's lifetime that tallies each error by
 * its text and request name and lets the process go on. The constructor resets the file-wide tally
 * and keeps the previous handler, which the destructor puts back. count and summary read the
 * tally.
 */
#include "XErrorCounter.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <map>

namespace nimbra::testing
{
namespace
{
// Xlib calls the handler with no user data, so the tally is file-wide; only
// one counter is alive at a time.
std::map<std::string, int> tally;
int total = 0;

std::string describe (Display* display, const XErrorEvent& event)
{
    // Zeroed buffers give empty text when a lookup writes nothing.
    char error[96] = {};
    char request[96] = {};
    XGetErrorText (display, event.error_code, error, sizeof (error));
    char code[16];
    // The request code in decimal is the key in Xlib's "XRequest" database, and it is also the
    // fallback text.
    std::snprintf (code, sizeof (code), "%d", event.request_code);
    XGetErrorDatabaseText (display, "XRequest", code, code, request, sizeof (request));
    return std::string (error) + " in " + request;
}

int record (Display* display, XErrorEvent* event)
{
    ++total;
    ++tally[describe (display, *event)];
    // Xlib ignores the return value; the handler simply returns so the process keeps running.
    return 0;
}
} // namespace

XErrorCounter::XErrorCounter()
{
    tally.clear();
    total = 0;
    previous = reinterpret_cast<Handler> (XSetErrorHandler (&record));
}

XErrorCounter::~XErrorCounter() { XSetErrorHandler (reinterpret_cast<XErrorHandler> (previous)); }

int XErrorCounter::count() const noexcept { return total; }

std::string XErrorCounter::summary() const
{
    std::string text;
    for (const auto& [what, times] : tally)
        text += (text.empty() ? "" : ", ") + what + ": " + std::to_string (times);
    return text;
}
} // namespace nimbra::testing
