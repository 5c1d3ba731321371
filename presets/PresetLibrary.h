#pragma once

#include "presets/Preset.h"

#include <juce_core/juce_core.h>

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

    // One preset object of a factory document or user file; isUser is left false.
    static std::optional<Preset> parsePreset (const juce::var& json);
    static juce::var toJson (const Preset& preset);
    static std::vector<Preset> parseFactoryDocument (const juce::String& documentText);

    void loadFactory();

    // First match in factory order, then user order; null when none.
    const Preset* find (const juce::String& key) const;

    // Every factory preset in document order, then every user preset in sorted order.
    std::vector<const Preset*> inLibraryOrder() const;

    // Replaces \ / : * ? " < > | by '-' and trims; may come back empty.
    static juce::String sanitiseName (const juce::String& name);

    juce::File userPresetFolder() const;
    juce::File favouritesFile() const;

    // The file of a stored name, or juce::File() when the name could not be a
    // file directly inside the user preset folder (separators, empty, only dots).
    juce::File userPresetFile (const juce::String& name) const;

    void scanUserPresets();

    // Writes the preset under its sanitised name and rescans. False (and nothing
    // changed) when the name is unusable or the file could not be written.
    bool saveUserPreset (Preset preset);

    // The new file is written before the old one goes; favourites follow the key.
    bool renameUserPreset (juce::String oldName, const juce::String& newNameText);

    bool deleteUserPreset (juce::String name);

    void loadFavourites();
    bool saveFavourites();

    // Writes the favourites file; on a failed write the set stays as it was.
    bool setFavourite (const juce::String& key, bool favourite);
    bool isFavourite (const juce::String& key) const;

    const juce::File root;
    std::vector<Preset> factoryPresets;
    std::vector<Preset> userPresets;
    std::set<juce::String> favourites; // code-point order = byte order of UTF-8

private:
    // Commits the set only once its file has been written.
    bool writeFavourites (const std::set<juce::String>& keys);
};

// "Audio/Presets/Nimbra Audio/Nimbra Flurr" in the user's application data folder,
// or the folder named by NIMBRA_FLURR_USER_DATA (tests and tools only).
juce::File defaultUserDataFolder();
} // namespace nimbra::presets
