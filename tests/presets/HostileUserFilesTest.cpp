// A user preset folder holding anything at all: files nested deep enough to
// overflow the JSON reader's stack, brackets hidden in strings the way the reader
// quotes them, files too large or with too many members to read in reasonable
// time, text that is not strictly UTF-8, devices, FIFOs and broken links. Every
// readable preset is listed, every other file is skipped with its reason, and
// nothing crashes or blocks.

#include "plugin/NimbraFlurrProcessor.h"
#include "presets/PresetJson.h"
#include "presets/PresetLibrary.h"
#include "presets/UntrustedJson.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using nimbra::presets::PresetLibrary;
using nimbra::presets::parsePreset;
using nimbra::presets::presetToJson;

juce::String repeated (const char* text, int times)
{
    return juce::String::repeatedString (text, times);
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

juce::MemoryBlock bytesOf (std::initializer_list<const char*> parts)
{
    juce::MemoryBlock bytes;
    for (const auto* part : parts)
        bytes.append (part, std::strlen (part));
    return bytes;
}

juce::MemoryBlock utf16WithLoneSurrogate()
{
    juce::MemoryBlock bytes ("\xFF\xFE", 2);
    for (const auto* c = R"({"name":"Half#","category":"Pad"})"; *c != 0; ++c)
    {
        // The marker becomes the first half of a surrogate pair, with no second half.
        const juce::uint16 unit = *c == '#' ? 0xD800 : static_cast<juce::uint16> (*c);
        bytes.append (&unit, 2);
    }
    return bytes;
}

juce::String paramsObject (int members)
{
    juce::StringArray entries;
    for (int i = 0; i < members; ++i)
        entries.add ("\"p" + juce::String (i) + "\":1");
    return "{\"name\":\"Many\",\"category\":\"Pad\",\"params\":{" + entries.joinIntoString (",") + "}}";
}

enum class Kind
{
    bytes,
    fifo,
    link
};

struct Case
{
    const char* file;
    Kind kind;
    juce::MemoryBlock content; // the bytes, or the link's target
    const char* reason;        // empty: a readable preset
};

const juce::String deepArrays = "[" + repeated ("[", 50000);

std::vector<Case> hostileFolder()
{
    const juce::String head = R"({"name":"Deep","category":"Pad",)";
    return {
        { "Good.flurrpreset", Kind::bytes, bytesOf (R"({"name":"Good","category":"Pad"})"), "" },
        // Brackets inside strings are text, not nesting, in either quote and after escapes.
        { "Brackets.flurrpreset", Kind::bytes,
          bytesOf (R"({"name":"Brackets","category":"Pad","description":")" + repeated ("[{", 20000)
                   + R"(\"[","tags":['"[{', "\"[{", "\\"]})"),
          "" },
        { "deep arrays.flurrpreset", Kind::bytes, bytesOf (head + R"("params":)" + deepArrays), "nested deeper" },
        { "deep objects.flurrpreset", Kind::bytes, bytesOf (repeated (R"({"a":)", 10000)), "nested deeper" },
        // The reader takes '...' as a string, so the " inside it opens nothing.
        { "single quotes.flurrpreset", Kind::bytes, bytesOf (head + R"("tags":['"', )" + deepArrays), "nested deeper" },
        // An escaped backslash ends the string at the quote after it.
        { "escaped backslash.flurrpreset", Kind::bytes, bytesOf (head + R"("description":"\\", "x":)" + deepArrays), "nested deeper" },
        { "huge.flurrpreset", Kind::bytes, bytesOf (paramsObject (400000)), "larger than" },
        { "many members.flurrpreset", Kind::bytes, bytesOf (paramsObject (nimbra::presets::maxJsonObjectMembers + 1)), "members" },
        // C0 AF is an overlong "/", E0 80 AE an overlong ".".
        { "overlong.flurrpreset", Kind::bytes, bytesOf ({ R"({"name":"..)", "\xC0\xAF", R"(victim","category":"Pad"})" }), "not UTF-8" },
        { "overlong3.flurrpreset", Kind::bytes, bytesOf ({ R"({"name":")", "\xE0\x80\xAE", R"(","category":"Pad"})" }), "not UTF-8" },
        { "surrogate.flurrpreset", Kind::bytes, bytesOf ({ R"({"name":")", "\xED\xA0\x80", R"(","category":"Pad"})" }), "not UTF-8" },
        { "beyond.flurrpreset", Kind::bytes, bytesOf ({ R"({"name":")", "\xF4\x90\x80\x80", R"(","category":"Pad"})" }), "not UTF-8" },
        { "utf16.flurrpreset", Kind::bytes, utf16WithLoneSurrogate(), "not UTF-16" },
        { "not a preset.flurrpreset", Kind::bytes, bytesOf ("[]"), "not a preset" },
        { "zero.flurrpreset", Kind::link, bytesOf ({ "/dev/zero" }), "device" },
        { "fifo.flurrpreset", Kind::fifo, {}, "FIFO" },
        { "nowhere.flurrpreset", Kind::link, bytesOf ({ "/nonexistent/nimbra" }), "cannot be found" },
    };
}

void create (const juce::File& folder, const Case& c)
{
    const auto file = folder.getChildFile (c.file);
    const auto path = file.getFullPathName().toRawUTF8();
    if (c.kind == Kind::bytes)
        ASSERT_TRUE (file.replaceWithData (c.content.getData(), c.content.getSize())) << c.file;
    else if (c.kind == Kind::fifo)
        ASSERT_EQ (::mkfifo (path, 0600), 0) << c.file;
    else
        ASSERT_EQ (::symlink (c.content.toString().toRawUTF8(), path), 0) << c.file;
}

TEST (HostileUserFiles, ReadablePresetsAreListedAndEveryOtherFileIsSkippedWithItsReason)
{
    ScratchFolder userData;
    const auto folder = userData.path().getChildFile ("Presets");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto cases = hostileFolder();
    for (const auto& c : cases)
        create (folder, c);

    // Built on a thread with a stack of 256 KB, as a host's worker thread may
    // have, where a reader recursing once per level runs out long before 50,000.
    std::unique_ptr<PresetLibrary> built;
    {
        struct SmallStack : juce::Thread
        {
            SmallStack (std::function<void()> work) : juce::Thread ("small stack", 256 * 1024), job (std::move (work)) {}
            void run() override { job(); }
            std::function<void()> job;
        } thread ([&] { built = std::make_unique<PresetLibrary> (userData.path()); });
        ASSERT_TRUE (thread.startThread());
        ASSERT_TRUE (thread.waitForThreadToExit (60000));
    }
    ASSERT_NE (built, nullptr);
    const auto& library = *built;

    std::vector<juce::String> names;
    for (const auto& preset : library.userPresets)
        names.push_back (preset.name);
    EXPECT_EQ (names, (std::vector<juce::String> { "Brackets", "Good" }));
    const auto* brackets = library.find ("user/Brackets");
    ASSERT_NE (brackets, nullptr);
    EXPECT_EQ (brackets->tags, (std::vector<juce::String> { "\"[{", "\"[{", "\\" }));

    for (const auto& c : cases)
    {
        if (*c.reason == 0)
            continue;
        const auto prefix = juce::String (c.file) + ": ";
        bool reported = false;
        for (const auto& line : library.unreadableUserFiles)
            reported = reported || (line.startsWith (prefix) && line.contains (c.reason));
        EXPECT_TRUE (reported) << c.file << " not reported as \"" << c.reason << "\" in:\n"
                               << library.unreadableUserFiles.joinIntoString ("\n");
    }
}

// The same folder, with a favourites file nested 50,000 deep, no longer takes a
// whole processor down while it is being created.
TEST (HostileUserFiles, AProcessorStartsOnTheHomePresetBesideThem)
{
    ScratchFolder userData;
    const auto folder = userData.path().getChildFile ("Presets");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    for (const auto& c : hostileFolder())
        create (folder, c);
    userData.write ("favourites.json", R"({"favourites":)" + deepArrays);

    nimbra::NimbraFlurrProcessor processor (userData.path());
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "factory/Vizi Classic");
    EXPECT_EQ (processor.library.userPresets.size(), 2u);
    EXPECT_TRUE (processor.library.takeNotice().contains ("nested deeper"));
}

TEST (UntrustedJson, LimitsCountOnlyWhatTheReaderWouldRecurseInto)
{
    using nimbra::presets::maxJsonMembers;
    using nimbra::presets::maxJsonNesting;
    using nimbra::presets::maxJsonObjectMembers;
    const auto nested = [] (int depth) { return repeated ("[", depth) + repeated ("]", depth); };
    const auto object = [] (int members)
    {
        juce::StringArray entries;
        for (int i = 0; i < members; ++i)
            entries.add ("\"" + juce::String (i) + "\":0");
        return "{" + entries.joinIntoString (",") + "}";
    };
    const struct
    {
        juce::String text;
        bool readable;
    } cases[] = {
        { nested (maxJsonNesting), true },
        { nested (maxJsonNesting + 1), false },
        { "[" + nested (maxJsonNesting) + "]", false },
        { R"(["\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["])", true },
        { R"(['"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[', 1])", true },
        { R"(['"', )" + nested (maxJsonNesting) + "]", false },
        { R"(["\\", )" + nested (maxJsonNesting) + "]", false },
        { object (maxJsonObjectMembers), true },
        { object (maxJsonObjectMembers + 1), false },
        { "[" + repeated ((object (maxJsonMembers / 4) + ",").toRawUTF8(), 4) + "1]", true },
        { "[" + repeated ((object (maxJsonMembers / 4) + ",").toRawUTF8(), 4) + "{\"a\":1}]", false },
        { R"({"a":":::::"})", true },
        { "", true },
    };
    for (const auto& c : cases)
    {
        const auto read = nimbra::presets::parseUntrustedJson (c.text);
        EXPECT_EQ (read.ok(), c.readable) << c.text.substring (0, 80) << ": " << read.error;
        if (read.ok() && c.text.isNotEmpty())
        {
            EXPECT_TRUE (read.value.isArray() || read.value.isObject()) << c.text.substring (0, 80);
        }
    }
}
} // namespace

namespace
{
// The reader writes a character beyond U+FFFF as an escaped surrogate pair but
// reads such a pair as two lone surrogates, which are no text: a preset named
// with one would not be found under its own key after saving.
TEST (UntrustedJson, EscapedSurrogatesReadAsText)
{
    const struct
    {
        const char* json;
        const char* expected; // UTF-8
    } cases[] = {
        { R"(["\uD83C\uDFB9"])", "\xF0\x9F\x8E\xB9" },
        { R"(['a\ud83c\udfb9b'])", "a\xF0\x9F\x8E\xB9" "b" },
        { R"(["\uD800x"])", "\xEF\xBF\xBDx" },
        { R"(["\uDFB9\uD83C"])", "\xEF\xBF\xBD\xEF\xBF\xBD" },
        { R"(["\\uD83C"])", "\\uD83C" }, // an escaped backslash, then plain text
        { R"(["\u00e9\uFFFF"])", "\xC3\xA9\xEF\xBF\xBF" },
    };
    for (const auto& c : cases)
    {
        const auto read = nimbra::presets::parseUntrustedJson (c.json);
        ASSERT_TRUE (read.ok()) << c.json;
        EXPECT_EQ (read.value[0].toString(), juce::String::fromUTF8 (c.expected)) << c.json;
    }
}
} // namespace

namespace
{
// Whatever preset the limits let in must write back into a file they let in,
// or a hand-edited preset saved again would vanish from the list.
TEST (UntrustedJson, APresetWithTheMostParamsAllowedWritesBackReadably)
{
    const auto text = paramsObject (nimbra::presets::maxJsonObjectMembers);
    const auto read = nimbra::presets::parseUntrustedJson (text);
    ASSERT_TRUE (read.ok()) << read.error;
    const auto preset = parsePreset (read.value);
    ASSERT_TRUE (preset.has_value());

    const auto written = juce::JSON::toString (presetToJson (*preset));
    const auto reread = nimbra::presets::parseUntrustedJson (written);
    ASSERT_TRUE (reread.ok()) << reread.error;
    const auto back = parsePreset (reread.value);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->params.size(), static_cast<size_t> (nimbra::presets::maxJsonObjectMembers));
}
} // namespace
