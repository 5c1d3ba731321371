#include "gui/browser/BrowserResults.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
using nimbra::gui::BrowserResults;
using nimbra::presets::Category;
using nimbra::presets::Preset;
using nimbra::presets::PresetFilter;
using nimbra::presets::PresetLibrary;

constexpr PresetFilter allPresets { PresetFilter::Kind::all, Category::pad };
constexpr PresetFilter favourites { PresetFilter::Kind::favourites, Category::pad };
constexpr PresetFilter userPresets { PresetFilter::Kind::user, Category::pad };
constexpr PresetFilter padCategory { PresetFilter::Kind::category, Category::pad };

Preset preset (const char* name, Category category, const char* description, std::vector<juce::String> tags = {})
{
    return { name, category, std::move (tags), description, {}, false };
}

std::vector<juce::String> namesOf (const BrowserResults& browser)
{
    std::vector<juce::String> names;
    for (const auto* p : browser.results())
        names.push_back (p->name);
    return names;
}

// A small factory library in place of the embedded one, and an empty user folder.
struct SmallLibrary
{
    SmallLibrary()
    {
        library.factoryPresets = {
            preset ("Warm Pad", Category::pad, "", { "soft" }),
            preset ("Glass Bell", Category::glass, "A bright pad-like bell", { "Warm" }),
            preset ("Cold Lead", Category::lead, "Warm tone"),
            preset ("Tines", Category::ePiano, ""),
            preset ("Grand", Category::synthPiano, ""),
            preset ("Padlock", Category::fx, ""),
        };
    }

    ScratchFolder scratch;
    PresetLibrary library { scratch.path() };
};

TEST (BrowserResults, EveryWordMustMatchSomewhere)
{
    struct Case
    {
        const char* query;
        std::vector<juce::String> expected;
    };
    const std::vector<juce::String> everything { "Warm Pad", "Glass Bell", "Cold Lead", "Tines", "Grand", "Padlock" };
    const Case cases[] = {
        { "warm pad", { "Warm Pad", "Glass Bell" } },      // name; tag and description
        { "  PAD   Warm ", { "Warm Pad", "Glass Bell" } }, // case, order and extra spaces
        { "piano", { "Tines", "Grand" } },                  // E-Piano and Synth Piano by category
        { "pad", { "Warm Pad", "Glass Bell", "Padlock" } }, // substrings, not whole words
        { "bright", { "Glass Bell" } },
        { "soft", { "Warm Pad" } },
        { "tone lead", { "Cold Lead" } },
        { "warm zzz", {} },
        { "", everything },
        { "    ", everything },
    };

    SmallLibrary fixture;
    BrowserResults browser (fixture.library);
    for (const auto& c : cases)
    {
        browser.setQuery (c.query);
        EXPECT_EQ (namesOf (browser), c.expected) << '"' << c.query << '"';
    }

    browser.setQuery ("warm");
    browser.setFilter (padCategory);
    EXPECT_EQ (namesOf (browser), (std::vector<juce::String> { "Warm Pad" }));
    EXPECT_EQ (browser.lastIndexOf ("factory/Warm Pad"), 0);
    EXPECT_EQ (browser.lastIndexOf ("factory/Cold Lead"), -1);
}

// Typing changes the list but never the sidebar; a star changes it at once.
TEST (BrowserResults, CountsIgnoreTheSearchAndFollowTheStars)
{
    SmallLibrary fixture;
    BrowserResults browser (fixture.library);
    const auto countsNow = [&]
    {
        std::vector<int> counts;
        for (const auto& f : BrowserResults::sidebarFilters())
            counts.push_back (browser.count (f));
        return counts;
    };
    //                                  ALL FAV USER Str Pad Plk Led Key SPn EPn Bas Wnd Met Gls FX Prc
    const std::vector<int> expected { 6, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0 };
    EXPECT_EQ (countsNow(), expected);

    for (const auto* typed : { "w", "wa", "war", "warm", "warm zzz" })
    {
        browser.setQuery (typed);
        EXPECT_EQ (countsNow(), expected) << typed;
        browser.refresh (false); // a redisplay while a search is typed
        EXPECT_EQ (countsNow(), expected) << typed;
    }
    EXPECT_TRUE (browser.results().empty());

    browser.setQuery ("");
    browser.setFilter (favourites);
    EXPECT_TRUE (browser.results().empty());

    ASSERT_TRUE (fixture.library.setFavourite ("factory/Tines", true));
    browser.refresh (false);
    EXPECT_EQ (browser.count (favourites), 1);
    EXPECT_EQ (namesOf (browser), (std::vector<juce::String> { "Tines" }));

    // Removing the last star empties the favourites list.
    ASSERT_TRUE (fixture.library.setFavourite ("factory/Tines", false));
    browser.refresh (false);
    EXPECT_EQ (browser.count (favourites), 0);
    EXPECT_TRUE (browser.results().empty());
    EXPECT_EQ (browser.lastIndexOf ("factory/Tines"), -1);
}

// A save that the current filter hides is found under USER; the search stays.
TEST (BrowserResults, ASavedPresetHiddenByTheFilterIsListedUnderUser)
{
    SmallLibrary fixture;
    BrowserResults browser (fixture.library);
    browser.setFilter (padCategory);
    browser.setQuery ("warm");

    ASSERT_TRUE (fixture.library.saveUserPreset (preset ("Warm Mine", Category::bass, "")));
    browser.refresh (false);
    EXPECT_EQ (browser.lastIndexOf ("user/Warm Mine"), -1);
    EXPECT_EQ (browser.count (userPresets), 1);
    EXPECT_EQ (browser.count (allPresets), 7);

    browser.setFilter (userPresets);
    EXPECT_EQ (browser.query(), "warm");
    EXPECT_EQ (namesOf (browser), (std::vector<juce::String> { "Warm Mine" }));
    EXPECT_EQ (browser.lastIndexOf ("user/Warm Mine"), 0);

    // Library order: factory presets first, then user presets.
    browser.setFilter (allPresets);
    EXPECT_EQ (namesOf (browser), (std::vector<juce::String> { "Warm Pad", "Glass Bell", "Cold Lead", "Warm Mine" }));
}

// Files changed by another instance (or by hand) show only after a reload.
TEST (BrowserResults, OnlyAReloadRereadsTheFolderAndTheFavourites)
{
    SmallLibrary fixture;
    BrowserResults browser (fixture.library);
    browser.setFilter (userPresets);

    PresetLibrary other (fixture.scratch.path());
    ASSERT_TRUE (other.saveUserPreset (preset ("Handmade", Category::keys, "")));
    ASSERT_TRUE (other.setFavourite ("user/Handmade", true));

    browser.refresh (false);
    EXPECT_TRUE (browser.results().empty());
    EXPECT_EQ (browser.count (favourites), 0);

    browser.refresh (true);
    EXPECT_EQ (namesOf (browser), (std::vector<juce::String> { "Handmade" }));
    EXPECT_EQ (browser.count (favourites), 1);
    EXPECT_EQ (browser.count ({ PresetFilter::Kind::category, Category::keys }), 1);
}
} // namespace
