/*
 * Maps categories to and from the display names that preset files store. Names are matched on
 * ASCII-lowered bytes, so the result never depends on the locale.
 */
#include "presets/Category.h"

#include "presets/AsciiCase.h"

namespace nimbra::presets
{
const char* categoryName (Category category) noexcept
{
    const auto index = static_cast<int> (category);
    // An out-of-range value yields an empty name instead of an index past the table.
    return index >= 0 && index < categoryCount ? categoryNames[static_cast<size_t> (index)] : "";
}

std::optional<Category> categoryFromText (const juce::String& text)
{
    auto wanted = asciiLowerCase (text);
    // "PIANO" lowers to "piano" and becomes "synth piano", which then matches index 5.
    if (wanted == "piano")
        wanted = asciiLowerCase (categoryName (Category::synthPiano));

    for (int i = 0; i < categoryCount; ++i)
        if (asciiLowerCase (categoryNames[static_cast<size_t> (i)]) == wanted)
            return static_cast<Category> (i);
    return std::nullopt;
}
} // namespace nimbra::presets
