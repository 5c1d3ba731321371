#include "presets/UntrustedJson.h"

#include "presets/Utf8Text.h"

#include <algorithm>
#include <string>

namespace nimbra::presets
{
namespace
{
int hexValue (char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The UTF-16 unit of a "\uXXXX" escape starting at `text`, or -1.
long escapedUnit (const char* text) noexcept
{
    if (text[0] != '\\' || text[1] != 'u')
        return -1;
    long unit = 0;
    for (int i = 2; i < 6; ++i)
    {
        const auto digit = hexValue (text[i]); // stops at the terminating zero
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHighSurrogate (long unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate (long unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUtf8 (std::string& out, juce::juce_wchar c)
{
    char bytes[4];
    juce::CharPointer_UTF8 writer (bytes);
    writer.write (c);
    out.append (bytes, static_cast<size_t> (writer.getAddress() - bytes));
}

// One linear walk over the text, tokenising strings as the framework's reader
// does: a string opens with either quote and ends at the same quote, and a
// backslash hides the character after it. A quote the reader would not take as
// a string is a syntax error there, so it stops before anything after it matters.
//
// The same walk mends what the reader gets wrong: it reads "\uD83C\uDFB9" (how it
// writes a character beyond U+FFFF) as two separate surrogates, which are no
// text. Such a pair becomes the character itself and a lone surrogate U+FFFD.
struct Screen
{
    juce::String error;
    std::string mended; // the text with its surrogate escapes mended; empty when it had none
};

Screen screen (const char* text)
{
    Screen result;
    const auto* copiedUpTo = text;
    const auto mend = [&] (const char* from, const char* to, juce::juce_wchar c)
    {
        result.mended.append (copiedUpTo, static_cast<size_t> (from - copiedUpTo));
        appendUtf8 (result.mended, c);
        copiedUpTo = to;
    };

    int depth = 0, members = 0;
    int objectMembers[maxJsonNesting + 1] {}; // per open object or array, outermost first
    char quote = 0; // inside a string when not 0
    const auto* p = text;
    for (; *p != 0; ++p)
    {
        const auto c = *p;
        if (quote != 0)
        {
            if (c == '\\')
            {
                if (const auto unit = escapedUnit (p); isHighSurrogate (unit) || isLowSurrogate (unit))
                {
                    const auto next = escapedUnit (p + 6);
                    if (isHighSurrogate (unit) && isLowSurrogate (next))
                    {
                        mend (p, p + 12, static_cast<juce::juce_wchar> (0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00)));
                        p += 11;
                    }
                    else
                    {
                        mend (p, p + 6, 0xFFFD);
                        p += 5;
                    }
                }
                else if (*++p == 0)
                    break;
            }
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxJsonNesting)
                return { "is nested deeper than " + juce::String (maxJsonNesting) + " levels", {} };
            objectMembers[depth] = 0;
        }
        else if (c == ']' || c == '}')
            depth = std::max (0, depth - 1);
        else if (c == ':')
        {
            if (++members > maxJsonMembers)
                return { "has more than " + juce::String (maxJsonMembers) + " members", {} };
            if (++objectMembers[depth] > maxJsonObjectMembers)
                return { "has an object of more than " + juce::String (maxJsonObjectMembers) + " members", {} };
        }
    }
    if (copiedUpTo != text)
        result.mended.append (copiedUpTo, static_cast<size_t> (p - copiedUpTo));
    return result;
}
} // namespace

JsonRead parseUntrustedJson (const juce::String& text)
{
    const auto screened = screen (text.toRawUTF8());
    if (screened.error.isNotEmpty())
        return { {}, screened.error };

    JsonRead read;
    const auto result = screened.mended.empty()
                            ? juce::JSON::parse (text, read.value)
                            : juce::JSON::parse (juce::String::fromUTF8 (screened.mended.data(), static_cast<int> (screened.mended.size())), read.value);
    if (result.failed())
        return { {}, "is not JSON (" + result.getErrorMessage() + ")" };
    return read;
}

JsonRead readJsonFile (const juce::File& file, std::size_t maxBytes)
{
    const auto text = readTextFile (file, maxBytes);
    if (! text.ok())
        return { {}, text.error };
    return parseUntrustedJson (text.value);
}
} // namespace nimbra::presets
