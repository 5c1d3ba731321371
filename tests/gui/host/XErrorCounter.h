#pragma once

// Counts X protocol errors in this process while it lives, instead of letting
// Xlib's default handler end the process, and restores the previous handler.
// The handler is process-wide: it sees the errors of every X connection,
// JUCE's own among them.

#include <string>

namespace nimbra::testing
{
class XErrorCounter
{
public:
    XErrorCounter();
    ~XErrorCounter();
    XErrorCounter (const XErrorCounter&) = delete;
    XErrorCounter& operator= (const XErrorCounter&) = delete;

    int count() const noexcept;

    // "BadAtom in X_ChangeProperty: 1, BadAtom in X_GetProperty: 90", for failure messages.
    std::string summary() const;

private:
    // Xlib's handler, stored type-erased: Xlib's header and its macros (None,
    // Bool, Status) stay out of the tests that include this one.
    using Handler = void (*)();
    Handler previous = nullptr;
};
} // namespace nimbra::testing
