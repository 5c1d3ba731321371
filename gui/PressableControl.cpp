/*
 * Routes left mouse presses and Return or Space to the subclass's press, and repaints when the
 * pointer enters or leaves.
 */
#include "gui/PressableControl.h"

namespace nimbra::gui
{
void PressableControl::mouseEnter (const juce::MouseEvent&) { repaint(); }
void PressableControl::mouseExit (const juce::MouseEvent&) { repaint(); }

void PressableControl::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        press();
}

bool PressableControl::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::returnKey) && ! key.isKeyCode (juce::KeyPress::spaceKey))
        return false;
    press();
    return true;
}
} // namespace nimbra::gui
