/*
 * Tests the user side of PresetLibrary: scanning the Presets folder under the user-data path,
 * saving, renaming and deleting user presets, keeping favourites, sanitising names, and the
 * notices it leaves when a file step fails. Most tests use a fixture that builds a library over a
 * scratch folder that does not yet exist. Files are planted with ScratchFolder::write and then
 * read by scanUserPresets. Each result is checked both in memory (userPresets, favourites, find)
 * and on disk (listing, file text), since every operation must keep the two in step.
 */
#include "presets/PresetLibrary.h"
#include "presets/PresetName.h"
#include "presets/Utf8Text.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
using nimbra::presets::Category;
using nimbra::presets::Preset;
using nimbra::presets::PresetLibrary;

// JSON::toString quotes and escapes the name, so control characters and backslashes in hostile
// names still give valid JSON; the category is inserted as it is.
juce::String presetJson (const juce::String& name, const juce::String& category = "Pad")
{
    return "{\"name\": " + juce::JSON::toString (name) + ", \"category\": \"" + category + "\"}";
}

// Category, tags and description are fixed non-default values, so tests can tell whether a saved
// or renamed preset kept its whole content.
Preset makePreset (const juce::String& name, nimbra::presets::ParameterValues params = {})
{
    Preset preset;
    preset.name = name;
    preset.category = Category::lead;
    preset.tags = { "bright" };
    preset.description = "kept";
    preset.params = std::move (params);
    return preset;
}

// Names in the library's own order, which the scan test shows to be sorted ignoring case.
std::vector<juce::String> userNames (const PresetLibrary& library)
{
    std::vector<juce::String> names;
    for (const auto& preset : library.userPresets)
        names.push_back (preset.name);
    return names;
}

class UserPresets : public ::testing::Test
{
protected:
    // Declared before library, so the folder object exists when the library takes its path.
    ScratchFolder userData;
    PresetLibrary library { userData.path() };

    // User presets live in the Presets subfolder of the user-data path.
    juce::File presetFile (const juce::String& fileName) const
    {
        return userData.path().getChildFile ("Presets").getChildFile (fileName);
    }
};

TEST_F (UserPresets, NoFolderMeansNoPresetsAndNothingCreated)
{
    EXPECT_TRUE (library.userPresets.empty());
    EXPECT_TRUE (library.favourites.empty());
    // Building a library over a missing folder must neither fail nor create it.
    EXPECT_FALSE (userData.path().exists());
}

TEST_F (UserPresets, ScanReadsMatchingFilesAndSortsIgnoringCase)
{
    userData.write ("Presets/one.flurrpreset", presetJson ("Zulu"));
    userData.write ("Presets/two.flurrpreset", presetJson ("apple"));
    userData.write ("Presets/three.flurrpreset", presetJson ("Banana", "Bass"));
    userData.write ("Presets/four.flurrpreset", presetJson ("  ab  "));
    userData.write ("Presets/broken.flurrpreset", "{\"name\": \"Broken\", ");
    userData.write ("Presets/nocategory.flurrpreset", presetJson ("Nope", "Organ"));
    userData.write ("Presets/other.json", presetJson ("Wrong Extension"));
    userData.write ("Presets/deeper/inner.flurrpreset", presetJson ("In Subfolder"));
    userData.write ("outside.flurrpreset", presetJson ("Beside The Folder"));

    library.scanUserPresets();
    // Only .flurrpreset files directly inside Presets count: the wrong extension, the subfolder
    // and the file beside the folder are skipped, as are the unparsable file and the unknown
    // category. Names come from the JSON, not the file names, and are trimmed, so "  ab  " sorts
    // as ab, ahead of apple.
    EXPECT_EQ (userNames (library), (std::vector<juce::String> { "ab", "apple", "Banana", "Zulu" }));
    for (const auto& preset : library.userPresets)
        EXPECT_TRUE (preset.isUser) << preset.name;
    EXPECT_EQ (library.find ("user/Banana")->category, Category::bass);
}

TEST_F (UserPresets, FactoryAndUserPresetsShareANameUnderDifferentKeys)
{
    ASSERT_TRUE (library.saveUserPreset (makePreset ("Vizi Classic")));
    const auto* factory = library.find ("factory/Vizi Classic");
    const auto* user = library.find ("user/Vizi Classic");
    ASSERT_NE (factory, nullptr);
    ASSERT_NE (user, nullptr);
    EXPECT_FALSE (factory->isUser);
    EXPECT_TRUE (user->isUser);
    // A user preset named like a factory preset does not replace it; it becomes the last entry of
    // inLibraryOrder.
    EXPECT_EQ (library.inLibraryOrder().back(), user);
}

TEST_F (UserPresets, SaveSanitisesTheNameAndWritesTheWholePreset)
{
    // Each forbidden character becomes a hyphen and the outer spaces are trimmed, so " a:b/c?d "
    // is saved as a-b-c-d. The JSON stores the sanitised name, not the typed one.
    ASSERT_TRUE (library.saveUserPreset (makePreset (" a:b/c?d ", { { "cutoff", 900.0f } })));
    EXPECT_EQ (userData.listing(), juce::StringArray { "Presets/a-b-c-d.flurrpreset" });

    const auto json = juce::JSON::parse (presetFile ("a-b-c-d.flurrpreset").loadFileAsString());
    EXPECT_EQ (json["name"].toString(), "a-b-c-d");
    EXPECT_EQ (json["category"].toString(), "Lead");
    EXPECT_EQ (json["description"].toString(), "kept");
    EXPECT_DOUBLE_EQ (static_cast<double> (json["params"]["cutoff"]), 900.0);

    ASSERT_EQ (library.userPresets.size(), 1u);
    // The in-memory copy keeps the tags as well as the file.
    EXPECT_EQ (library.userPresets[0].tags, std::vector<juce::String> { "bright" });
}

TEST_F (UserPresets, SaveReplacesAPresetOfTheSameName)
{
    ASSERT_TRUE (library.saveUserPreset (makePreset ("Same", { { "res", 0.5f } })));
    auto replacement = makePreset ("Same");
    replacement.tags.clear();
    // Saving again under the same name replaces the whole preset, so the earlier params are gone
    // and only one entry named Same remains.
    ASSERT_TRUE (library.saveUserPreset (replacement));

    const auto* saved = library.find ("user/Same");
    ASSERT_NE (saved, nullptr);
    EXPECT_TRUE (saved->tags.empty());
    EXPECT_TRUE (saved->params.empty());
    EXPECT_EQ (std::count_if (library.userPresets.begin(), library.userPresets.end(),
                              [] (const Preset& p) { return p.name == "Same"; }),
               1);
}
TEST_F (UserPresets, NamesWithoutAUsableFileNameAreRefused)
{
    // Forbidden characters become hyphens, so only blank or dot-only names remain unusable.
    for (const auto* name : { "", "   ", " \t\n ", ".", "..", " ... " })
    {
        // Each refused name must leave no entry and a notice saying it cannot be saved.
        EXPECT_FALSE (library.saveUserPreset (makePreset (name))) << "'" << name << "'";
        EXPECT_TRUE (library.userPresets.empty()) << "'" << name << "'";
        EXPECT_TRUE (library.takeNotice().contains ("cannot be saved")) << "'" << name << "'";
    }
    // A refused save must not even create the user-data folder.
    EXPECT_FALSE (userData.path().exists());
}

TEST (PresetNames, SanitisingLeavesOneLineThatCanBeAFileName)
{
    const struct
    {
        const char* typed;
        const char* stored;
    } cases[] = {
        { " a:b/c?d ", "a-b-c-d" },
        { "\\/:*?\"<>|", "---------" },
        { "Line\nBreak", "Line Break" },
        { "Tab\tand\rreturn", "Tab and return" },
        { "\nLeading and trailing\n", "Leading and trailing" },
        { "Bell\x07 DEL\x7F", "Bell  DEL" },
        { "C1\xC2\x85next", "C1 next" },                 // U+0085, next line
        { "Para\xE2\x80\xA9graph", "Para graph" },       // U+2029
        { "Caf\xC3\xA9 \xE2\x99\xAB", "Caf\xC3\xA9 \xE2\x99\xAB" }, // printable text stays
    };
    // Control characters become spaces and inner runs are not collapsed: in "Bell\x07 DEL\x7F" the
    // bell gives a second space, and the DEL's space at the end is trimmed. Characters that file
    // names forbid each become one hyphen.
    for (const auto& c : cases)
        EXPECT_EQ (PresetLibrary::sanitiseName (juce::String::fromUTF8 (c.typed)), juce::String::fromUTF8 (c.stored)) << c.typed;
}

// File names end at 255 bytes (143 on eCryptfs); long names are cut to a length
// that fits with the extension, at a character boundary, and save.
TEST_F (UserPresets, LongNamesAreCutToFitAndSave)
{
    using nimbra::presets::maxPresetNameBytes;
    const struct
    {
        const char* label;
        juce::String typed;
        juce::String stored;
    } cases[] = {
        { "206 bytes", juce::String::repeatedString ("a", 206), juce::String::repeatedString ("a", maxPresetNameBytes) },
        { "243 bytes", juce::String::repeatedString ("b", 243), juce::String::repeatedString ("b", maxPresetNameBytes) },
        { "300 bytes", juce::String::repeatedString ("c", 300), juce::String::repeatedString ("c", maxPresetNameBytes) },
        { "exactly the limit", juce::String::repeatedString ("d", maxPresetNameBytes), juce::String::repeatedString ("d", maxPresetNameBytes) },
        // 43 three-byte characters are 129 bytes: the last one does not fit whole.
        { "three-byte characters", juce::String::repeatedString (juce::String::fromUTF8 ("\xE2\x99\xAB"), 43),
          juce::String::repeatedString (juce::String::fromUTF8 ("\xE2\x99\xAB"), 42) },
        { "four-byte characters", "x" + juce::String::repeatedString (juce::String::fromUTF8 ("\xF0\x9F\x8E\xB9"), 40),
          "x" + juce::String::repeatedString (juce::String::fromUTF8 ("\xF0\x9F\x8E\xB9"), 31) },
        { "a space at the cut", juce::String::repeatedString ("e", maxPresetNameBytes - 1) + " tail",
          juce::String::repeatedString ("e", maxPresetNameBytes - 1) },
    };
    for (const auto& c : cases)
    {
        // Each name is checked through sanitiseName and again through a full save, which must find
        // the file under the cut name.
        const auto stored = PresetLibrary::sanitiseName (c.typed);
        EXPECT_EQ (stored, c.stored) << c.label;
        ASSERT_TRUE (library.saveUserPreset (makePreset (c.typed))) << c.label << ": " << library.takeNotice();
        const auto file = presetFile (stored + ".flurrpreset");
        EXPECT_TRUE (file.existsAsFile()) << c.label;
        const auto* saved = library.find ("user/" + stored);
        ASSERT_NE (saved, nullptr) << c.label;
        // The saved name must still be valid UTF-8, which a cut inside a multi-byte character
        // would break.
        EXPECT_TRUE (nimbra::presets::isValidUtf8 (saved->name.toRawUTF8(), saved->name.getNumBytesAsUTF8())) << c.label;
        // Deleting each preset keeps the cases apart, and the hasNotice check after the loop shows
        // that no step left a notice.
        ASSERT_TRUE (library.deleteUserPreset (stored)) << c.label;
    }
    EXPECT_FALSE (library.hasNotice());
}

// Before names were cut, a preset could be saved under a longer name; it can
// still be renamed and deleted.
TEST_F (UserPresets, PresetsWithLongerStoredNamesCanBeRenamedAndDeleted)
{
    // 50 bytes over the limit: rename and delete must use the stored name as it is, without
    // cutting it, or they would look for a file that does not exist.
    const auto longer = juce::String::repeatedString ("L", nimbra::presets::maxPresetNameBytes + 50);
    const auto old = userData.write ("Presets/" + longer + ".flurrpreset", presetJson (longer));
    userData.write ("Presets/" + longer + "2.flurrpreset", presetJson (longer + "2"));
    library.scanUserPresets();
    ASSERT_EQ (library.userPresets.size(), 2u);

    ASSERT_TRUE (library.renameUserPreset (longer, "Short"));
    EXPECT_FALSE (old.exists());
    ASSERT_TRUE (library.deleteUserPreset (longer + "2"));
    EXPECT_EQ (userNames (library), std::vector<juce::String> { "Short" });
    // Both long-named files are gone; only the renamed preset's file remains in Presets.
    EXPECT_EQ (userData.listing(), (juce::StringArray { "Presets/Short.flurrpreset", "favourites.json" }));
}

// Hand-edited files may store names that are no plain file name. Whatever the
// name, save, rename and delete must stay inside the preset folder.
TEST_F (UserPresets, HostileStoredNamesNeverReachOutsideTheFolder)
{
    // The victim sits beside the Presets folder, where "../victim" would point.
    const auto victim = userData.write ("victim.flurrpreset", presetJson ("Victim"));
    const auto homeLike = userData.write ("Presets/~victim.flurrpreset", presetJson ("Tilde"));
    const char* hostile[] = { "../victim", "..\\victim", "sub/../../victim", "/tmp/victim", "..", "." };
    for (int i = 0; i < static_cast<int> (std::size (hostile)); ++i)
        userData.write ("Presets/hostile" + juce::String (i) + ".flurrpreset", presetJson (hostile[i]));
    library.scanUserPresets();
    // Every hostile name, plus Tilde, loads as a preset; the stored name is not checked when
    // scanning.
    ASSERT_EQ (library.userPresets.size(), std::size (hostile) + 1);

    for (const auto* name : hostile)
    {
        // userPresetFile gives an empty File for any name that would leave the folder or is a dot
        // name, and delete then returns false.
        EXPECT_EQ (library.userPresetFile (name), juce::File()) << name;
        EXPECT_FALSE (library.deleteUserPreset (name)) << name;
        // Rename still succeeds, writing a new sanitised file inside the folder; the hostile entry
        // stays listed because its own file is never removed.
        EXPECT_TRUE (library.renameUserPreset (name, juce::String (name) + " renamed")) << name;
        EXPECT_NE (library.find (juce::String ("user/") + name), nullptr) << name << ": its real file was removed";
    }
    EXPECT_TRUE (victim.existsAsFile());
    EXPECT_TRUE (homeLike.existsAsFile());

    // A leading "~" is an ordinary file name here, not a home folder.
    ASSERT_TRUE (library.saveUserPreset (makePreset ("~victim")));
    // "~victim" maps to Presets/~victim.flurrpreset, so the save overwrites the planted file, and
    // its category becomes Lead from makePreset.
    EXPECT_EQ (library.userPresetFile ("~victim"), homeLike);
    EXPECT_EQ (library.find ("user/~victim")->category, Category::lead);

    for (const auto& path : userData.listing())
        EXPECT_TRUE (path.startsWith ("Presets/") || path == "victim.flurrpreset" || path == "favourites.json") << path;
}

TEST_F (UserPresets, RenameMovesTheFileAndKeepsAFavouriteAFavourite)
{
    ASSERT_TRUE (library.saveUserPreset (makePreset ("Old", { { "drive", 4.0f } })));
    ASSERT_TRUE (library.saveUserPreset (makePreset ("Plain")));
    ASSERT_TRUE (library.setFavourite ("user/Old", true));
    ASSERT_TRUE (library.setFavourite ("factory/Honey Lead", true));

    // " New?" sanitises to "New-": the leading space is trimmed and the question mark becomes a
    // hyphen.
    ASSERT_TRUE (library.renameUserPreset ("Old", " New?"));
    EXPECT_FALSE (presetFile ("Old.flurrpreset").exists());
    const auto* renamed = library.find ("user/New-");
    ASSERT_NE (renamed, nullptr);
    EXPECT_EQ (renamed->tags, std::vector<juce::String> { "bright" });
    EXPECT_EQ (renamed->params.at ("drive"), 4.0f);
    // The favourite key follows the rename from user/Old to user/New-, and the factory favourite
    // is untouched.
    EXPECT_EQ (library.favourites, (std::set<juce::String> { "factory/Honey Lead", "user/New-" }));

    const auto fileText = library.favouritesFile().loadFileAsString();
    ASSERT_TRUE (library.renameUserPreset ("Plain", "Plainer"));
    EXPECT_EQ (library.favourites, (std::set<juce::String> { "factory/Honey Lead", "user/New-" }));
    // Renaming a preset that is not a favourite must not rewrite the favourites file; its text
    // before and after is compared.
    EXPECT_EQ (library.favouritesFile().loadFileAsString(), fileText);
    EXPECT_EQ (userNames (library), (std::vector<juce::String> { "New-", "Plainer" }));
}

TEST_F (UserPresets, RenameToTheSameSanitisedNameRewritesInPlace)
{
    ASSERT_TRUE (library.saveUserPreset (makePreset ("Keep-Me")));
    ASSERT_TRUE (library.setFavourite ("user/Keep-Me", true));
    // "Keep:Me " sanitises to the existing name Keep-Me, so the file is rewritten in place, the
    // favourite stays, and no second file appears.
    ASSERT_TRUE (library.renameUserPreset ("Keep-Me", "Keep:Me "));
    EXPECT_EQ (userData.listing(), (juce::StringArray { "Presets/Keep-Me.flurrpreset", "favourites.json" }));
    EXPECT_TRUE (library.isFavourite ("user/Keep-Me"));

    // A blank new name and a missing source are both refused without changing the list.
    EXPECT_FALSE (library.renameUserPreset ("Keep-Me", "  "));
    EXPECT_FALSE (library.renameUserPreset ("Missing", "Anything"));
    EXPECT_EQ (userNames (library), std::vector<juce::String> { "Keep-Me" });
}

TEST_F (UserPresets, StoredNameDecidesWhichFileRenameAndDeleteAddress)
{
    // The file is named file-name but holds the name Stored, so the preset's key is user/Stored
    // while its file has another name.
    userData.write ("Presets/file-name.flurrpreset", presetJson ("Stored"));
    library.scanUserPresets();
    ASSERT_NE (library.find ("user/Stored"), nullptr);

    // Derived file Stored.flurrpreset does not exist: deletion "succeeds" but the
    // preset comes back from its real file.
    EXPECT_TRUE (library.deleteUserPreset ("Stored"));
    EXPECT_NE (library.find ("user/Stored"), nullptr);
}

TEST_F (UserPresets, DeleteRemovesFileAndFavouriteOnlyWhenItWasOne)
{
    ASSERT_TRUE (library.saveUserPreset (makePreset ("Loved")));
    ASSERT_TRUE (library.saveUserPreset (makePreset ("Ignored")));
    ASSERT_TRUE (library.setFavourite ("user/Loved", true));
    ASSERT_TRUE (library.setFavourite ("factory/Sub Flurr", true));

    ASSERT_TRUE (library.deleteUserPreset ("Loved"));
    EXPECT_FALSE (presetFile ("Loved.flurrpreset").exists());
    EXPECT_EQ (library.find ("user/Loved"), nullptr);
    EXPECT_EQ (library.favourites, std::set<juce::String> { "factory/Sub Flurr" });
    // A fresh library reading the same folder sees the same favourites, so the removal reached the
    // file as well as memory.
    PresetLibrary reread (userData.path());
    EXPECT_EQ (reread.favourites, std::set<juce::String> { "factory/Sub Flurr" });

    // Not a favourite: the favourites file is left alone, even when it is odd.
    library.favouritesFile().replaceWithText (R"({"favourites": ["hand written"]})");
    ASSERT_TRUE (library.deleteUserPreset ("Ignored"));
    EXPECT_EQ (library.favouritesFile().loadFileAsString(), R"({"favourites": ["hand written"]})");
    // A second delete of the same preset fails because its file is already gone.
    EXPECT_FALSE (library.deleteUserPreset ("Ignored"));
}

// Tests run as root, where permissions stop nothing; a folder that cannot exist
// (its parent is a regular file) or a target that is a folder forces the failure.
TEST (UserPresetWriteFailure, SaveIntoAnImpossibleFolderChangesNothing)
{
    ScratchFolder scratch;
    const auto blocker = scratch.write ("blocker", "a regular file");
    PresetLibrary library (blocker.getChildFile ("data"));

    EXPECT_FALSE (library.saveUserPreset (makePreset ("Lost")));
    // Favourites fail the same way, since their file lies under the same impossible path.
    EXPECT_FALSE (library.setFavourite ("factory/Honey Lead", true));
    EXPECT_TRUE (library.userPresets.empty());
    EXPECT_TRUE (library.favourites.empty());
    // Only the blocker remains: no folder and no temporary file was created.
    EXPECT_EQ (scratch.listing(), juce::StringArray { "blocker" });
}

TEST_F (UserPresets, FailedWritesKeepOldFilesAndLists)
{
    ASSERT_TRUE (library.saveUserPreset (makePreset ("Old")));
    ASSERT_TRUE (library.setFavourite ("user/Old", true));

    // A folder where the new preset file would go makes its write fail.
    ASSERT_TRUE (presetFile ("Taken.flurrpreset").createDirectory().wasOk());
    // The folder in the way makes the write of Taken.flurrpreset fail, and the notice names the
    // new name.
    EXPECT_FALSE (library.renameUserPreset ("Old", "Taken"));
    EXPECT_TRUE (library.takeNotice().contains ("\"Taken\" was not saved")) << "a failed save is said";
    EXPECT_FALSE (library.saveUserPreset (makePreset ("Taken")));
    EXPECT_TRUE (library.takeNotice().contains ("\"Taken\" was not saved"));
    // The failed rename and save leave Old's file, name and favourite untouched.
    EXPECT_TRUE (presetFile ("Old.flurrpreset").existsAsFile());
    EXPECT_EQ (userNames (library), std::vector<juce::String> { "Old" });
    EXPECT_EQ (library.favourites, std::set<juce::String> { "user/Old" });

    // The same for the favourites file.
    ASSERT_TRUE (library.favouritesFile().deleteFile());
    ASSERT_TRUE (library.favouritesFile().createDirectory().wasOk());
    EXPECT_FALSE (library.setFavourite ("factory/Sub Flurr", true));
    // With favourites.json turned into a folder the write fails, and the in-memory set keeps only
    // user/Old.
    EXPECT_EQ (library.favourites, std::set<juce::String> { "user/Old" });
    EXPECT_TRUE (library.hasNotice());

    // Only the old preset is left as a file: no temporary file stays behind.
    EXPECT_EQ (userData.listing(), juce::StringArray { "Presets/Old.flurrpreset" });
}

// The old file cannot go when a folder of its name is in the way (the preset
// itself lives in a file of another name); as root this is the one failure
// permissions cannot prevent.
TEST_F (UserPresets, FailedRemovalsAreSaidAndLoseNothing)
{
    // The preset's file is kept.flurrpreset, but its stored name Stuck maps to Stuck.flurrpreset,
    // a non-empty folder, so removing it fails.
    userData.write ("Presets/kept.flurrpreset", presetJson ("Stuck"));
    userData.write ("Presets/Stuck.flurrpreset/inside", "keeps the folder from being removed");
    library.scanUserPresets();
    ASSERT_TRUE (library.setFavourite ("user/Stuck", true));

    EXPECT_FALSE (library.deleteUserPreset ("Stuck"));
    EXPECT_TRUE (library.takeNotice().startsWith ("The preset \"Stuck\" was not deleted: ")) << "a failed delete is said";
    EXPECT_NE (library.find ("user/Stuck"), nullptr);
    EXPECT_EQ (library.favourites, std::set<juce::String> { "user/Stuck" });

    // The new file is written; the old preset stays listed, with its star.
    EXPECT_TRUE (library.renameUserPreset ("Stuck", "Moved"));
    const auto notice = library.takeNotice();
    EXPECT_TRUE (notice.contains ("\"Stuck\" was renamed to \"Moved\", but its old file stayed")) << notice;
    // After the partial rename both entries stay listed, and the favourite is copied to the new
    // key while the old key keeps its own.
    EXPECT_EQ (userNames (library), (std::vector<juce::String> { "Moved", "Stuck" }));
    EXPECT_EQ (library.favourites, (std::set<juce::String> { "user/Moved", "user/Stuck" }));
}

// A read-only folder refuses the delete; root may write anyway, so the test
// probes the folder first.
TEST_F (UserPresets, DeleteInAReadOnlyFolderIsSaid)
{
    ASSERT_TRUE (library.saveUserPreset (makePreset ("Locked")));
    const auto folder = library.userPresetFolder();
    ASSERT_TRUE (folder.setReadOnly (true, false));
    const auto probe = folder.getChildFile ("probe");
    // The test can force a failure only if creating a file inside the read-only folder fails.
    const bool permissionsBind = ! probe.create().wasOk();
    // The probe is removed either way, so the folder holds only the preset.
    probe.deleteFile();
    if (! permissionsBind)
    {
        folder.setReadOnly (false, false);
        GTEST_SKIP() << "running as root: a read-only folder still takes writes";
    }

    EXPECT_FALSE (library.deleteUserPreset ("Locked"));
    // Write access is restored before the remaining checks, which might stop the test, so the
    // folder is not left read-only.
    folder.setReadOnly (false, false);
    EXPECT_TRUE (library.takeNotice().startsWith ("The preset \"Locked\" was not deleted: ")) << "a failed delete is said";
    EXPECT_TRUE (presetFile ("Locked.flurrpreset").existsAsFile());
    EXPECT_NE (library.find ("user/Locked"), nullptr);
}
} // namespace
