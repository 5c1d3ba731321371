#pragma once

#include "gui/Theme.h"
#include "gui/pages/Section.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace nimbra::gui
{
class Segmented;

// What page builders bind their controls to.
struct PageContext
{
    juce::AudioProcessorValueTreeState& apvts;
    const ThemeSource& theme;
};

struct KnobSpec
{
    juce::String parameterId;
    juce::String label;
};
using KnobRow = std::vector<KnobSpec>;

// The parameter of that ID as the control's type expects it. The IDs are the
// editor's own constants, so a wrong one is a programming error.
template <typename Parameter>
Parameter& parameterOf (juce::AudioProcessorValueTreeState& apvts, const juce::String& parameterId)
{
    auto* parameter = dynamic_cast<Parameter*> (apvts.getParameter (parameterId));
    jassert (parameter != nullptr);
    return *parameter;
}

// A light frame at height y on the page's right-hand column, holding the
// optional selector (already one of the section's controls) and rows of knobs,
// each row centred. Returns where the next frame may start.
float addPanel (Section& section, const PageContext& context, const juce::String& title, Role role,
                const std::vector<KnobRow>& rows, Segmented* selector, float y);
} // namespace nimbra::gui
