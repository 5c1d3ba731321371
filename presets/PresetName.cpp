/*
 * Cleans names for display and for use as file names. readableName turns control characters into
 * spaces and trims. withoutPathCharacters also turns path characters into "-". fileSafeName then
 * cuts the result to maxPresetNameBytes without splitting a UTF-8 sequence.
 */
#include "presets/PresetName.h"

namespace nimbra::presets
{
namespace
{
bool isControl (juce::juce_wchar c) noexcept
{
    // Covers C0 controls, DEL, C1 controls and the Unicode line and paragraph separators.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

juce::String firstBytes (const juce::String& text, int maxBytes)
{
    if (static_cast<int> (text.getNumBytesAsUTF8()) <= maxBytes)
        return text;

    auto end = text.getCharPointer();
    for (int bytes = 0;;)
    {
        const auto next = static_cast<int> (juce::CharPointer_UTF8::getBytesRequiredFor (*end));
        // A character is kept only whole. With a 4-byte limit, a 3-byte character then a 2-byte
        // one stops at 3 bytes, since 3 + 2 > 4.
        if (bytes + next > maxBytes)
            break;
        bytes += next;
        ++end;
    }
    return juce::String (text.getCharPointer(), end);
}
} // namespace

juce::String readableName (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        result += isControl (*p) ? juce::juce_wchar (' ') : *p;
    return result.trim();
}

juce::String withoutPathCharacters (const juce::String& text)
{
    return readableName (text).replaceCharacters ("\\/:*?\"<>|", "---------");
}

juce::String fileSafeName (const juce::String& text)
{
    // Trimmed again because the cut can leave a trailing space.
    return firstBytes (withoutPathCharacters (text), maxPresetNameBytes).trim();
}
} // namespace nimbra::presets
