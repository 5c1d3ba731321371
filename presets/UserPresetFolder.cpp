#include "presets/UserPresetFolder.h"

#include "presets/AsciiCase.h"
#include "presets/AtomicFileWrite.h"
#include "presets/PresetJson.h"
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
} // namespace

bool isSameFile (const juce::File& a, const juce::File& b)
{
    return a == b || (a.existsAsFile() && b.existsAsFile() && a.getFileIdentifier() == b.getFileIdentifier());
}

UserPresetFolder::UserPresetFolder (juce::File userDataFolder)
    : root (std::move (userDataFolder))
{
}

juce::File UserPresetFolder::folder() const
{
    return root.getChildFile ("Presets");
}

juce::File UserPresetFolder::fileFor (const juce::String& name) const
{
    // Names come from hand-editable files: one that is not already a plain file
    // name could point outside the folder, so it has no file at all.
    // Longer names than a save makes now are fine: an older file may carry one.
    if (name.isEmpty() || withoutPathCharacters (name) != name || isOnlyDots (name))
        return {};

    // Not getChildFile: it reads a leading "~" as a home folder.
    const auto presetFolder = folder();
    const juce::File file (presetFolder.getFullPathName() + juce::File::getSeparatorString() + name + presetExtension);
    return file.getParentDirectory() == presetFolder ? file : juce::File();
}

UserPresetFolder::Scan UserPresetFolder::scan() const
{
    Scan result;

    // Sorted by a key made once per preset, not once per comparison.
    std::vector<std::pair<std::string, Preset>> found;
    for (const auto& file : folder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetExtension))
    {
        const auto read = readJsonFile (file, maxFileBytes);
        auto preset = read.ok() ? parsePreset (read.value) : std::nullopt;
        if (! preset.has_value())
        {
            result.unreadable.add (file.getFileName() + ": " + (read.ok() ? juce::String ("is not a preset") : read.error));
            continue;
        }
        preset->isUser = true;
        auto key = asciiLowerCase (preset->name);
        found.emplace_back (std::move (key), std::move (*preset));
    }

    std::stable_sort (found.begin(), found.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    result.presets.reserve (found.size());
    for (auto& entry : found)
        result.presets.push_back (std::move (entry.second));
    return result;
}

juce::Result UserPresetFolder::write (const Preset& preset) const
{
    const auto file = fileFor (preset.name);
    if (file == juce::File())
        return juce::Result::fail ("the name has no file");

    auto written = folder().createDirectory();
    if (written.wasOk())
        written = replaceFileAtomically (file, juce::JSON::toString (presetToJson (preset)));
    return written;
}
} // namespace nimbra::presets
