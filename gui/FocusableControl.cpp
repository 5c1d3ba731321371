/*
 * Gives keyboard-operable controls Tab focus but not click focus, repaints on each focus change so
 * the ring appears or goes, and reports value changes to accessibility clients.
 */
#include "gui/FocusableControl.h"

namespace nimbra::gui
{
FocusableControl::FocusableControl()
{
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

// Counts only this component's own focus, not a child's.
bool FocusableControl::showsFocusRing() const noexcept { return hasKeyboardFocus (false); }

void FocusableControl::focusGained (FocusChangeType) { repaint(); }

void FocusableControl::focusLost (FocusChangeType) { repaint(); }

void FocusableControl::showNewValue()
{
    repaint();
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}
} // namespace nimbra::gui
