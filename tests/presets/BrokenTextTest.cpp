// Text from outside with broken UTF-8 (a lead byte without its continuation
// bytes) never reaches the framework's readers, which would walk past its end:
// such a state block is ignored and such files read as unreadable. Text with a
// byte-order mark, UTF-8 or UTF-16, still reads.

#include "plugin/NimbraFlurrProcessor.h"
#include "presets/PresetLibrary.h"
#include "presets/Utf8Text.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using nimbra::presets::PresetLibrary;

const juce::String presetText = R"({"name": "Readable", "category": "Pad", "params": {"cutoff": 300}})";
const juce::String favouritesText = R"({"favourites": ["user/Readable"]})";

juce::MemoryBlock utf8 (const juce::String& text, bool withMark)
{
    juce::MemoryBlock bytes;
    if (withMark)
        bytes.append ("\xEF\xBB\xBF", 3);
    bytes.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return bytes;
}

juce::MemoryBlock utf16 (const juce::String& text)
{
    juce::MemoryBlock bytes;
    bytes.append ("\xFF\xFE", 2);
    const auto wide = text.toUTF16();
    bytes.append (wide.getAddress(), static_cast<size_t> (text.length()) * 2);
    return bytes;
}

// The text with its last quote replaced by a lead byte that promises more bytes.
juce::MemoryBlock broken (const juce::String& text)
{
    auto bytes = utf8 (text, false);
    auto* raw = static_cast<char*> (bytes.getData());
    for (auto i = static_cast<int> (bytes.getSize()) - 1; i >= 0; --i)
        if (raw[i] == '"')
        {
            raw[i] = static_cast<char> (0xF8);
            break;
        }
    return bytes;
}

struct Case
{
    const char* name;
    juce::MemoryBlock (*encode) (const juce::String&);
    bool readable;
};

const Case cases[] = {
    { "UTF-8", [] (const juce::String& t) { return utf8 (t, false); }, true },
    { "UTF-8 with mark", [] (const juce::String& t) { return utf8 (t, true); }, true },
    { "UTF-16 with mark", utf16, true },
    { "broken UTF-8", broken, false },
};

TEST (BrokenText, UserFilesWithBrokenUtf8ReadAsUnreadable)
{
    for (const auto& c : cases)
    {
        ScratchFolder userData;
        const auto presetBytes = c.encode (presetText);
        const auto favouriteBytes = c.encode (favouritesText);
        userData.write ("Presets/Readable.flurrpreset", {}).replaceWithData (presetBytes.getData(), presetBytes.getSize());
        userData.write ("favourites.json", {}).replaceWithData (favouriteBytes.getData(), favouriteBytes.getSize());

        const PresetLibrary library (userData.path());
        EXPECT_EQ (library.userPresets.size(), c.readable ? 1u : 0u) << c.name;
        EXPECT_EQ (library.isFavourite ("user/Readable"), c.readable) << c.name;
    }
}

TEST (BrokenText, AStateBlockWithBrokenUtf8ChangesNothing)
{
    nimbra::NimbraFlurrProcessor processor;
    auto& cutoff = *processor.apvts.getParameter ("cutoff");
    cutoff.setValueNotifyingHost (cutoff.convertTo0to1 (300.0f));
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    cutoff.setValueNotifyingHost (cutoff.convertTo0to1 (500.0f));
    const auto keyBefore = processor.currentPreset.getCurrentPresetKey();

    // The saved state with a lead byte of six inside the preset key and none of
    // its continuation bytes; otherwise it would restore the cutoff of 300.
    std::string xml (static_cast<const char*> (saved.getData()) + 8, saved.getSize() - 9);
    const auto key = xml.find ("preset=\"");
    ASSERT_NE (key, std::string::npos);
    xml = xml.substr (0, key + 8) + "\xFC" + xml.substr (key + 8);
    juce::MemoryBlock hostile;
    juce::MemoryOutputStream out (hostile, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (xml.size()));
    out.write (xml.data(), xml.size());
    out.writeByte (0);
    out.flush();

    processor.setStateInformation (hostile.getData(), static_cast<int> (hostile.getSize()));
    EXPECT_NEAR (processor.apvts.getRawParameterValue ("cutoff")->load(), 500.0f, 0.01f);
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), keyBefore);
}
} // namespace

namespace
{
// A malformed attribute followed by a processing instruction sends the
// framework's XML reader into an endless loop; such a block must come back at once
// and change nothing. Comments and CDATA, which our blocks never hold, are refused too.
TEST (BrokenText, StateBlocksTheXmlReaderCannotFinishAreRefused)
{
    const char* hostile[] = {
        R"(<NimbraFlurr focus="1"><PARAM id="cutoff" c="="d" value="-<?x?>300"/></NimbraFlurr>)",
        R"(<?xml version="1.0" encoding="UTF-8"?> <NimbraFlurr focus="1"><!-- note --><PARAM id="cutoff" value="300"/></NimbraFlurr>)",
        R"(<NimbraFlurr focus="1"><![CDATA[x]]><PARAM id="cutoff" value="300"/></NimbraFlurr>)",
    };
    for (const auto* xml : hostile)
    {
        nimbra::NimbraFlurrProcessor processor;
        const auto keyBefore = processor.currentPreset.getCurrentPresetKey();
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt (static_cast<int> (std::strlen (xml)));
        out.write (xml, std::strlen (xml));
        out.writeByte (0);
        out.flush();

        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (processor.focus.load(), 2) << xml;
        EXPECT_NEAR (processor.apvts.getRawParameterValue ("cutoff")->load(), 1800.0f, 0.01f) << xml;
        EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), keyBefore) << xml;
    }
}
} // namespace

namespace
{
// Only the shortest form of each code point from 0 to 10FFFF, surrogates
// excluded, is UTF-8. A lenient check lets C0 AF through, which a decoder reads
// as "/", so a name could hide a path separator.
TEST (BrokenText, OnlyStrictUtf8IsValid)
{
    const struct
    {
        const char* label;
        std::string bytes;
        bool valid;
    } sequences[] = {
        { "ASCII with a zero byte", std::string ("a\0b", 3), true },
        { "lowest two-byte", "\xC2\x80", true },
        { "highest two-byte", "\xDF\xBF", true },
        { "lowest three-byte", "\xE0\xA0\x80", true },
        { "last before the surrogates", "\xED\x9F\xBF", true },
        { "first after the surrogates", "\xEE\x80\x80", true },
        { "byte-order mark", "\xEF\xBB\xBF", true },
        { "lowest four-byte", "\xF0\x90\x80\x80", true },
        { "highest code point", "\xF4\x8F\xBF\xBF", true },
        { "overlong slash, two bytes", "\xC0\xAF", false },
        { "overlong, C1 lead", "\xC1\xBF", false },
        { "overlong slash, three bytes", "\xE0\x80\xAF", false },
        { "overlong, highest three-byte form", "\xE0\x9F\xBF", false },
        { "overlong, four bytes", "\xF0\x8F\xBF\xBF", false },
        { "first surrogate", "\xED\xA0\x80", false },
        { "last surrogate", "\xED\xBF\xBF", false },
        { "above 10FFFF", "\xF4\x90\x80\x80", false },
        { "F5 lead", "\xF5\x80\x80\x80", false },
        { "FF byte", "a\xFF", false },
        { "continuation without lead", "\x80", false },
        { "cut short at the end", "ok\xE2\x82", false },
        { "cut short before ASCII", "\xF0\x9F\x98" "a", false },
        { "lead byte of six", "\xFC\x80\x80\x80\x80\x80", false },
    };
    for (const auto& c : sequences)
        EXPECT_EQ (nimbra::presets::isValidUtf8 (c.bytes.data(), c.bytes.size()), c.valid) << c.label;
}
} // namespace
