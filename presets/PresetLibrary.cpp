#include "presets/PresetLibrary.h"

#include "NimbraData.h"

namespace nimbra::presets
{
PresetLibrary::PresetLibrary (juce::File userDataFolder)
    : root (std::move (userDataFolder))
{
    loadFactory();
    loadFavourites();
    scanUserPresets();
}

std::vector<Preset> PresetLibrary::parseFactoryDocument (const juce::String& documentText)
{
    std::vector<Preset> presets;
    const auto document = juce::JSON::parse (documentText); // owns what `entries` points into
    if (const auto* entries = document["presets"].getArray())
        for (const auto& entry : *entries)
            if (auto preset = parsePreset (entry))
                presets.push_back (std::move (*preset));
    return presets;
}

void PresetLibrary::loadFactory()
{
    const auto document = juce::String::fromUTF8 (NimbraData::factory_json, NimbraData::factory_jsonSize);
    factoryPresets = parseFactoryDocument (document);
}

const Preset* PresetLibrary::find (const juce::String& key) const
{
    for (const auto* list : { &factoryPresets, &userPresets })
        for (const auto& preset : *list)
            if (presetKey (preset) == key)
                return &preset;
    return nullptr;
}

std::vector<const Preset*> PresetLibrary::inLibraryOrder() const
{
    std::vector<const Preset*> all;
    all.reserve (factoryPresets.size() + userPresets.size());
    for (const auto* list : { &factoryPresets, &userPresets })
        for (const auto& preset : *list)
            all.push_back (&preset);
    return all;
}
} // namespace nimbra::presets
