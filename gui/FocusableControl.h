#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace nimbra::gui
{
// Base of every control that can be operated from the keyboard. A click takes the
// keyboard focus quietly; only focus that arrived by keyboard shows the ring, so a
// mouse user never sees the controls change.
class FocusableControl : public juce::Component
{
public:
    FocusableControl();

    // Whether paint should draw the focus ring now.
    bool showsFocusRing() const noexcept;

    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

private:
    bool focusArrivedByKeyboard = false;
};

// Return and Space: the keys that press a button, tile or chip.
bool isPressKey (const juce::KeyPress& key) noexcept;
} // namespace nimbra::gui
