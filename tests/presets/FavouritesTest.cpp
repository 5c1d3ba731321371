#include "presets/PresetLibrary.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
using nimbra::presets::PresetLibrary;

TEST (Favourites, FirstToggleCreatesTheFolderAndFileInKeyOrder)
{
    ScratchFolder scratch;
    const auto root = scratch.path().getChildFile ("not/yet/there");
    PresetLibrary library (root);
    EXPECT_FALSE (library.isFavourite ("user/b"));

    ASSERT_TRUE (library.setFavourite ("user/b", true));
    ASSERT_TRUE (library.setFavourite ("factory/Velvet Ensemble", true));
    ASSERT_TRUE (library.setFavourite ("user/B", true));
    ASSERT_TRUE (library.setFavourite ("user/B", true)); // an ordered set: no duplicate
    EXPECT_TRUE (library.isFavourite ("user/b"));
    EXPECT_FALSE (library.isFavourite ("User/b"));

    const auto json = juce::JSON::parse (library.favouritesFile().loadFileAsString());
    const auto* keys = json["favourites"].getArray();
    ASSERT_NE (keys, nullptr);
    EXPECT_EQ (*keys, (juce::Array<juce::var> { "factory/Velvet Ensemble", "user/B", "user/b" }));

    ASSERT_TRUE (library.setFavourite ("user/B", false));
    ASSERT_TRUE (library.setFavourite ("user/never there", false));
    EXPECT_EQ (PresetLibrary (root).favourites, (std::set<juce::String> { "factory/Velvet Ensemble", "user/b" }));
}

TEST (Favourites, LoadAcceptsOnlyTheDocumentShape)
{
    struct Case
    {
        const char* text;
        std::set<juce::String> expected;
    };
    const Case cases[] = {
        { R"({"favourites": ["user/x", "factory/Sub Flurr", "gone/key"]})", { "factory/Sub Flurr", "gone/key", "user/x" } },
        { R"({"favourites": [3, "a"]})", { "3", "a" } },
        { R"({"favourites": "user/x"})", {} },
        { R"(["user/x"])", {} },
        { R"({"favourites": ["user/x")", {} },
        { "", {} },
    };
    for (const auto& c : cases)
    {
        ScratchFolder scratch;
        scratch.write ("favourites.json", c.text);
        PresetLibrary library (scratch.path());
        library.favourites.insert ("stale"); // load replaces, never merges
        library.loadFavourites();
        EXPECT_EQ (library.favourites, c.expected) << c.text;
    }
}

TEST (UserDataFolder, EnvironmentOverridesTheStandardLocation)
{
    const auto saved = juce::SystemStats::getEnvironmentVariable ("NIMBRA_FLURR_USER_DATA", {});
    ScratchFolder scratch;

    ::setenv ("NIMBRA_FLURR_USER_DATA", scratch.path().getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (nimbra::presets::defaultUserDataFolder(), scratch.path());

    ::unsetenv ("NIMBRA_FLURR_USER_DATA");
    const auto standard = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Audio").getChildFile ("Presets").getChildFile ("Nimbra Audio")
                              .getChildFile ("Nimbra Flurr");
    EXPECT_EQ (nimbra::presets::defaultUserDataFolder(), standard);

    if (saved.isNotEmpty())
        ::setenv ("NIMBRA_FLURR_USER_DATA", saved.toRawUTF8(), 1);
}
} // namespace
