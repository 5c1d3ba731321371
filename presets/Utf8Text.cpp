#include "presets/Utf8Text.h"

#include "presets/RegularFileRead.h"

#include <algorithm>
#include <limits>

namespace nimbra::presets
{
namespace
{
bool isContinuation (unsigned char byte) noexcept
{
    return (byte & 0xC0) == 0x80;
}

// Length of the sequence starting at `text`, or 0 when it is not one valid
// character. The ranges of the second byte are what exclude overlong forms,
// surrogates and code points above 10FFFF.
std::size_t sequenceLength (const unsigned char* text, std::size_t available) noexcept
{
    const auto lead = text[0];
    if (lead < 0x80)
        return 1;

    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // below: overlong
        else if (lead == 0xED)
            high = 0x9F; // above: surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // below: overlong
        else if (lead == 0xF4)
            high = 0x8F; // above: beyond 10FFFF
    }
    else
        return 0; // a continuation byte, C0/C1 (always overlong) or F5-FF

    if (available < length || text[1] < low || text[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (! isContinuation (text[i]))
            return 0;
    return length;
}

bool startsWith (const juce::MemoryBlock& bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.getSize() < mark.size())
        return false;
    return std::equal (mark.begin(), mark.end(), static_cast<const unsigned char*> (bytes.getData()));
}
} // namespace

bool isValidUtf8 (const void* data, std::size_t size) noexcept
{
    const auto* text = static_cast<const unsigned char*> (data);
    for (std::size_t i = 0; i < size;)
    {
        const auto length = sequenceLength (text + i, size - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

TextFileRead readTextFile (const juce::File& file, std::size_t maxBytes)
{
    auto read = readRegularFile (file, maxBytes);
    if (! read.ok())
        return { {}, read.error };

    const auto& bytes = read.data;
    if (bytes.getSize() > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return { {}, "is too large" };

    // The framework converts UTF-16 itself; what it makes of lone surrogates is
    // caught by checking the converted text like any other.
    const bool utf16 = startsWith (bytes, { 0xFE, 0xFF }) || startsWith (bytes, { 0xFF, 0xFE });
    if (! utf16 && ! isValidUtf8 (bytes.getData(), bytes.getSize()))
        return { {}, "is not UTF-8 text" };

    auto text = juce::String::createStringFromData (bytes.getData(), static_cast<int> (bytes.getSize()));
    if (utf16 && ! isValidUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return { {}, "is not UTF-16 text" };
    return { std::move (text), {} };
}
} // namespace nimbra::presets
