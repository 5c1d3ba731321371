// Favourite preset keys, kept in <root>/favourites.json.
#include "presets/PresetLibrary.h"

#include "presets/AtomicFileWrite.h"
#include "presets/UntrustedJson.h"

#include <cerrno>
#include <unistd.h>

namespace nimbra::presets
{
namespace
{
// Renames without ever replacing: a hard link fails when the name is taken.
// Where hard links are not supported, a rename to a name that is free now.
bool moveToFreeName (const juce::File& from, const juce::File& to)
{
    // link makes the second name in one step and fails with EEXIST when the backup name is taken.
    // An existing backup is therefore never replaced, even if another process takes the name after
    // the caller's check.
    if (::link (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0)
    {
        ::unlink (from.getFullPathName().toRawUTF8()); // if the old name stays, the backup still holds the data
        return true;
    }
    // errno is read first, before the later checks can change it. Any link failure other than a
    // taken name, such as a file system without hard links, falls back to moveFileTo, and only
    // once the target name is seen to be free.
    return errno != EEXIST && ! to.exists() && ! to.isSymbolicLink() && from.moveFileTo (to);
}
} // namespace

juce::File PresetLibrary::favouritesFile() const
{
    return root.getChildFile ("favourites.json");
}

std::optional<std::set<juce::String>> PresetLibrary::readFavouritesFile()
{
    const auto file = favouritesFile();
    // A dangling symbolic link still counts as present, so it goes on to be read and, failing
    // that, moved aside rather than read as no favourites.
    if (! file.exists() && ! file.isSymbolicLink())
        return std::set<juce::String> {};

    const auto read = readJsonFile (file, maxFavouritesFileBytes);
    // A void value from a successful read is the empty-text case. Any other shape without a
    // "favourites" array falls through to keepDamagedFavourites.
    if (read.ok() && read.value.isVoid()) // empty text: nothing to keep
        return std::set<juce::String> {};
    if (read.ok())
        if (const auto* keys = read.value["favourites"].getArray())
        {
            std::set<juce::String> result;
            // Each entry is kept by its string form, so a number in the list becomes a key too;
            // duplicates collapse in the set.
            for (const auto& key : *keys)
                result.insert (key.toString());
            return result;
        }

    // Reading counts as empty only when the file was moved aside. nullopt tells callers the file
    // is still in place.
    if (keepDamagedFavourites (read.ok() ? "holds no list of favourites" : read.error))
        return std::set<juce::String> {};
    return std::nullopt;
}

bool PresetLibrary::keepDamagedFavourites (const juce::String& why)
{
    const auto file = favouritesFile();
    // A folder is nothing this plug-in wrote; it is left where it is.
    for (int attempt = 1; attempt <= 1000 && ! file.isDirectory(); ++attempt)
    {
        // Attempt 1 tries "favourites.json.damaged", attempt 2 "favourites.json.damaged-2", and so
        // on up to "-1000".
        const auto backup = file.getSiblingFile (file.getFileName() + ".damaged" + (attempt > 1 ? "-" + juce::String (attempt) : ""));
        if (backup.exists() || backup.isSymbolicLink())
            continue;
        if (moveToFreeName (file, backup))
        {
            tell ("Your favourites could not be read: " + file.getFileName() + " " + why + ". It was kept as \""
                  + backup.getFileName() + "\" and your favourites start empty.");
            return true;
        }
        // The move failed because the file is already gone, so nothing is left to protect.
        if (! file.exists() && ! file.isSymbolicLink()) // another instance moved it first
            return true;
    }
    tell ("Your favourites could not be read: " + file.getFileName() + " " + why
          + ". It could not be kept aside, so favourites are not saved until it is mended or removed.");
    return false;
}

void PresetLibrary::loadFavourites()
{
    // A file that stayed in place leaves this instance with an empty set, and a notice has already
    // said why.
    favourites = readFavouritesFile().value_or (std::set<juce::String> {});
}

bool PresetLibrary::saveFavourites()
{
    return writeFavourites (favourites);
}

bool PresetLibrary::writeFavourites (const std::set<juce::String>& keys)
{
    juce::Array<juce::var> array;
    for (const auto& key : keys)
        array.add (key);

    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("favourites", array);

    root.createDirectory();
    // The folder may not exist yet on a first save. The text goes to a temporary file beside the
    // target and is then renamed over it.
    if (const auto written = replaceFileAtomically (favouritesFile(), juce::JSON::toString (juce::var (object.release())));
        written.failed())
    {
        tell ("Your favourites could not be saved: " + written.getErrorMessage() + ".");
        return false;
    }

    // Skipped when saveFavourites passes the member itself. After a failed write the set keeps its
    // old keys.
    if (&keys != &favourites)
        favourites = keys;
    return true;
}

bool PresetLibrary::changeFavourites (const juce::StringArray& removed, const juce::StringArray& added)
{
    // Starts from the file's current keys, not this instance's set, so keys written meanwhile by
    // other instances survive the rewrite.
    auto updated = readFavouritesFile();
    if (! updated.has_value())
        return false;

    for (const auto& key : removed)
        updated->erase (key);
    for (const auto& key : added)
        updated->insert (key);
    return writeFavourites (*updated);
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
    // Duplicates are dropped, so the same failure repeated before the editor takes notices is
    // shown once.
    notices.addIfNotAlreadyThere (notice);
}

juce::String PresetLibrary::takeNotice()
{
    // Empty text when there is nothing to tell; several notices come one per line.
    const auto text = notices.joinIntoString ("\n");
    notices.clear();
    return text;
}
} // namespace nimbra::presets
