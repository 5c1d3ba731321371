/*
 * Tests how PresetLibrary keeps favourite preset keys in a JSON file under its root folder. Each
 * test builds a library on a scratch folder, and building one loads whatever is on disk. It then
 * stars or unstars keys and reads the file back, either directly or through a fresh library. Files
 * that cannot be read are moved aside under numbered ".damaged" names and reported once. Two
 * libraries sharing a folder each reread the disk before writing, so one never drops the other's
 * stars. The last test checks that an environment variable chooses the user data folder.
 */
#include "presets/PresetLibrary.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using nimbra::presets::PresetLibrary;

// The root does not exist yet, so the first star has to create every missing folder on the way to
// it.
TEST (Favourites, FirstToggleCreatesTheFolderAndFileInKeyOrder)
{
    ScratchFolder scratch;
    const auto root = scratch.path().getChildFile ("not/yet/there");
    PresetLibrary library (root);
    EXPECT_FALSE (library.isFavourite ("user/b"));

    ASSERT_TRUE (library.setFavourite ("user/b", true));
    ASSERT_TRUE (library.setFavourite ("factory/Velvet Ensemble", true));
    // Keys are compared case-sensitively: "user/B" is stored beside "user/b", and "User/b" below
    // matches neither.
    ASSERT_TRUE (library.setFavourite ("user/B", true));
    ASSERT_TRUE (library.setFavourite ("user/B", true)); // an ordered set: no duplicate
    EXPECT_TRUE (library.isFavourite ("user/b"));
    EXPECT_FALSE (library.isFavourite ("User/b"));

    const auto json = juce::JSON::parse (library.favouritesFile().loadFileAsString());
    const auto* keys = json["favourites"].getArray();
    ASSERT_NE (keys, nullptr);
    // The file lists keys in set order, which puts uppercase B before lowercase b.
    EXPECT_EQ (*keys, (juce::Array<juce::var> { "factory/Velvet Ensemble", "user/B", "user/b" }));

    ASSERT_TRUE (library.setFavourite ("user/B", false));
    // Unstarring a key that was never starred still succeeds.
    ASSERT_TRUE (library.setFavourite ("user/never there", false));
    // A fresh library on the same root shows what was actually written to disk.
    EXPECT_EQ (PresetLibrary (root).favourites, (std::set<juce::String> { "factory/Velvet Ensemble", "user/b" }));
}

TEST (Favourites, LoadAcceptsOnlyTheDocumentShape)
{
    struct Case
    {
        const char* text;
        std::set<juce::String> expected;
    };
    // A non-string element such as 3 is kept as its text, and a key naming no known preset is kept
    // too. A wrong shape, a cut-short document or empty text loads nothing.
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

// Reads the raw bytes so that a backup can be compared byte for byte, even when it is not valid
// text.
juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

juce::MemoryBlock textBytes (const juce::String& text)
{
    // The string's UTF-8 bytes, without the terminating zero.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// A favourites file that cannot be read is kept beside it, byte for byte, the
// user is told once, and the next star starts a new file instead of replacing it.
TEST (Favourites, ADamagedFileIsKeptAsideAndToldOnce)
{
    const juce::String good = R"({"favourites": ["factory/Sub Flurr", "user/Mine"]})";
    juce::MemoryBlock overlongSlash;
    for (const auto* part : { R"({"favourites": ["user/..)", "\xC0\xAF", "x\"]}" })
        overlongSlash.append (part, std::strlen (part));
    auto oneBadByte = textBytes (good);
    // Byte 20 falls inside "factory", and 0xFF is never valid in UTF-8.
    static_cast<char*> (oneBadByte.getData())[20] = '\xFF';
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "one bad byte", oneBadByte },
        { "overlong slash in a key", overlongSlash },
        { "cut short", textBytes (good.dropLastCharacters (3)) },
        { "nested 50,000 deep", textBytes (R"({"favourites": )" + juce::String::repeatedString ("[", 50000)) },
        { "too large", textBytes (good + juce::String::repeatedString (" ", static_cast<int> (PresetLibrary::maxFavouritesFileBytes))) },
        { "no list", textBytes (R"({"favourite": ["user/Mine"]})") },
        { "a list alone", textBytes (R"(["user/Mine"])") },
    };
    for (const auto& c : cases)
    {
        ScratchFolder scratch;
        const auto file = scratch.write ("favourites.json", {});
        // The exact bytes are put in place after the file is created, because the invalid ones
        // cannot go through a string.
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize())) << c.name;
        const auto backup = scratch.path().getChildFile ("favourites.json.damaged");

        PresetLibrary library (scratch.path());
        EXPECT_TRUE (library.favourites.empty()) << c.name;
        EXPECT_EQ (fileBytes (backup), c.bytes) << c.name;
        // takeNotice returns the notice, which quotes the backup's name, and clears it, so
        // hasNotice is false afterwards.
        EXPECT_TRUE (library.takeNotice().contains ("\"favourites.json.damaged\"")) << c.name;
        EXPECT_FALSE (library.hasNotice()) << c.name;

        // Another instance finds no damaged file any more, so nobody is told twice.
        EXPECT_FALSE (PresetLibrary (scratch.path()).hasNotice()) << c.name;

        // The new star starts a fresh file holding only "user/New" and leaves the backup
        // untouched.
        ASSERT_TRUE (library.setFavourite ("user/New", true)) << c.name;
        EXPECT_EQ (PresetLibrary (scratch.path()).favourites, std::set<juce::String> { "user/New" }) << c.name;
        EXPECT_EQ (fileBytes (backup), c.bytes) << c.name;
    }
}

TEST (Favourites, AnOlderBackupIsNeverReplaced)
{
    ScratchFolder scratch;
    scratch.write ("favourites.json.damaged", "first");
    scratch.write ("favourites.json.damaged-2", "second");
    // "third" is not JSON, so building the library moves it aside to the first free name, "-3".
    scratch.write ("favourites.json", "third");
    PresetLibrary library (scratch.path());
    ASSERT_TRUE (library.setFavourite ("user/x", true));
    const auto fourth = scratch.write ("favourites.json", "fourth");
    // setFavourite rereads the damaged "fourth" and moves it to "-4". The in-memory set is then
    // rebuilt from nothing, so "user/x" is gone.
    ASSERT_TRUE (library.setFavourite ("user/y", true)); // rereads the file before writing

    EXPECT_EQ (scratch.path().getChildFile ("favourites.json.damaged").loadFileAsString(), "first");
    EXPECT_EQ (scratch.path().getChildFile ("favourites.json.damaged-2").loadFileAsString(), "second");
    EXPECT_EQ (scratch.path().getChildFile ("favourites.json.damaged-3").loadFileAsString(), "third");
    EXPECT_EQ (scratch.path().getChildFile ("favourites.json.damaged-4").loadFileAsString(), "fourth");
    EXPECT_EQ (library.favourites, std::set<juce::String> { "user/y" });
}

// What stands in the file's place is moved aside as it is, without being opened
// for reading where that could block or never end; a folder is left alone and
// favourites are then not saved.
TEST (Favourites, WhatIsNoFileIsKeptAsideOrLeftAlone)
{
    ScratchFolder scratch;
    const auto file = scratch.path().getChildFile ("favourites.json");
    const auto backup = scratch.path().getChildFile ("favourites.json.damaged");
    for (const auto* kind : { "link to /dev/zero", "FIFO", "folder" })
    {
        // Each kind starts from an empty folder, so a backup left by the previous kind cannot
        // satisfy the check.
        scratch.path().deleteRecursively();
        ASSERT_TRUE (scratch.path().createDirectory().wasOk());
        const auto path = file.getFullPathName().toRawUTF8();
        const bool folder = juce::String (kind) == "folder";
        if (folder)
            ASSERT_TRUE (file.createDirectory().wasOk());
        else
            ASSERT_EQ (kind[0] == 'F' ? ::mkfifo (path, 0600) : ::symlink ("/dev/zero", path), 0) << kind;

        PresetLibrary library (scratch.path());
        EXPECT_TRUE (library.favourites.empty()) << kind;
        EXPECT_TRUE (library.hasNotice()) << kind;
        struct stat info {};
        // lstat does not follow links, so a moved link is found as the link itself. A folder must
        // still be at the file's own path.
        ASSERT_EQ (::lstat ((folder ? file : backup).getFullPathName().toRawUTF8(), &info), 0) << kind;
        // Saving fails only when a folder holds the name.
        EXPECT_EQ (library.setFavourite ("user/x", true), ! folder) << kind;
        EXPECT_EQ (file.isDirectory(), folder) << kind;
    }
}

// Two instances (or two hosts) share one folder: each star or unstar changes only
// its own key in what is on disk now.
TEST (Favourites, InstancesSharingAFolderKeepEachOthersStars)
{
    ScratchFolder scratch;
    PresetLibrary first (scratch.path());
    PresetLibrary second (scratch.path());
    nimbra::presets::Preset preset;
    preset.name = "Old";
    ASSERT_TRUE (first.saveUserPreset (preset));
    // second rescans so that it also knows "user/Old" exists.
    second.scanUserPresets();

    ASSERT_TRUE (first.setFavourite ("user/Old", true));
    ASSERT_TRUE (second.setFavourite ("factory/Sub Flurr", true));
    ASSERT_TRUE (first.setFavourite ("factory/Honey Lead", true));
    // second never starred Honey Lead, yet its unstar removes first's star, because the change is
    // applied to what is on disk.
    ASSERT_TRUE (second.setFavourite ("factory/Honey Lead", false));
    EXPECT_EQ (PresetLibrary (scratch.path()).favourites, (std::set<juce::String> { "factory/Sub Flurr", "user/Old" }));

    // Rename and delete follow the same rule.
    ASSERT_TRUE (second.setFavourite ("factory/Reese", true));
    // The rename carries the star from "user/Old" over to "user/New" and keeps "factory/Reese",
    // which second starred.
    ASSERT_TRUE (first.renameUserPreset ("Old", "New"));
    EXPECT_EQ (PresetLibrary (scratch.path()).favourites,
               (std::set<juce::String> { "factory/Reese", "factory/Sub Flurr", "user/New" }));
    second.scanUserPresets();
    // second rescans and reloads so that it knows "user/New" before deleting it. The delete then
    // drops only that star and keeps first's "factory/Acid Vizi".
    second.loadFavourites();
    ASSERT_TRUE (first.setFavourite ("factory/Acid Vizi", true));
    ASSERT_TRUE (second.deleteUserPreset ("New"));
    EXPECT_EQ (PresetLibrary (scratch.path()).favourites,
               (std::set<juce::String> { "factory/Acid Vizi", "factory/Reese", "factory/Sub Flurr" }));
}

TEST (UserDataFolder, EnvironmentOverridesTheStandardLocation)
{
    // Saved so the variable can be restored after the test changes it.
    const auto saved = juce::SystemStats::getEnvironmentVariable ("NIMBRA_FLURR_USER_DATA", {});
    ScratchFolder scratch;

    ::setenv ("NIMBRA_FLURR_USER_DATA", scratch.path().getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (nimbra::presets::defaultUserDataFolder(), scratch.path());

    ::unsetenv ("NIMBRA_FLURR_USER_DATA");
    // With the variable unset, the folder falls back to a fixed path under the user's application
    // data directory.
    const auto standard = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Audio").getChildFile ("Presets").getChildFile ("Nimbra Audio")
                              .getChildFile ("Nimbra Flurr");
    EXPECT_EQ (nimbra::presets::defaultUserDataFolder(), standard);

    // Restored only if it was set before, so a variable that was unset stays unset.
    if (saved.isNotEmpty())
        ::setenv ("NIMBRA_FLURR_USER_DATA", saved.toRawUTF8(), 1);
}
} // namespace
