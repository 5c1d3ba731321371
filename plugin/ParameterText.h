#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Value-to-text and text-to-value conversions shared by the parameters.
namespace nimbra::parameterText
{
// The number at the start of the text (white space, sign, decimal or exponent
// form), or nothing. Never infinite or NaN: magnitudes are limited to the float range.
std::optional<double> leadingNumber (const juce::String& text);

juce::String formatFixed (float value, int decimals, const juce::String& suffix);
juce::String formatPercent (float value);
juce::String formatHz (float value);
juce::String formatInteger (int value, const juce::String& suffix);

float parseNumber (const juce::String& text, float fallback);
float parsePercent (const juce::String& text, float fallback);
float parseHz (const juce::String& text, float fallback);
int parseInteger (const juce::String& text);
} // namespace nimbra::parameterText
