// The user data folder's files as a user or another program may leave them: the
// same arbitrary bytes as the favourites file and as a user preset file. Reading
// must not crash; what was read must write back and read again unchanged, and a
// favourites file that could not be read must be kept, byte for byte.

#include "tests/fuzz/FuzzProcessor.h"

namespace
{
using nimbra::presets::PresetLibrary;

struct Folder
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root = nimbra::fuzz::scratchFolder ("user-files");
    PresetLibrary library { root };
};

PresetLibrary& sharedLibrary()
{
    static auto* folder = new Folder(); // never destroyed: libFuzzer exits from anywhere
    return folder->library;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& library = sharedLibrary();
    library.takeNotice(); // from the last input
    library.root.deleteRecursively();
    library.userPresetFolder().createDirectory();
    const auto handEdited = library.userPresetFolder().getChildFile ("Hand Edited.flurrpreset");
    library.favouritesFile().replaceWithData (data, size);
    handEdited.replaceWithData (data, size);

    library.loadFavourites();
    const auto favourites = library.favourites;
    const auto backup = library.favouritesFile().getSiblingFile ("favourites.json.damaged");
    const auto kept = backup.existsAsFile() ? backup : library.favouritesFile();
    if (juce::MemoryBlock bytes; size > 0 && (! kept.loadFileAsData (bytes) || bytes != juce::MemoryBlock (data, size)))
        nimbra::fuzz::fail ("the favourites file was neither read nor kept");
    if (backup.existsAsFile() != library.hasNotice())
        nimbra::fuzz::fail ("a damaged favourites file was kept without a notice, or a notice came without one");
    if (! library.saveFavourites())
        nimbra::fuzz::fail ("favourites could not be written back");
    library.loadFavourites();
    if (library.favourites != favourites)
        nimbra::fuzz::fail ("favourites changed on a write and read");

    library.scanUserPresets();
    if (library.userPresets.size() > 1)
        nimbra::fuzz::fail ("one file gave several presets");
    if (library.userPresets.empty())
        return 0;

    // Saved again under its stored name, the preset is still the only one, unless
    // that name is no usable file name, which the save refuses.
    auto preset = library.userPresets.front();
    if (library.saveUserPreset (preset))
    {
        if (library.userPresetFile (PresetLibrary::sanitiseName (preset.name)) != handEdited)
            handEdited.deleteFile();
        library.scanUserPresets();
        if (library.userPresets.size() != 1 || library.userPresets.front().params != preset.params)
            nimbra::fuzz::fail ("saved preset did not read back:", preset.name);
    }
    return 0;
}
