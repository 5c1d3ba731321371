/*
 * Finds a page by its case-insensitive name or by its exact decimal index, so "2" matches but "02"
 * does not.
 */
#include "tools/shot/EditorPages.h"

namespace nimbra::shot
{
std::optional<int> pageIndex (const juce::String& nameOrIndex)
{
    const auto text = nameOrIndex.trim();
    for (std::size_t i = 0; i < pageNames.size(); ++i)
        if (text.equalsIgnoreCase (pageNames[i]) || text == juce::String (static_cast<int> (i)))
            return static_cast<int> (i);
    return std::nullopt;
}
} // namespace nimbra::shot
