/*
 * Holds the presets and favourites of one instance. The factory list comes from the embedded
 * document, user presets from the user folder scan and favourites through FavouritesFile. Each
 * change to user files goes to disk first and is followed by a rescan, which replaces userPresets
 * and so invalidates earlier pointers into it. Favourite changes edit the file's current keys and
 * are adopted only once written. Failures, including those FavouritesFile reports, become notices
 * the editor shows once.
 */
#include "presets/PresetLibrary.h"

#include "NimbraData.h"
#include "presets/PresetJson.h"
#include "presets/PresetName.h"

#include <cerrno>
#include <cstring>

namespace nimbra::presets
{
namespace
{
// Removes the file; one already gone counts as removed. Says why otherwise
// (a read-only folder, a file the user may not touch).
juce::Result removeFile (const juce::File& file)
{
    // errno is cleared first so a value left by an earlier call is not reported as this failure's
    // cause.
    errno = 0;
    if (file.deleteFile())
        return juce::Result::ok();
    const auto why = errno;
    return juce::Result::fail (why != 0 ? juce::String (std::strerror (why)) : juce::String ("the file cannot be removed"));
}
} // namespace

PresetLibrary::PresetLibrary (juce::File userDataFolder)
    : root (std::move (userDataFolder)),
      userFolder (root),
      favouritesOnDisk (root)
{
    loadFactory();
    loadFavourites();
    scanUserPresets();
}

void PresetLibrary::loadFactory()
{
    const auto document = juce::String::fromUTF8 (NimbraData::factory_json, NimbraData::factory_jsonSize);
    factoryPresets = parseFactoryDocument (document);
}

const Preset* PresetLibrary::find (const juce::String& key) const
{
    // Factory presets are searched first. The key prefixes differ, so the same name in both lists
    // gives two distinct keys.
    for (const auto* list : { &factoryPresets, &userPresets })
        for (const auto& preset : *list)
            if (presetKey (preset) == key)
                return &preset;
    return nullptr;
}

std::vector<const Preset*> PresetLibrary::inLibraryOrder() const
{
    std::vector<const Preset*> all;
    all.reserve (factoryPresets.size() + userPresets.size());
    for (const auto* list : { &factoryPresets, &userPresets })
        for (const auto& preset : *list)
            all.push_back (&preset);
    return all;
}

juce::String PresetLibrary::sanitiseName (const juce::String& name)
{
    return fileSafeName (name);
}

juce::File PresetLibrary::userPresetFolder() const
{
    return userFolder.folder();
}

juce::File PresetLibrary::favouritesFile() const
{
    return favouritesOnDisk.file();
}

juce::File PresetLibrary::userPresetFile (const juce::String& name) const
{
    return userFolder.fileFor (name);
}

void PresetLibrary::scanUserPresets()
{
    auto scan = userFolder.scan();
    userPresets = std::move (scan.presets);
    unreadableUserFiles = std::move (scan.unreadable);
}

bool PresetLibrary::saveUserPreset (Preset preset)
{
    const auto typed = preset.name;
    // "a/b" would be saved as "a-b". The message quotes the typed text, since the sanitised name
    // may be empty.
    preset.name = sanitiseName (preset.name);
    preset.isUser = true;

    // Names such as "" or ".." survive sanitising but have no file, so they are refused here.
    if (userPresetFile (preset.name) == juce::File())
    {
        tell ("A preset named \"" + readableName (typed) + "\" cannot be saved: a name needs more than spaces and dots.");
        return false;
    }

    if (const auto written = userFolder.write (preset); written.failed())
    {
        tell ("The preset \"" + preset.name + "\" was not saved: " + written.getErrorMessage() + ".");
        return false;
    }

    // The rescan rereads the folder, so the new preset appears in sorted order and pointers taken
    // earlier are stale.
    scanUserPresets();
    return true;
}

bool PresetLibrary::renameUserPreset (juce::String oldName, const juce::String& newNameText)
{
    const auto oldKey = userPresetKey (oldName);
    const auto newName = sanitiseName (newNameText);
    // found points into userPresets and is copied at once, before saveUserPreset rescans and
    // invalidates it.
    const auto* found = find (oldKey);
    if (found == nullptr || newName.isEmpty())
        return false;

    auto renamed = *found;
    renamed.name = newName;
    // Read before saving, while the old key is still the one in the set.
    const bool wasFavourite = isFavourite (oldKey);

    if (! saveUserPreset (renamed))
        return false;

    // Saving under the same name already replaced the file, so nothing is removed and the key
    // stays.
    if (newName == oldName)
        return true;

    // A stored name that is no plain file name has no file of its own to remove.
    const auto oldFile = userPresetFile (oldName);
    auto removed = juce::Result::ok();
    // Skipped when both names lead to the same file, where removing the old one would remove the
    // preset just saved.
    if (oldFile != juce::File() && ! isSameFile (oldFile, userPresetFile (newName)))
        removed = removeFile (oldFile);

    const auto newKeys = wasFavourite ? juce::StringArray { userPresetKey (newName) } : juce::StringArray {};
    if (removed.wasOk())
    {
        // One rewrite removes the old key and adds the new one, so the star moves with the preset.
        changeFavourites ({ oldKey }, newKeys);
    }
    else
    {
        // Both files are listed now; the old one keeps its star.
        tell ("The preset \"" + oldName + "\" was renamed to \"" + newName + "\", but its old file stayed ("
              + removed.getErrorMessage() + "), so both are listed.");
        if (! newKeys.isEmpty())
            changeFavourites ({}, newKeys);
    }

    scanUserPresets();
    return true;
}

bool PresetLibrary::deleteUserPreset (juce::String name)
{
    const auto key = userPresetKey (name);
    const auto file = userPresetFile (name);
    // A name with no listed preset, or one that maps to no plain file, is refused before anything
    // is touched.
    if (find (key) == nullptr || file == juce::File())
        return false;

    if (const auto removed = removeFile (file); removed.failed())
    {
        tell ("The preset \"" + name + "\" was not deleted: " + removed.getErrorMessage() + ".");
        return false;
    }

    // The star is dropped only after the file is gone, so a failed delete leaves it in place.
    if (isFavourite (key))
        changeFavourites ({ key }, {});

    scanUserPresets();
    return true;
}

void PresetLibrary::loadFavourites()
{
    // A damaged file that could not be moved still leaves an empty set here. Its notice is
    // collected right after.
    favourites = favouritesOnDisk.read().value_or (FavouritesFile::Keys {});
    takeNoticesOf (favouritesOnDisk);
}

bool PresetLibrary::saveFavourites()
{
    const bool written = favouritesOnDisk.write (favourites);
    takeNoticesOf (favouritesOnDisk);
    return written;
}

bool PresetLibrary::changeFavourites (const juce::StringArray& removed, const juce::StringArray& added)
{
    auto updated = favouritesOnDisk.change (removed, added);
    // Notices are collected before the result is checked, so a failure's reason still reaches the
    // editor.
    takeNoticesOf (favouritesOnDisk);
    if (! updated.has_value())
        return false;
    // Only a change that was written replaces the in-memory set.
    favourites = std::move (*updated);
    return true;
}

bool PresetLibrary::setFavourite (const juce::String& key, bool favourite)
{
    return favourite ? changeFavourites ({}, { key }) : changeFavourites ({ key }, {});
}

bool PresetLibrary::isFavourite (const juce::String& key) const
{
    return favourites.count (key) > 0;
}

void PresetLibrary::tell (const juce::String& notice)
{
    notices.addIfNotAlreadyThere (notice);
}

void PresetLibrary::takeNoticesOf (FavouritesFile& file)
{
    for (const auto& notice : file.takeNotices())
        tell (notice);
}

juce::String PresetLibrary::takeNotice()
{
    const auto text = notices.joinIntoString ("\n");
    notices.clear();
    return text;
}
} // namespace nimbra::presets
