/*
 * Tests that pin down how preset JSON is read and written: parsePreset turns a parsed juce::var
 * into an optional Preset, presetToJson turns a Preset back into a var, and parseFactoryDocument
 * reads a whole document holding a "presets" array. A table of cases fixes which name and category
 * inputs are accepted. Later tests fix how the optional members are filtered by type and the order
 * members are written in. The last two tests check the factory document parser and the library's
 * built-in factory list.
 */
#include "presets/PresetJson.h"
#include "presets/PresetLibrary.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
using nimbra::presets::Category;
using nimbra::presets::Preset;
using nimbra::presets::PresetLibrary;
using nimbra::presets::parsePreset;
using nimbra::presets::presetToJson;
using nimbra::presets::parseFactoryDocument;

// Text goes through juce::JSON::parse first, so malformed text reaches parsePreset as the void var
// that parse returns on failure; the "not JSON" row relies on parsePreset rejecting that.
std::optional<Preset> parse (const juce::String& json)
{
    return parsePreset (juce::JSON::parse (json));
}

// One row of the reading table; name and category are compared only when valid is true, so invalid
// rows leave them at their defaults.
struct ReadingCase
{
    const char* label;
    const char* json;
    bool valid;
    const char* name = "";
    Category category = Category::pad;
};

const ReadingCase readingCases[] = {
    { "displayed", R"({"name":"A","category":"Synth Piano"})", true, "A", Category::synthPiano },
    { "capitals", R"({"name":"A","category":"E-PIANO"})", true, "A", Category::ePiano },
    { "lower case", R"({"name":"A","category":"fx"})", true, "A", Category::fx },
    { "piano alias", R"({"name":"A","category":"PiAnO"})", true, "A", Category::synthPiano },
    { "two spaces", R"({"name":"A","category":"Synth  Piano"})", false },
    { "no display name", R"({"name":"A","category":"Organ"})", false },
    { "category missing", R"({"name":"A"})", false },
    { "name trimmed", R"({"name":"  \t Warm Pad \n","category":"Pad"})", true, "Warm Pad", Category::pad },
    { "name only spaces", R"({"name":"   ","category":"Pad"})", false },
    // A control character in a hand-edited name would break the list's row.
    { "name with control characters", R"({"name":"Warm\nPad\u0085\u2028X\u007F","category":"Pad"})", true, "Warm Pad  X", Category::pad },
    { "name only control characters", R"({"name":"\u0007\r\n\u2029","category":"Pad"})", false },
    { "name missing", R"({"category":"Pad"})", false },
    { "name a number", R"({"name":42,"category":"Bass"})", true, "42", Category::bass },
    { "not an object", R"(["name","A"])", false },
    { "not JSON", R"({"name":"A", )", false },
};

TEST (PresetJson, ReadingRules)
{
    for (const auto& c : readingCases)
    {
        const auto preset = parse (c.json);
        // ASSERT rather than EXPECT because the lines below dereference the optional; a row with
        // the wrong validity stops the whole test.
        ASSERT_EQ (preset.has_value(), c.valid) << c.label;
        if (! c.valid)
            continue;
        EXPECT_EQ (preset->name, c.name) << c.label;
        EXPECT_EQ (preset->category, c.category) << c.label;
        // Parsing alone never marks a preset as a user preset; the UserPresets scan test shows the
        // library doing that.
        EXPECT_FALSE (preset->isUser) << c.label;
    }
}

TEST (PresetJson, ParamsKeepNumbersAndBooleansTagsKeepStrings)
{
    // Tags keep only string elements, dropping 3, null and the nested array. Params keep numbers
    // and booleans and drop the string "3", null and the object. unknown_id is kept like any other
    // id. The description keeps its spaces, unlike the name.
    const auto preset = parse (R"({"name":"A","category":"Lead","description":"  as is ",
        "tags":["warm", 3, "wide", null, ["x"]],
        "params":{"cutoff":2500,"res":0.25,"lfo_retrig":true,"mode":false,"drive":"3","noise":null,
                  "sub":{"v":1},"unknown_id":7}})");
    ASSERT_TRUE (preset.has_value());
    EXPECT_EQ (preset->description, "  as is ");
    EXPECT_EQ (preset->tags, (std::vector<juce::String> { "warm", "wide" }));

    // Booleans are stored as 1.0 and 0.0.
    const nimbra::presets::ParameterValues expected {
        { "cutoff", 2500.0f }, { "lfo_retrig", 1.0f }, { "mode", 0.0f }, { "res", 0.25f }, { "unknown_id", 7.0f }
    };
    EXPECT_EQ (preset->params, expected);
}

TEST (PresetJson, MissingOrMistypedOptionalMembersAreEmpty)
{
    // A member of the wrong JSON type counts as absent rather than rejecting the preset: a string
    // for tags and an array for params both give empty collections.
    const auto preset = parse (R"({"name":"A","category":"Pad","tags":"warm","params":[1,2]})");
    ASSERT_TRUE (preset.has_value());
    EXPECT_TRUE (preset->tags.empty());
    EXPECT_TRUE (preset->params.empty());
    EXPECT_EQ (preset->description, "");
}

TEST (PresetJson, WritesMembersInFileOrderAndReadsBack)
{
    Preset preset;
    preset.name = "Round Trip";
    preset.category = Category::synthPiano;
    preset.tags = { "b", "a" };
    preset.description = "d";
    preset.params = { { "res", 0.45f }, { "cutoff", 2600.0f }, { "aenv_a", 4.0f } };

    const auto text = juce::JSON::toString (presetToJson (preset));
    // Params are expected in alphabetical id order (aenv_a, cutoff, res), not the order they were
    // given above, and after the fixed top-level members.
    const auto order = { "\"name\"", "\"category\"", "\"tags\"", "\"description\"", "\"params\"",
                         "\"aenv_a\"", "\"cutoff\"", "\"res\"" };
    // Starting at -1 also catches a missing member, since indexOf returns -1 and -1 is not greater
    // than the previous position.
    int last = -1;
    for (const auto* member : order)
    {
        const int at = text.indexOf (member);
        EXPECT_GT (at, last) << member << " out of order in\n" << text;
        last = at;
    }
    // The category is written under its display name, with the space.
    EXPECT_TRUE (text.contains ("\"Synth Piano\"")) << text;

    const auto back = parsePreset (juce::JSON::parse (text));
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->name, preset.name);
    EXPECT_EQ (back->category, preset.category);
    EXPECT_EQ (back->tags, preset.tags);
    EXPECT_EQ (back->description, preset.description);
    EXPECT_EQ (back->params, preset.params); // floats survive the widening to double exactly
}

TEST (FactoryDocument, SkipsInvalidEntriesAndKeepsDocumentOrder)
{
    // The empty-named entry and the bare 17 are dropped. Zeta stays ahead of Alpha because nothing
    // is sorted.
    const auto presets = parseFactoryDocument (R"({"presets":[
        {"name":"Zeta","category":"Bass"}, {"name":"","category":"Pad"}, 17,
        {"name":"Alpha","category":"Pad"}, {"name":"Zeta","category":"Lead"}]})");
    ASSERT_EQ (presets.size(), 3u);
    EXPECT_EQ (presets[0].name, "Zeta");
    EXPECT_EQ (presets[1].name, "Alpha");
    EXPECT_EQ (presets[2].category, Category::lead); // duplicates are kept

    // A "presets" member that is not an array, or text that is not JSON, gives an empty list
    // rather than an error.
    EXPECT_TRUE (parseFactoryDocument ("{\"presets\": {}}").empty());
    EXPECT_TRUE (parseFactoryDocument ("not json").empty());
}

TEST (FactoryDocument, EmbeddedLibraryHoldsTheHomeAndFirstPresets)
{
    const ScratchFolder userData;
    // The user-data folder is empty, so every factory preset comes from the library itself.
    const PresetLibrary library (userData.path());
    ASSERT_FALSE (library.factoryPresets.empty());

    const auto& first = library.factoryPresets.front();
    EXPECT_EQ (first.name, "Velvet Ensemble");
    EXPECT_EQ (first.category, Category::strings);
    EXPECT_EQ (first.params.size(), 33u);
    // Pins the first entry's content, so any change to the built-in list shows up here.
    EXPECT_FLOAT_EQ (first.params.at ("master"), -3.8f);

    const auto* home = library.find ("factory/Vizi Classic");
    ASSERT_NE (home, nullptr);
    EXPECT_EQ (home->category, Category::pad);
    // An entry with no params still counts as a valid factory preset.
    EXPECT_TRUE (home->params.empty());
    // find matches keys case-sensitively, and the prefix picks the list: the same name under user/
    // is not found.
    EXPECT_EQ (library.find ("factory/vizi classic"), nullptr);
    EXPECT_EQ (library.find ("user/Vizi Classic"), nullptr);
}
} // namespace
