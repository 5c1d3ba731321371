/*
 * Reads a trimmed string as one finite decimal number: its characters are screened first, then
 * strtod must consume every byte.
 */
#include "tools/render/WholeNumber.h"

#include <cmath>
#include <cstdlib>

namespace nimbra::render
{
std::optional<double> wholeNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    // strtod would also take hexadecimal, "inf" and "nan".
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789+-.eE"))
        return std::nullopt;

    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    const double value = std::strtod (utf8.c_str(), &end);
    // "1e999" overflows to infinity and "1.2.3" stops after "1.2", so both give nothing.
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}
} // namespace nimbra::render
