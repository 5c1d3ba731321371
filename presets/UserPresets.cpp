// User preset files: one JSON file per preset in <root>/Presets.
#include "presets/PresetLibrary.h"

#include "presets/AsciiCase.h"
#include "presets/AtomicFileWrite.h"
#include "presets/PresetName.h"
#include "presets/UntrustedJson.h"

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
    return fileSafeName (name);
}

juce::File PresetLibrary::userPresetFolder() const
{
    return root.getChildFile ("Presets");
}

juce::File PresetLibrary::userPresetFile (const juce::String& name) const
{
    // Names come from hand-editable files: one that is not already a plain file
    // name could point outside the folder, so it has no file at all.
    // Longer names than a save makes now are fine: an older file may carry one.
    if (name.isEmpty() || withoutPathCharacters (name) != name || isOnlyDots (name))
        return {};

    // Not getChildFile: it reads a leading "~" as a home folder.
    const auto folder = userPresetFolder();
    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + name + presetExtension);
    return file.getParentDirectory() == folder ? file : juce::File();
}

void PresetLibrary::scanUserPresets()
{
    userPresets.clear();
    unreadableUserFiles.clear();

    // Sorted by a key made once per preset, not once per comparison.
    std::vector<std::pair<std::string, Preset>> found;
    for (const auto& file : userPresetFolder().findChildFiles (juce::File::findFiles, false,
                                                               juce::String ("*") + presetExtension))
    {
        const auto read = readJsonFile (file, maxUserPresetFileBytes);
        auto preset = read.ok() ? parsePreset (read.value) : std::nullopt;
        if (! preset.has_value())
        {
            unreadableUserFiles.add (file.getFileName() + ": " + (read.ok() ? juce::String ("is not a preset") : read.error));
            continue;
        }
        preset->isUser = true;
        auto key = asciiLowerCase (preset->name);
        found.emplace_back (std::move (key), std::move (*preset));
    }

    std::stable_sort (found.begin(), found.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    userPresets.reserve (found.size());
    for (auto& entry : found)
        userPresets.push_back (std::move (entry.second));
}

bool PresetLibrary::saveUserPreset (Preset preset)
{
    const auto typed = preset.name;
    preset.name = sanitiseName (preset.name);
    preset.isUser = true;

    const auto file = userPresetFile (preset.name);
    if (file == juce::File())
    {
        tell ("A preset named \"" + readableName (typed) + "\" cannot be saved: a name needs more than spaces and dots.");
        return false;
    }

    auto written = userPresetFolder().createDirectory();
    if (written.wasOk())
        written = replaceFileAtomically (file, juce::JSON::toString (toJson (preset)));
    if (written.failed())
    {
        tell ("The preset \"" + preset.name + "\" was not saved: " + written.getErrorMessage() + ".");
        return false;
    }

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

    changeFavourites ({ oldKey }, wasFavourite ? juce::StringArray { userPresetKey (newName) } : juce::StringArray {});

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
        changeFavourites ({ key }, {});

    scanUserPresets();
    return true;
}
} // namespace nimbra::presets
