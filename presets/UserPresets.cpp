// User preset files: one JSON file per preset in <root>/Presets.
#include "presets/PresetLibrary.h"

#include "presets/AsciiCase.h"
#include "presets/AtomicFileWrite.h"
#include "presets/Utf8Text.h"

#include <algorithm>

namespace nimbra::presets
{
namespace
{
constexpr const char* presetExtension = ".flurrpreset";

bool isOnlyDots (const juce::String& name)
{
    return name.containsOnly (".");
}

// True when both names lead to one file, e.g. on a file system that ignores case.
bool isSameFile (const juce::File& a, const juce::File& b)
{
    return a == b || (a.existsAsFile() && b.existsAsFile() && a.getFileIdentifier() == b.getFileIdentifier());
}
} // namespace

juce::String PresetLibrary::sanitiseName (const juce::String& name)
{
    return name.replaceCharacters ("\\/:*?\"<>|", "---------").trim();
}

juce::File PresetLibrary::userPresetFolder() const
{
    return root.getChildFile ("Presets");
}

juce::File PresetLibrary::userPresetFile (const juce::String& name) const
{
    // Names come from hand-editable files: one that is not already a plain file
    // name could point outside the folder, so it has no file at all.
    if (name.isEmpty() || sanitiseName (name) != name || isOnlyDots (name))
        return {};

    // Not getChildFile: it reads a leading "~" as a home folder.
    const auto folder = userPresetFolder();
    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + name + presetExtension);
    return file.getParentDirectory() == folder ? file : juce::File();
}

void PresetLibrary::scanUserPresets()
{
    userPresets.clear();

    for (const auto& file : userPresetFolder().findChildFiles (juce::File::findFiles, false,
                                                               juce::String ("*") + presetExtension))
    {
        if (auto preset = parsePreset (juce::JSON::parse (loadTextFile (file))))
        {
            preset->isUser = true;
            userPresets.push_back (std::move (*preset));
        }
    }

    std::stable_sort (userPresets.begin(), userPresets.end(), [] (const Preset& a, const Preset& b)
                      { return asciiLowerCase (a.name) < asciiLowerCase (b.name); });
}

bool PresetLibrary::saveUserPreset (Preset preset)
{
    preset.name = sanitiseName (preset.name);
    preset.isUser = true;

    const auto file = userPresetFile (preset.name);
    if (file == juce::File() || ! userPresetFolder().createDirectory().wasOk())
        return false;

    if (! replaceFileAtomically (file, juce::JSON::toString (toJson (preset))))
        return false;

    scanUserPresets();
    return true;
}

bool PresetLibrary::renameUserPreset (juce::String oldName, const juce::String& newNameText)
{
    const auto oldKey = userPresetKey (oldName);
    const auto newName = sanitiseName (newNameText);
    const auto* found = find (oldKey);
    if (found == nullptr || newName.isEmpty())
        return false;

    auto renamed = *found;
    renamed.name = newName;
    const bool wasFavourite = isFavourite (oldKey);

    if (! saveUserPreset (renamed))
        return false;

    if (newName == oldName)
        return true;

    // A stored name that is no plain file name has no file of its own to remove.
    const auto oldFile = userPresetFile (oldName);
    if (oldFile != juce::File() && ! isSameFile (oldFile, userPresetFile (newName)))
        oldFile.deleteFile();

    auto updated = favourites;
    updated.erase (oldKey);
    if (wasFavourite)
        updated.insert (userPresetKey (newName));
    writeFavourites (updated);

    scanUserPresets();
    return true;
}

bool PresetLibrary::deleteUserPreset (juce::String name)
{
    const auto key = userPresetKey (name);
    const auto file = userPresetFile (name);
    if (find (key) == nullptr || file == juce::File() || ! file.deleteFile())
        return false;

    if (isFavourite (key))
    {
        auto updated = favourites;
        updated.erase (key);
        writeFavourites (updated);
    }

    scanUserPresets();
    return true;
}
} // namespace nimbra::presets
