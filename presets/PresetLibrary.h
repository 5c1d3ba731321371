#pragma once

#include "presets/FavouritesFile.h"
#include "presets/Preset.h"
#include "presets/UserPresetFolder.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <set>
#include <vector>

namespace nimbra::presets
{
// Factory presets, user presets and favourites of one processor instance. Built
// in the processor's constructor, then used on the message thread only.
// Pointers into the two vectors stay valid only until the next user scan.
class PresetLibrary
{
public:
    // Reads the embedded factory document, the favourites and the user folder;
    // creates nothing on disk.
    explicit PresetLibrary (juce::File userDataFolder);

    void loadFactory();

    // First match in factory order, then user order; null when none.
    const Preset* find (const juce::String& key) const;

    // Every factory preset in document order, then every user preset in sorted order.
    std::vector<const Preset*> inLibraryOrder() const;

    // Control characters become spaces, \ / : * ? " < > | become '-', the ends
    // are trimmed and the name is cut to maxPresetNameBytes; may come back empty.
    static juce::String sanitiseName (const juce::String& name);

    juce::File userPresetFolder() const;
    juce::File favouritesFile() const;

    // The file of a stored name, or juce::File() when the name could not be a
    // file directly inside the user preset folder (separators, empty, only dots).
    juce::File userPresetFile (const juce::String& name) const;

    static constexpr std::size_t maxUserPresetFileBytes = UserPresetFolder::maxFileBytes;
    static constexpr std::size_t maxFavouritesFileBytes = FavouritesFile::maxFileBytes;

    void scanUserPresets();

    // Writes the preset under its sanitised name and rescans. False (nothing
    // changed, and a notice says why) when the name is unusable or the file
    // could not be written.
    bool saveUserPreset (Preset preset);

    // The new file is written before the old one goes; favourites follow the key.
    bool renameUserPreset (juce::String oldName, const juce::String& newNameText);

    bool deleteUserPreset (juce::String name);

    // A favourites file that exists but cannot be read as favourites is moved
    // aside to "favourites.json.damaged" (never over an older backup) and a notice
    // says so, so that no later write replaces what it held.
    void loadFavourites();

    // Writes this instance's whole set, replacing the file.
    bool saveFavourites();

    // Rereads the file, adds or removes only this key and writes the result, so
    // stars made meanwhile by other instances sharing the folder are kept. On a
    // failed write the set stays as it was.
    bool setFavourite (const juce::String& key, bool favourite);
    bool isFavourite (const juce::String& key) const;

    // Something the user should be told once (a damaged favourites file kept
    // aside, a save that failed); the editor shows it. Taking it clears it.
    bool hasNotice() const noexcept { return ! notices.isEmpty(); }
    juce::String takeNotice();

    const juce::File root;
    std::vector<Preset> factoryPresets;
    std::vector<Preset> userPresets;
    std::set<juce::String> favourites; // code-point order = byte order of UTF-8

    // "<file name>: <why>" for each file the last scan skipped.
    juce::StringArray unreadableUserFiles;

private:
    // Applies the change to the keys on disk, not to this instance's older copy;
    // the set follows only once the file was written.
    bool changeFavourites (const juce::StringArray& removed, const juce::StringArray& added);

    void tell (const juce::String& notice);
    void takeNoticesOf (FavouritesFile& file);

    UserPresetFolder userFolder;
    FavouritesFile favouritesOnDisk;
    juce::StringArray notices;
};

// "Audio/Presets/Nimbra Audio/Nimbra Flurr" in the user's application data folder,
// or the folder named by NIMBRA_FLURR_USER_DATA (tests and tools only).
juce::File defaultUserDataFolder();
} // namespace nimbra::presets
