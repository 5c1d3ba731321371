#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace nimbra::gui
{
// Base of every control that can be operated from the keyboard. Focus arrives by
// Tab (or from code), never by a click: a host's own keys (Space for transport)
// must not press the button the user last clicked. A control with focus shows a
// ring; nothing else about its look depends on focus.
class FocusableControl : public juce::Component
{
public:
    FocusableControl();

    // Whether paint should draw the focus ring now.
    bool showsFocusRing() const noexcept;

    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

protected:
    // For parameter callbacks: repaint, and let a screen reader announce the new value.
    void showNewValue();
};
} // namespace nimbra::gui
