#pragma once

// Drives the editor's components as a user's mouse would, without a window:
// finds controls by type and delivers synthetic press, drag and release
// events to them. Message thread, like the editor.

#include "HostIo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

namespace nimbra::clap::testing
{
// Every component of type T at or below `root`, depth first in child order.
template <typename T>
std::vector<T*> componentsOfType (juce::Component& root)
{
    std::vector<T*> found;
    if (auto* match = dynamic_cast<T*> (&root))
        found.push_back (match);
    for (auto* child : root.getChildren())
        for (auto* below : componentsOfType<T> (*child))
            found.push_back (below);
    return found;
}

// The first such component that also passes `accept`; null when none does.
template <typename T>
T* firstComponentOfType (juce::Component& root, const std::function<bool (T&)>& accept = {})
{
    for (auto* candidate : componentsOfType<T> (root))
        if (! accept || accept (*candidate))
            return candidate;
    return nullptr;
}

// A press of the left button at `from`, `steps` even moves to `to` and a
// release there, both points in `target`'s own coordinates. Like a real
// mouse the events go to the component under the press (the target or one of
// its children that takes clicks), which keeps them until the release.
void dragMouse (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps = 8);

// A press and release at one point; a double-click is two of them and then
// JUCE's double-click call, in the order JUCE delivers them.
void clickMouse (juce::Component& target, juce::Point<float> at);
void doubleClickMouse (juce::Component& target, juce::Point<float> at);

// One notch of the wheel at a point: up for positive steps.
void turnWheel (juce::Component& target, juce::Point<float> at, float steps);

// The plug-in's output events for one parameter, as a compact line:
// "begin value value end", with anything about another parameter as "other".
std::string gestureTrace (const std::vector<OutputEvents::Recorded>& events, clap_id parameter);
} // namespace nimbra::clap::testing
