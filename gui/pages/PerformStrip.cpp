/*
 * Creates the PERFORM strip's compact knobs and later places them. Building must come first, and
 * layout runs once the strip has its size. Layout spreads the knobs evenly between the title area
 * and the right margin.
 */
#include "gui/pages/PerformStrip.h"

#include "gui/pages/PageGeometry.h"

namespace nimbra::gui
{
namespace
{
struct PerformKnob
{
    const char* parameterId;
    Role role;
    const char* label;
};

// Array order is the strip's left-to-right order, and each entry's role is handed to its Knob.
constexpr PerformKnob performKnobs[] {
    { "o1_detune", Role::osc, "DETUNE" }, { "sub", Role::osc, "SUB" },           { "cutoff", Role::filter, "CUTOFF" },
    { "res", Role::filter, "RES" },       { "aenv_a", Role::env, "ATTACK" },     { "aenv_r", Role::env, "RELEASE" },
    { "lfo_rate", Role::lfo, "LFO RATE" }, { "rv_mix", Role::fx, "REVERB" },     { "master", Role::neutral, "VOLUME" },
};

constexpr float titleWidth = 110.0f;  // left of the first knob
constexpr float rightMargin = 12.0f;  // after the last knob
} // namespace

void buildPerformStrip (SectionFrame& perform, std::vector<std::unique_ptr<Knob>>& knobs, const PageContext& context)
{
    perform.title = "PERFORM";
    perform.dark = true;
    perform.role = Role::neutral;
    for (const auto& [parameterId, role, label] : performKnobs)
    {
        auto knob = std::make_unique<Knob> (parameterOf<juce::RangedAudioParameter> (context.apvts, parameterId),
                                            context.theme, role, label);
        knob->compact = true;
        perform.addAndMakeVisible (*knob);
        knobs.push_back (std::move (knob));
    }
}

void layoutPerformKnobs (const SectionFrame& perform, const std::vector<std::unique_ptr<Knob>>& knobs)
{
    namespace geometry = pageGeometry;
    if (knobs.empty())
        return;

    const auto count = static_cast<float> (knobs.size());
    const auto width = static_cast<float> (perform.getWidth());
    // Step is the distance from one knob's left edge to the next. On a 900-wide strip it is (900 −
    // 110 − 12 − 9 × 62) / 8 + 62 = 89.5, so the last knob spans 826 to 888, 12 short of the edge.
    // A single knob gets step 0 and sits right after the title.
    const auto step = knobs.size() > 1
                          ? (width - titleWidth - rightMargin - geometry::knobWidth * count) / (count - 1.0f) + geometry::knobWidth
                          : 0.0f;
    // Centred vertically, so a strip lower than a knob gives a negative top.
    const auto top = (static_cast<float> (perform.getHeight()) - geometry::knobHeight) / 2.0f;
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (geometry::toBounds (titleWidth + static_cast<float> (i) * step, top, geometry::knobWidth,
                                                 geometry::knobHeight));
}
} // namespace nimbra::gui
