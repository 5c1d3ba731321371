// Favourite preset keys, kept in <root>/favourites.json.
#include "presets/PresetLibrary.h"

#include "presets/AtomicFileWrite.h"
#include "presets/Utf8Text.h"

namespace nimbra::presets
{
juce::File PresetLibrary::favouritesFile() const
{
    return root.getChildFile ("favourites.json");
}

void PresetLibrary::loadFavourites()
{
    favourites.clear();
    const auto document = juce::JSON::parse (loadTextFile (favouritesFile()));
    if (const auto* keys = document["favourites"].getArray())
        for (const auto& key : *keys)
            favourites.insert (key.toString());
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
    if (! replaceFileAtomically (favouritesFile(), juce::JSON::toString (juce::var (object.release()))))
        return false;

    if (&keys != &favourites)
        favourites = keys;
    return true;
}

bool PresetLibrary::setFavourite (const juce::String& key, bool favourite)
{
    auto updated = favourites;
    if (favourite)
        updated.insert (key);
    else
        updated.erase (key);
    return writeFavourites (updated);
}

bool PresetLibrary::isFavourite (const juce::String& key) const
{
    return favourites.count (key) > 0;
}
} // namespace nimbra::presets
