/*
 * Converts parameter values to display text and back. Every parser goes through leadingNumber. It
 * reads only the sign, digits, point and exponent at the start of the text, so trailing units such
 * as "Hz" or "%" are ignored. The parse functions then scale that number, or use their fallback
 * (zero for integers) when no number leads.
 */
#include "plugin/ParameterText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace nimbra::parameterText
{
namespace
{
bool isDigit (char c) { return c >= '0' && c <= '9'; }

juce::String printf (const char* format, double value, int decimals)
{
    char buffer[64];
    // The "%.*f" formats take the precision before the value, so decimals is passed first.
    std::snprintf (buffer, sizeof (buffer), format, decimals, value);
    return juce::String (buffer);
}

// std::round sends halves away from zero: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAwayFromZero (double value) { return std::round (value); }
} // namespace

std::optional<double> leadingNumber (const juce::String& text)
{
    const std::string s = text.toStdString();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\f' || s[i] == '\v'))
        ++i;

    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';

    // The sign is kept aside and applied at the end, so from_chars sees only the unsigned digits
    // and never a leading '+'.
    const size_t start = i;
    size_t digits = 0;
    while (i < s.size() && isDigit (s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.')
    {
        ++i;
        while (i < s.size() && isDigit (s[i]))
            ++i, ++digits;
    }
    // A bare sign or a lone "." leaves no digits and yields nothing.
    if (digits == 0)
        return std::nullopt;

    // An exponent counts only when digits follow it ("1e" is 1, then text).
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        size_t j = i + 1;
        const bool exponentSign = j < s.size() && (s[j] == '+' || s[j] == '-');
        const bool minus = exponentSign && s[j] == '-';
        if (exponentSign)
            ++j;
        if (j < s.size() && isDigit (s[j]))
        {
            negativeExponent = minus;
            while (j < s.size() && isDigit (s[j]))
                ++j;
            i = j;
        }
    }

    double magnitude = 0.0;
    const auto result = std::from_chars (s.data() + start, s.data() + i, magnitude);
    constexpr double largest = std::numeric_limits<float>::max();
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too small underflows to 0, too large is held at the float limit.
        magnitude = negativeExponent ? 0.0 : largest;
    }
    else if (result.ec != std::errc())
    {
        return std::nullopt;
    }
    // A value that from_chars accepts may still exceed the float range: "1e300" is held at about
    // 3.4e38.
    magnitude = std::fmin (magnitude, largest);
    return negative ? -magnitude : magnitude;
}

juce::String formatFixed (float value, int decimals, const juce::String& suffix)
{
    double v = value;
    // A value that rounds to zero prints as zero, so "-0.0" never appears.
    if (roundHalfAwayFromZero (v * std::pow (10.0, decimals)) == 0.0)
        v = 0.0;
    return printf ("%.*f", v, decimals) + suffix;
}

juce::String formatPercent (float value)
{
    char buffer[64];
    // 0.5 prints as "50%", with no decimals.
    std::snprintf (buffer, sizeof (buffer), "%.0f%%", static_cast<double> (value) * 100.0);
    return juce::String (buffer);
}

juce::String formatHz (float value)
{
    char buffer[64];
    // For example, 440 prints "440.0 Hz" and 1500 prints "1.5 kHz".
    if (value < 1000.0f)
        std::snprintf (buffer, sizeof (buffer), "%.1f Hz", static_cast<double> (value));
    else
        std::snprintf (buffer, sizeof (buffer), "%.1f kHz", static_cast<double> (value) / 1000.0);
    return juce::String (buffer);
}

juce::String formatInteger (int value, const juce::String& suffix)
{
    return juce::String (value) + suffix;
}

float parseNumber (const juce::String& text, float fallback)
{
    const auto number = leadingNumber (text);
    return number ? static_cast<float> (*number) : fallback;
}

float parsePercent (const juce::String& text, float fallback)
{
    const auto number = leadingNumber (text);
    return number ? static_cast<float> (*number / 100.0) : fallback;
}

float parseHz (const juce::String& text, float fallback)
{
    const auto number = leadingNumber (text);
    double hz = number ? *number : static_cast<double> (fallback);
    // A 'k' anywhere in the text scales by 1000, so "2.5 kHz" gives 2500.
    if (text.containsAnyOf ("kK"))
        hz *= 1000.0;
    // The clamp is needed because the factor of 1000 can push a number that was within the float
    // range beyond it.
    return static_cast<float> (std::fmax (std::fmin (hz, std::numeric_limits<float>::max()), -std::numeric_limits<float>::max()));
}

int parseInteger (const juce::String& text)
{
    const auto number = leadingNumber (text);
    if (! number)
        return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // The value is clamped before the cast, because converting a double outside the int range is
    // undefined. "2.5" gives 3 and "1e20" gives INT_MAX.
    return static_cast<int> (std::fmax (lowest, std::fmin (highest, roundHalfAwayFromZero (*number))));
}
} // namespace nimbra::parameterText
