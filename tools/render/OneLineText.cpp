/*
 * Copies text one code point at a time, keeping other characters and escaping C0 controls, DEL, C1
 * controls and the Unicode line and paragraph separators.
 */
#include "tools/render/OneLineText.h"

namespace nimbra::render
{
namespace
{
bool isControl (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}
} // namespace

juce::String oneLine (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! isControl (c))
            result += juce::String::charToString (c);
        else if (c == '\n')
            result += "\\n";
        else if (c == '\r')
            result += "\\r";
        else if (c == '\t')
            result += "\\t";
        else
            result += "\\u" + juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', 4);
    }
    return result;
}
} // namespace nimbra::render
