#include "presets/Utf8Text.h"

#include <limits>

namespace nimbra::presets
{
bool isValidUtf8 (const void* data, std::size_t size) noexcept
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return false;
    return juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data), static_cast<int> (size));
}

juce::String loadTextFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};

    const auto* start = static_cast<const juce::uint8*> (bytes.getData());
    const auto size = bytes.getSize();
    // The framework converts UTF-16 itself, without walking broken sequences.
    const bool utf16 = size >= 2 && ((start[0] == 0xFE && start[1] == 0xFF) || (start[0] == 0xFF && start[1] == 0xFE));
    if (! utf16 && ! isValidUtf8 (start, size))
        return {};
    return juce::String::createStringFromData (start, static_cast<int> (size));
}
} // namespace nimbra::presets
