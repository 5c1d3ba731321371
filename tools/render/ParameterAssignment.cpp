/*
 * Applies one "ID=VALUE" text to a plug-in parameter. The ID must be in both the parameter table
 * and the value-tree state. The table row's kind picks how the value is read: choices by entry
 * name or index, toggles by word, numbers plain or through the parameter's text reader, each
 * giving a normalised 0-1 value. Only a value that reads is set, inside a change gesture;
 * otherwise the failure names the form expected.
 */
#include "tools/render/ParameterAssignment.h"

#include "plugin/ParameterTable.h"
#include "plugin/ParameterText.h"
#include "tools/render/WholeNumber.h"

#include <optional>

namespace nimbra::render
{
namespace
{
// The view need not end in a null, so its length is passed.
juce::String text (std::string_view characters)
{
    return juce::String (characters.data(), characters.size());
}

// Entry names are tried first, ignoring case, then digits only as an index. Example: with four
// entries, "2" gives convertTo0to1 (2) and "4" fails; "-1" and "1.5" are not digits only.
std::optional<float> choiceValue (const ParameterRow& row, const juce::RangedAudioParameter& parameter, const juce::String& typed)
{
    const auto count = static_cast<int> (row.entries.size());
    for (int i = 0; i < count; ++i)
        if (text (row.entries[static_cast<std::size_t> (i)]).equalsIgnoreCase (typed))
            return parameter.convertTo0to1 (static_cast<float> (i));

    if (typed.isNotEmpty() && typed.containsOnly ("0123456789"))
    {
        const int index = typed.getIntValue();
        if (index < count)
            return parameter.convertTo0to1 (static_cast<float> (index));
    }
    return std::nullopt;
}

// Toggles take the normalised value directly: 1 for on, 0 for off, with matching that ignores
// case.
std::optional<float> switchValue (const juce::String& typed)
{
    const auto lower = typed.toLowerCase();
    if (lower == "on" || lower == "true" || lower == "yes" || lower == "1")
        return 1.0f;
    if (lower == "off" || lower == "false" || lower == "no" || lower == "0")
        return 0.0f;
    return std::nullopt;
}

// A bare number is a plain value, as presets store it ("res=0.4"). Text with a
// unit goes through the parameter's own reader, as typed into the editor
// ("40%", "2k", "1.5 kHz"); that reader falls back to the default for text
// without a number, which here is an error instead.
std::optional<float> numberValue (const juce::RangedAudioParameter& parameter, const juce::String& typed)
{
    if (const auto plain = wholeNumber (typed))
    {
        const auto& range = parameter.getNormalisableRange();
        // The plain value is clamped to the range before normalising, so an out-of-range number
        // sets the nearest end instead of failing.
        return range.convertTo0to1 (juce::jlimit (range.start, range.end, static_cast<float> (*plain)));
    }
    if (! parameterText::leadingNumber (typed))
        return std::nullopt;
    return parameter.getValueForText (typed);
}

std::optional<float> normalisedValue (const ParameterRow& row, const juce::RangedAudioParameter& parameter, const juce::String& typed)
{
    // Floating and integer rows fall through to numberValue.
    switch (row.kind)
    {
        case ParameterKind::choice: return choiceValue (row, parameter, typed);
        case ParameterKind::toggle: return switchValue (typed);
        case ParameterKind::floating:
        case ParameterKind::integer: break;
    }
    return numberValue (parameter, typed);
}

juce::String expectedForm (const ParameterRow& row, const juce::RangedAudioParameter& parameter)
{
    if (row.kind == ParameterKind::choice)
    {
        juce::StringArray entries;
        for (const auto entry : row.entries)
            entries.add (text (entry));
        return "one of " + entries.joinIntoString (", ") + " (or its index)";
    }
    if (row.kind == ParameterKind::toggle)
        return "on or off";
    // The ends as the parameter displays them (normalised 0 and 1), then the table's raw min and
    // max.
    return "a number from " + parameter.getText (0.0f, 32) + " to " + parameter.getText (1.0f, 32)
           + " (" + juce::String (row.min) + " to " + juce::String (row.max) + ")";
}
} // namespace

juce::Result applyParameterAssignment (juce::AudioProcessorValueTreeState& parameters, const juce::String& assignment)
{
    // Split at the first '=', so a value may hold more; with no '=' the whole text is the ID and
    // the value is empty.
    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto typed = assignment.fromFirstOccurrenceOf ("=", false, false).trim();

    const auto* row = findParameter (id.toRawUTF8());
    auto* parameter = row != nullptr ? parameters.getParameter (id) : nullptr;
    if (parameter == nullptr)
        return juce::Result::fail ("unknown parameter ID \"" + id + "\"");

    const auto normalised = normalisedValue (*row, *parameter, typed);
    if (! normalised)
        return juce::Result::fail ("cannot read \"" + typed + "\" as a value of " + id + ": expected "
                                   + expectedForm (*row, *parameter));

    // The set sits inside a begin and end gesture so a host sees it as one user change.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (*normalised);
    parameter->endChangeGesture();
    return juce::Result::ok();
}
} // namespace nimbra::render
