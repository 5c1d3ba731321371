#include "gui/FocusableControl.h"

namespace nimbra::gui
{
FocusableControl::FocusableControl() { setWantsKeyboardFocus (true); }

bool FocusableControl::showsFocusRing() const noexcept { return focusArrivedByKeyboard && hasKeyboardFocus (false); }

void FocusableControl::focusGained (FocusChangeType cause)
{
    focusArrivedByKeyboard = cause != focusChangedByMouseClick;
    repaint();
}

void FocusableControl::focusLost (FocusChangeType)
{
    focusArrivedByKeyboard = false;
    repaint();
}

bool isPressKey (const juce::KeyPress& key) noexcept
{
    return key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::spaceKey);
}
} // namespace nimbra::gui
