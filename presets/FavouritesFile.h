#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <set>

namespace nimbra::presets
{
// The favourite preset keys on disk, "favourites.json" in the user data folder.
// Several instances share the file, so every change is made to what the file
// holds now, never to an older copy.
class FavouritesFile
{
public:
    using Keys = std::set<juce::String>; // code-point order = byte order of UTF-8

    explicit FavouritesFile (juce::File userDataFolder);

    juce::File file() const;

    // The keys in the file now (none when there is no file). A file that exists
    // but cannot be read as favourites is moved aside to "favourites.json.damaged"
    // (never over an older backup) so that no later write replaces what it held;
    // nothing comes back when it could not be moved, and it must not be written over.
    std::optional<Keys> read();

    // Replaces the file with these keys.
    bool write (const Keys& keys);

    // Rereads the file, removes and adds only these keys and writes the result;
    // the keys now on disk, or nothing when the file was not written.
    std::optional<Keys> change (const juce::StringArray& removed, const juce::StringArray& added);

    // Damaged files are bounded like every file from outside.
    static constexpr std::size_t maxFileBytes = 1024 * 1024;

    // What the user should be told about the last read or write; taking it clears it.
    juce::StringArray takeNotices();

private:
    bool keepDamaged (const juce::String& why);

    const juce::File root;
    juce::StringArray notices;
};
} // namespace nimbra::presets
