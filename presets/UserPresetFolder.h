#pragma once

#include "presets/Preset.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

namespace nimbra::presets
{
// The user's preset files: one JSON file "<name>.flurrpreset" per preset,
// directly in the "Presets" folder of the user data folder.
class UserPresetFolder
{
public:
    explicit UserPresetFolder (juce::File userDataFolder);

    juce::File folder() const;

    // The file of a stored name, or juce::File() when the name could not be a
    // file directly inside the folder (separators, empty, only dots).
    juce::File fileFor (const juce::String& name) const;

    struct Scan
    {
        std::vector<Preset> presets;    // isUser set, sorted by name ignoring ASCII case
        juce::StringArray unreadable;   // "<file name>: <why>" for each file skipped
    };

    // Files that are not regular, larger than maxFileBytes, not UTF-8/UTF-16 text
    // or JSON beyond the reader's limits (UntrustedJson.h) are skipped.
    Scan scan() const;

    // Writes the preset to the file of its name, which must have one; the old
    // file stays whole on failure.
    juce::Result write (const Preset& preset) const;

    // No preset we write comes near this; it bounds what a hostile folder can cost.
    static constexpr std::size_t maxFileBytes = 64 * 1024;

private:
    const juce::File root;
};

// True when both names lead to one file, e.g. on a file system that ignores case.
bool isSameFile (const juce::File& a, const juce::File& b);
} // namespace nimbra::presets
