/*
 * Keeps favourite keys in one JSON file that several instances share. read returns the keys on
 * disk, first moving a file that cannot be read aside, and write replaces the whole file
 * atomically. change rereads, edits and writes, so it always works from the file's current
 * contents. A read that returns nothing means the damaged file is still in place, and change then
 * writes nothing. Messages for the user pile up in notices until takeNotices hands them over and
 * clears them.
 */
#include "presets/FavouritesFile.h"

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
    // The hard link fails with EEXIST when the backup name exists, so no earlier backup is ever
    // overwritten.
    if (::link (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0)
    {
        ::unlink (from.getFullPathName().toRawUTF8()); // if the old name stays, the backup still holds the data
        return true;
    }
    // errno is checked before exists() can change it. The rename fallback is tried only for other
    // link errors and a name still free.
    return errno != EEXIST && ! to.exists() && ! to.isSymbolicLink() && from.moveFileTo (to);
}
} // namespace

FavouritesFile::FavouritesFile (juce::File userDataFolder)
    : root (std::move (userDataFolder))
{
}

juce::File FavouritesFile::file() const
{
    return root.getChildFile ("favourites.json");
}

std::optional<FavouritesFile::Keys> FavouritesFile::read()
{
    const auto path = file();
    // A dangling symbolic link is not "no file": it is read and, failing that, moved aside.
    if (! path.exists() && ! path.isSymbolicLink())
        return Keys {};

    // Text over maxFileBytes is an error here and leads to keepDamaged.
    const auto outcome = readJsonFile (path, maxFileBytes);
    if (outcome.ok() && outcome.value.isVoid()) // empty text: nothing to keep
        return Keys {};
    if (outcome.ok())
        if (const auto* keys = outcome.value["favourites"].getArray())
        {
            Keys result;
            for (const auto& key : *keys)
                result.insert (key.toString());
            return result;
        }

    // Keys {} only once the bad file is out of the way; nullopt keeps change from writing over it.
    if (keepDamaged (outcome.ok() ? "holds no list of favourites" : outcome.error))
        return Keys {};
    return std::nullopt;
}

bool FavouritesFile::keepDamaged (const juce::String& why)
{
    const auto path = file();
    // A folder is nothing this plug-in wrote; it is left where it is.
    for (int attempt = 1; attempt <= 1000 && ! path.isDirectory(); ++attempt)
    {
        // The names tried are "favourites.json.damaged", then "favourites.json.damaged-2" up to
        // "-1000", skipping any that exist.
        const auto backup = path.getSiblingFile (path.getFileName() + ".damaged" + (attempt > 1 ? "-" + juce::String (attempt) : ""));
        if (backup.exists() || backup.isSymbolicLink())
            continue;
        if (moveToFreeName (path, backup))
        {
            notices.addIfNotAlreadyThere ("Your favourites could not be read: " + path.getFileName() + " " + why
                                          + ". It was kept as \"" + backup.getFileName() + "\" and your favourites start empty.");
            return true;
        }
        // The move failed because the file vanished, so the next write cannot lose its contents.
        if (! path.exists() && ! path.isSymbolicLink()) // another instance moved it first
            return true;
    }
    notices.addIfNotAlreadyThere ("Your favourites could not be read: " + path.getFileName() + " " + why
                                  + ". It could not be kept aside, so favourites are not saved until it is mended or removed.");
    return false;
}

bool FavouritesFile::write (const Keys& keys)
{
    juce::Array<juce::var> array;
    for (const auto& key : keys)
        array.add (key);

    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("favourites", array);

    root.createDirectory();
    // Creating the folder first lets the temporary file be made beside the target on a first
    // write.
    if (const auto written = replaceFileAtomically (file(), juce::JSON::toString (juce::var (object.release())));
        written.failed())
    {
        notices.addIfNotAlreadyThere ("Your favourites could not be saved: " + written.getErrorMessage() + ".");
        return false;
    }
    return true;
}

std::optional<FavouritesFile::Keys> FavouritesFile::change (const juce::StringArray& removed, const juce::StringArray& added)
{
    // Rereading here keeps stars that other instances wrote after this one last read.
    auto updated = read();
    if (! updated.has_value())
        return std::nullopt;

    for (const auto& key : removed)
        updated->erase (key);
    for (const auto& key : added)
        updated->insert (key);
    // On a failed write the caller gets nothing, and its own set stays as it was.
    if (! write (*updated))
        return std::nullopt;
    return updated;
}

juce::StringArray FavouritesFile::takeNotices()
{
    // Copied before clearing so the caller gets this batch, and the next read or write starts
    // empty.
    auto taken = notices;
    notices.clear();
    return taken;
}
} // namespace nimbra::presets
