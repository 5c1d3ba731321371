#pragma once

#include "gui/FocusableControl.h"

namespace nimbra::gui
{
// A control that acts when pressed: on a left mouse press (nothing happens on
// release), or on Return or Space while it has keyboard focus. Hover repaints, for
// looks that follow the pointer.
class PressableControl : public FocusableControl
{
public:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

protected:
    virtual void press() = 0;
};
} // namespace nimbra::gui
