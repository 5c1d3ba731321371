#include "plugin/StateBlockReader.h"

#include "presets/StoredNumber.h"
#include "presets/Utf8Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace nimbra
{
namespace
{
constexpr std::uint32_t magicNumber = 0x21324356; // "VC2!", the framework's XML block
constexpr int headerBytes = 8;

// The framework's names for a parameter's element and its attributes (literals,
// so .data() is a terminated text).
constexpr std::string_view paramElement = "PARAM";
constexpr std::string_view idAttribute = "id";
constexpr std::string_view valueAttribute = "value";

bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isNameChar (char c) noexcept
{
    const auto u = static_cast<unsigned char> (c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-' || u == ':'
           || u == '.' || u >= 0x80;
}

void appendUtf8 (std::string& out, std::uint32_t c)
{
    if (c < 0x80)
    {
        out.push_back (static_cast<char> (c));
    }
    else if (c < 0x800)
    {
        out.push_back (static_cast<char> (0xC0 | (c >> 6)));
        out.push_back (static_cast<char> (0x80 | (c & 0x3F)));
    }
    else if (c < 0x10000)
    {
        out.push_back (static_cast<char> (0xE0 | (c >> 12)));
        out.push_back (static_cast<char> (0x80 | ((c >> 6) & 0x3F)));
        out.push_back (static_cast<char> (0x80 | (c & 0x3F)));
    }
    else
    {
        out.push_back (static_cast<char> (0xF0 | (c >> 18)));
        out.push_back (static_cast<char> (0x80 | ((c >> 12) & 0x3F)));
        out.push_back (static_cast<char> (0x80 | ((c >> 6) & 0x3F)));
        out.push_back (static_cast<char> (0x80 | (c & 0x3F)));
    }
}

// The character a reference stands for ("amp", "#38", "#x26"; without & and ;),
// or nothing when it is not a well-formed reference to a character text may hold.
std::optional<std::uint32_t> referencedCharacter (std::string_view name)
{
    if (name == "amp")
        return '&';
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "quot")
        return '"';
    if (name == "apos")
        return '\'';
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;

    const bool hex = name[1] == 'x';
    const auto digits = name.substr (hex ? 2 : 1);
    std::uint32_t c = 0;
    const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), c, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return c;
}

// Attribute values and text with their references resolved. Checks every
// reference; appends the decoded text to `out` when one is given. False on a
// malformed reference or, where `inAttribute`, a bare '<'.
bool decodeText (std::string_view raw, std::string* out, bool inAttribute)
{
    // The longest reference there is: "&#x10FFFF;" or "&#1114111;".
    constexpr std::size_t longestReferenceName = 8;
    for (std::size_t i = 0; i < raw.size();)
    {
        const char c = raw[i];
        if (c == '<' && inAttribute)
            return false;
        if (c != '&')
        {
            if (out != nullptr)
                out->push_back (c);
            ++i;
            continue;
        }
        const auto semicolon = raw.substr (i + 1, longestReferenceName + 1).find (';');
        if (semicolon == std::string_view::npos)
            return false;
        const auto character = referencedCharacter (raw.substr (i + 1, semicolon));
        if (! character.has_value())
            return false;
        if (out != nullptr)
            appendUtf8 (*out, *character);
        i += semicolon + 2;
    }
    return true;
}

// A PARAM value the way the framework writes one: the whole text a decimal number
// (no white space, hexadecimal, "inf" or "nan") whose value a float can hold.
std::optional<double> plainNumber (std::string_view text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || ! presets::fitsAFloat (value))
        return std::nullopt;
    return value;
}

// One pass over the document text. Every check refuses the whole block; nothing
// is applied by the caller before the pass has finished.
class Reader
{
public:
    Reader (std::string_view documentText, const StateBlockSchema& blockSchema) : text (documentText), schema (blockSchema)
    {
        for (std::size_t i = 0; i < schema.parameterIds.size(); ++i)
            parameterIndex.emplace (schema.parameterIds[i], i);
        parameters.resize (schema.parameterIds.size());
        rootValues.resize (schema.rootAttributes.size());
    }

    juce::ValueTree read()
    {
        if (! readDocument())
            return {};

        juce::ValueTree tree { juce::Identifier (schema.rootName) };
        for (std::size_t i = 0; i < rootValues.size(); ++i)
            if (rootValues[i].has_value())
                tree.setProperty (juce::Identifier (schema.rootAttributes[i]), toJuceString (*rootValues[i]), nullptr);

        for (const auto i : parameterOrder)
        {
            juce::ValueTree child { juce::Identifier (paramElement.data()) };
            child.setProperty (idAttribute.data(), toJuceString (schema.parameterIds[i]), nullptr);
            if (const auto& value = *parameters[i]; value.has_value())
                child.setProperty (valueAttribute.data(), *value, nullptr);
            tree.appendChild (child, nullptr);
        }
        return tree;
    }

private:
    // An attribute's raw value as written, by the position of its name in a list.
    template <std::size_t N>
    using Wanted = std::array<std::optional<std::string_view>, N>;

    bool readDocument()
    {
        skipSpace();
        const auto declaration = text.substr (at, 6);
        if (declaration.starts_with ("<?xml") && declaration.size() == 6 && (isSpace (declaration[5]) || declaration[5] == '?'))
        {
            const auto end = text.find ("?>", at);
            if (end == std::string_view::npos)
                return false;
            at = end + 2;
            skipSpace();
        }

        if (! take ('<') || readName() != schema.rootName || ! readRootAttributes())
            return false;
        if (selfClosing)
            return finished();

        std::array<std::string_view, maxStateBlockDepth> open {};
        open[0] = schema.rootName;
        std::size_t depth = 1;
        while (depth > 0)
        {
            // Text between elements is checked and dropped.
            const auto tag = text.find ('<', at);
            if (tag == std::string_view::npos || ! decodeText (text.substr (at, tag - at), nullptr, false))
                return false;
            at = tag + 1;

            if (take ('/'))
            {
                if (readName() != open[depth - 1])
                    return false;
                skipSpace();
                if (! take ('>'))
                    return false;
                --depth;
                continue;
            }

            const auto name = readName();
            if (name.empty() || depth == maxStateBlockDepth)
                return false; // also "<!" and "<?", which our blocks never hold
            const bool read = depth == 1 && name == paramElement ? readParam() : readUnknownElement();
            if (! read)
                return false;
            if (! selfClosing)
                open[depth++] = name;
        }
        return finished();
    }

    bool finished()
    {
        skipSpace();
        return at == text.size();
    }

    bool readRootAttributes()
    {
        std::vector<std::string_view> names (schema.rootAttributes.begin(), schema.rootAttributes.end());
        std::vector<std::optional<std::string_view>> raw (names.size());
        if (! readAttributes (names, raw))
            return false;
        for (std::size_t i = 0; i < raw.size(); ++i)
        {
            if (! raw[i].has_value())
                continue;
            rootValues[i].emplace();
            decodeText (*raw[i], &*rootValues[i], true);
            if (rootValues[i]->size() > maxStateTextBytes)
                return false;
        }
        return true;
    }

    // Its attributes are checked; the element and what it holds are dropped.
    bool readUnknownElement() { return readAttributes (std::array<std::string_view, 0> {}, Wanted<0> {}); }

    bool readParam()
    {
        Wanted<2> raw;
        if (! readAttributes (std::array { idAttribute, valueAttribute }, raw))
            return false;
        if (! raw[0].has_value())
            return true;

        std::string id;
        decodeText (*raw[0], &id, true);
        const auto known = parameterIndex.find (id);
        if (known == parameterIndex.end())
            return true;

        std::optional<double> value; // none: the parameter's default
        if (raw[1].has_value())
        {
            std::string valueText;
            decodeText (*raw[1], &valueText, true);
            value = plainNumber (valueText);
            if (! value.has_value())
                return true;
        }
        auto& setting = parameters[known->second];
        if (! setting.has_value())
            parameterOrder.push_back (known->second);
        setting.emplace (value);
        return true;
    }

    // The attributes of a start tag up to its end, each checked. Those named in
    // `names` land in `found`; a second one of them refuses the block.
    template <typename Names, typename Found>
    bool readAttributes (const Names& names, Found&& found)
    {
        for (;;)
        {
            skipSpace();
            if (take ('>'))
            {
                selfClosing = false;
                return true;
            }
            if (take ('/'))
            {
                selfClosing = true;
                return take ('>');
            }

            const auto name = readName();
            if (name.empty())
                return false;
            skipSpace();
            if (! take ('='))
                return false;
            skipSpace();
            if (at == text.size() || (text[at] != '"' && text[at] != '\''))
                return false;
            const auto close = text.find (text[at], at + 1);
            if (close == std::string_view::npos)
                return false;
            const auto raw = text.substr (at + 1, close - at - 1);
            at = close + 1;
            if (raw.size() > maxStateAttributeBytes || ! decodeText (raw, nullptr, true))
                return false;

            for (std::size_t i = 0; i < std::size (names); ++i)
            {
                if (names[i] != name)
                    continue;
                if (found[i].has_value())
                    return false;
                found[i] = raw;
            }
        }
    }

    std::string_view readName()
    {
        const auto start = at;
        while (at < text.size() && isNameChar (text[at]))
            ++at;
        return text.substr (start, at - start);
    }

    bool take (char c)
    {
        if (at < text.size() && text[at] == c)
        {
            ++at;
            return true;
        }
        return false;
    }

    void skipSpace()
    {
        while (at < text.size() && isSpace (text[at]))
            ++at;
    }

    static juce::String toJuceString (const std::string& utf8)
    {
        return juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size()));
    }

    std::string_view text;
    std::size_t at = 0;
    bool selfClosing = false;
    const StateBlockSchema& schema;
    std::unordered_map<std::string, std::size_t> parameterIndex;

    // What the block sets: each root attribute's decoded text, and per parameter
    // either a value or, for a PARAM without one, the default (an empty optional).
    std::vector<std::optional<std::string>> rootValues;
    std::vector<std::optional<std::optional<double>>> parameters;
    std::vector<std::size_t> parameterOrder; // as first set in the block, so a round trip keeps the bytes
};
} // namespace

juce::ValueTree readStateBlock (const void* data, int sizeInBytes, const StateBlockSchema& schema)
{
    if (data == nullptr || sizeInBytes <= headerBytes || juce::ByteOrder::littleEndianInt (data) != magicNumber)
        return {};
    // The framework reads the stated length as a signed number.
    const auto stated = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (stated <= 0)
        return {};

    std::string_view text (static_cast<const char*> (data) + headerBytes,
                           static_cast<std::size_t> (std::min (sizeInBytes - headerBytes, stated)));
    text = text.substr (0, text.find ('\0'));
    if (! presets::isValidUtf8 (text.data(), text.size()))
        return {};
    return Reader (text, schema).read();
}
} // namespace nimbra
