#include "tools/render/ParameterAssignment.h"

#include "plugin/ParameterText.h"
#include "tools/render/WholeNumber.h"

#include <optional>

namespace nimbra::render
{
namespace
{
std::optional<float> choiceValue (const juce::AudioParameterChoice& choice, const juce::String& text)
{
    for (int i = 0; i < choice.choices.size(); ++i)
        if (choice.choices[i].equalsIgnoreCase (text))
            return choice.convertTo0to1 (static_cast<float> (i));

    if (text.containsOnly ("0123456789"))
    {
        const int index = text.getIntValue();
        if (index < choice.choices.size())
            return choice.convertTo0to1 (static_cast<float> (index));
    }
    return std::nullopt;
}

std::optional<float> switchValue (const juce::String& text)
{
    const auto lower = text.toLowerCase();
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
std::optional<float> numberValue (const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    if (const auto plain = wholeNumber (text))
    {
        const auto& range = parameter.getNormalisableRange();
        return range.convertTo0to1 (juce::jlimit (range.start, range.end, static_cast<float> (*plain)));
    }
    if (! parameterText::leadingNumber (text))
        return std::nullopt;
    return parameter.getValueForText (text);
}

juce::String expectedForm (const juce::RangedAudioParameter& parameter)
{
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return "one of " + choice->choices.joinIntoString (", ") + " (or its index)";
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return "on or off";
    const auto& range = parameter.getNormalisableRange();
    return "a number from " + parameter.getText (0.0f, 32) + " to " + parameter.getText (1.0f, 32)
           + " (" + juce::String (range.start) + " to " + juce::String (range.end) + ")";
}
} // namespace

juce::Result applyParameterAssignment (juce::AudioProcessorValueTreeState& parameters, const juce::String& assignment)
{
    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = assignment.fromFirstOccurrenceOf ("=", false, false).trim();

    auto* parameter = parameters.getParameter (id);
    if (parameter == nullptr)
        return juce::Result::fail ("unknown parameter ID \"" + id + "\"");

    std::optional<float> normalised;
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter))
        normalised = choiceValue (*choice, text);
    else if (dynamic_cast<const juce::AudioParameterBool*> (parameter) != nullptr)
        normalised = switchValue (text);
    else
        normalised = numberValue (*parameter, text);

    if (! normalised)
        return juce::Result::fail ("cannot read \"" + text + "\" as a value of " + id + ": expected "
                                   + expectedForm (*parameter));

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (*normalised);
    parameter->endChangeGesture();
    return juce::Result::ok();
}
} // namespace nimbra::render
