/*
 * Each row of the parameter table becomes one of the Finite parameter types, carrying its range,
 * its default and its value text. GroupedLayout then nests that parameter under the groups named
 * by the row's slash-separated path. Float rows get a linear or fourth-power range and percent,
 * hertz or fixed text; integer rows print their number with the row's suffix; choices take their
 * entries in index order. Rows are added in table order, and the finished layout is moved out in
 * one step.
 */
#include "plugin/ParameterLayout.h"

#include "plugin/FiniteParameter.h"
#include "plugin/ParameterTable.h"
#include "plugin/ParameterText.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace nimbra
{
namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using Group = juce::AudioProcessorParameterGroup;

juce::String text (std::string_view characters)
{
    // A string_view need not end in a terminator, so the length is passed explicitly.
    return juce::String (characters.data(), characters.size());
}

// Half of the travel lands below 1/16 of the span: fine control of short times
// and low frequencies. Computed in double so both directions agree closely.
juce::NormalisableRange<float> skewedRange (float min, float max)
{
    const double start = min;
    const double span = static_cast<double> (max) - static_cast<double> (min);
    constexpr double exponent = 0.25;

    auto from0To1 = [start, span] (float, float, float normalised)
    {
        // Normalised 0.5 gives 0.5^4 = 0.0625 of the span; for cutoff 20..20000 that is 20 + 19980
        // × 0.0625 = 1268.75 Hz.
        return static_cast<float> (start + span * std::pow (static_cast<double> (normalised), 1.0 / exponent));
    };
    auto to0To1 = [start, span] (float, float, float value)
    {
        // The ratio is clamped, so a value outside the range maps to 0 or 1 before the fourth root
        // is taken.
        const double ratio = juce::jlimit (0.0, 1.0, (static_cast<double> (value) - start) / span);
        return static_cast<float> (std::pow (ratio, exponent));
    };
    return { min, max, from0To1, to0To1 };
}

juce::NormalisableRange<float> rangeOf (const ParameterRow& row)
{
    if (row.mapping == Mapping::fourthPower)
        return skewedRange (row.min, row.max);
    // An interval of 0 makes the range continuous, and a skew of 1 makes it linear.
    return { row.min, row.max, 0.0f, 1.0f };
}

juce::String valueText (const ParameterRow& row, float value)
{
    switch (row.text)
    {
        case ValueText::percent: return parameterText::formatPercent (value);
        case ValueText::hertz: return parameterText::formatHz (value);
        case ValueText::fixed: break;
    }
    return parameterText::formatFixed (value, row.decimals, text (row.suffix));
}

float valueFromText (const ParameterRow& row, const juce::String& typed, float fallback)
{
    switch (row.text)
    {
        case ValueText::percent: return parameterText::parsePercent (typed, fallback);
        case ValueText::hertz: return parameterText::parseHz (typed, fallback);
        case ValueText::fixed: break;
    }
    return parameterText::parseNumber (typed, fallback);
}

// `row` is an element of the static table, so the text functions may keep it.
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterRow& row)
{
    const juce::ParameterID id { text (row.id), row.versionHint };
    const auto name = text (row.name);
    // The casts below truncate toward zero when this default is used for an integer or choice
    // parameter.
    const float initial = defaultValue (row);

    switch (row.kind)
    {
        case ParameterKind::integer:
        {
            // The second argument, the maximum string length, is ignored.
            auto attributes = juce::AudioParameterIntAttributes()
                                  .withStringFromValueFunction ([&row] (int value, int)
                                                                { return parameterText::formatInteger (value, text (row.suffix)); })
                                  .withValueFromStringFunction ([] (const juce::String& typed)
                                                                { return parameterText::parseInteger (typed); });
            return std::make_unique<FiniteIntParameter> (id, name, static_cast<int> (row.min), static_cast<int> (row.max),
                                                         static_cast<int> (initial), attributes);
        }
        case ParameterKind::choice:
        {
            juce::StringArray entries;
            for (const auto entry : row.entries)
                entries.add (text (entry));
            return std::make_unique<FiniteChoiceParameter> (id, name, entries, static_cast<int> (initial));
        }
        case ParameterKind::toggle:
            // A switch starts on when its default is 0.5 or more, the same threshold the
            // onFromHalf conversion uses.
            return std::make_unique<FiniteBoolParameter> (id, name, initial >= 0.5f);
        case ParameterKind::floating:
            break;
    }
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([&row] (float value, int) { return valueText (row, value); })
                          .withValueFromStringFunction ([&row, initial] (const juce::String& typed)
                                                        { return valueFromText (row, typed, initial); });
    return std::make_unique<FiniteFloatParameter> (id, name, rangeOf (row), initial, attributes);
}

// Builds the group tree from the rows' group paths. A group closes as soon as
// a row leaves it, so the flattened tree, which is the host order, is the
// table order. A group a later row returns to (the amp envelope's velocity,
// after the filter envelope) opens again as a second group of that name.
class GroupedLayout
{
public:
    void add (std::string_view path, std::unique_ptr<juce::RangedAudioParameter> parameter)
    {
        const auto levels = split (path);
        // This counts the leading levels the new path shares with the open groups, closes every
        // deeper group, then opens the rest. For example, with Effects/Chorus open and the path
        // Effects/Delay, shared is 1, so Chorus closes into Effects and Delay opens under it.
        std::size_t shared = 0;
        while (shared < open.size() && shared < levels.size() && open[shared].name == levels[shared])
            ++shared;
        while (open.size() > shared)
            closeInnermost();
        while (open.size() < levels.size())
            openGroup (levels[open.size()]);

        // A row with an empty path has already closed every open group, so its parameter goes to
        // the top level.
        if (open.empty())
            layout.add (std::move (parameter));
        else
            open.back().group->addChild (std::move (parameter));
    }

    Layout finish() &&
    {
        // Groups still open at the end are closed innermost first, so each one lands inside its
        // parent and the outermost lands in the layout.
        while (! open.empty())
            closeInnermost();
        return std::move (layout);
    }

private:
    struct OpenGroup
    {
        std::string_view name;
        std::unique_ptr<Group> group;
    };

    static std::vector<std::string_view> split (std::string_view path)
    {
        std::vector<std::string_view> levels;
        while (! path.empty())
        {
            // find returns npos when there is no slash, and min turns that into the end of the
            // last level.
            const auto end = std::min (path.find ('/'), path.size());
            levels.push_back (path.substr (0, end));
            // This drops the level and its slash; at the last level, end + 1 would pass the end,
            // so it is held to the size.
            path.remove_prefix (std::min (end + 1, path.size()));
        }
        return levels;
    }

    void openGroup (std::string_view name)
    {
        // The name view outlives this call, which relies on paths coming from the static table;
        // "/" is the group's subgroup separator.
        open.push_back ({ name, std::make_unique<Group> (uniqueId (name), text (name), "/") });
    }

    void closeInnermost()
    {
        // The group is moved out before pop_back, which would otherwise destroy it.
        auto group = std::move (open.back().group);
        open.pop_back();
        if (open.empty())
            layout.add (std::move (group));
        else
            open.back().group->addChild (std::move (group));
    }

    // "Amp Envelope" becomes "amp_envelope", a second one "amp_envelope_2":
    // VST3 hashes the ID into a unit id and LV2 makes a symbol of it, and both
    // need it unique and plain.
    juce::String uniqueId (std::string_view name)
    {
        juce::String base;
        for (const char c : name)
            base += juce::CharacterFunctions::isLetterOrDigit (c) ? juce::String::charToString (juce::CharacterFunctions::toLowerCase (c)) : "_";
        auto id = base;
        // Suffixes start at 2 and rise until an ID not yet used is found.
        for (int copy = 2; usedIds.contains (id); ++copy)
            id = base + "_" + juce::String (copy);
        usedIds.add (id);
        return id;
    }

    Layout layout;
    std::vector<OpenGroup> open;
    juce::StringArray usedIds;
};
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    GroupedLayout layout;
    for (const auto& row : parameterTable)
        layout.add (row.group, makeParameter (row));
    // finish is rvalue-qualified, so the builder is moved into it and cannot be used afterwards.
    return std::move (layout).finish();
}
} // namespace nimbra
