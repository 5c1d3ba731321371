/*
 * Converts between preset objects and parsed JSON. parsePreset validates one object and keeps only
 * usable members, and presetToJson writes them back in a fixed member order. parseFactoryDocument
 * applies parsePreset to each entry of a document's "presets" array and drops those it rejects.
 */
#include "presets/PresetJson.h"

#include "presets/PresetName.h"
#include "presets/StoredNumber.h"

namespace nimbra::presets
{
namespace
{
bool isNumberOrBoolean (const juce::var& value)
{
    return value.isInt() || value.isInt64() || value.isDouble() || value.isBool();
}
} // namespace

std::optional<Preset> parsePreset (const juce::var& json)
{
    if (! json.isObject())
        return std::nullopt;

    // A line break or other control character in a hand-edited name never reaches the list.
    const auto name = readableName (json["name"].toString());
    const auto category = categoryFromText (json["category"].toString());
    // A missing name reads as empty and is refused. So is any category that is neither a display
    // name nor the "piano" alias.
    if (name.isEmpty() || ! category.has_value())
        return std::nullopt;

    Preset preset;
    preset.name = name;
    preset.category = *category;
    preset.description = json["description"].toString();

    if (const auto* tags = json["tags"].getArray())
        for (const auto& tag : *tags)
            if (tag.isString())
                preset.tags.push_back (tag.toString());

    if (auto* params = json["params"].getDynamicObject())
        for (const auto& member : params->getProperties())
            // A number no float can hold counts as absent: the parameter takes its default.
            if (const auto value = static_cast<double> (member.value); isNumberOrBoolean (member.value) && fitsAFloat (value))
                preset.params[member.name.toString()] = static_cast<float> (value);

    return preset;
}

juce::var presetToJson (const Preset& preset)
{
    juce::Array<juce::var> tags;
    for (const auto& tag : preset.tags)
        tags.add (tag);

    auto params = std::make_unique<juce::DynamicObject>();
    // params is a std::map, so the IDs are added in ascending order.
    for (const auto& [id, value] : preset.params)
        params->setProperty (id, static_cast<double> (value));

    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("name", preset.name);
    object->setProperty ("category", juce::String (categoryName (preset.category)));
    object->setProperty ("tags", tags);
    object->setProperty ("description", preset.description);
    object->setProperty ("params", juce::var (params.release()));
    return juce::var (object.release());
}

std::vector<Preset> parseFactoryDocument (const juce::String& documentText)
{
    std::vector<Preset> presets;
    // Text that is not JSON parses to a void var with no "presets" array, so the result is an
    // empty list.
    const auto document = juce::JSON::parse (documentText); // owns what `entries` points into
    if (const auto* entries = document["presets"].getArray())
        for (const auto& entry : *entries)
            if (auto preset = parsePreset (entry))
                presets.push_back (std::move (*preset));
    return presets;
}
} // namespace nimbra::presets
