// parsePreset on arbitrary text, as a hand-edited user preset file would be read.
// A preset it accepts must survive writing and reading back unchanged, and
// applying it must leave every parameter in range and the sound finite.

#include "tests/fuzz/FuzzProcessor.h"
#include "presets/PresetJson.h"
#include "presets/PresetName.h"
#include "presets/UntrustedJson.h"
#include "presets/Utf8Text.h"

namespace
{
using nimbra::presets::Preset;
using nimbra::presets::PresetLibrary;
using nimbra::presets::parsePreset;
using nimbra::presets::presetToJson;

bool samePreset (const Preset& a, const Preset& b)
{
    return a.name == b.name && a.category == b.category && a.tags == b.tags && a.description == b.description
           && a.params == b.params;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // As the preset files are read: broken UTF-8 never reaches the JSON reader.
    if (! nimbra::presets::isValidUtf8 (data, size))
        return 0;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (size));
    const auto json = nimbra::presets::parseUntrustedJson (text);
    const auto preset = parsePreset (json.value);
    if (! preset.has_value())
        return 0;

    if (preset->name.isEmpty() || preset->name != nimbra::presets::readableName (preset->name))
        nimbra::fuzz::fail ("accepted a name that is empty, untrimmed or holds control characters:", preset->name);
    const auto fileName = PresetLibrary::sanitiseName (preset->name);
    if (static_cast<int> (fileName.getNumBytesAsUTF8()) > nimbra::presets::maxPresetNameBytes
        || ! nimbra::presets::isValidUtf8 (fileName.toRawUTF8(), fileName.getNumBytesAsUTF8()))
        nimbra::fuzz::fail ("a sanitised name is too long or not UTF-8:", fileName);
    for (const auto& text : { preset->name, preset->description })
        if (! nimbra::presets::isValidUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            nimbra::fuzz::fail ("accepted text that is not UTF-8:", text);
    for (const auto& [id, value] : preset->params)
        if (! std::isfinite (value))
            nimbra::fuzz::fail ("accepted a non-finite value for", id);

    const auto written = juce::JSON::toString (presetToJson (*preset));
    const auto reread = parsePreset (nimbra::presets::parseUntrustedJson (written).value);
    if (! reread.has_value() || ! samePreset (*preset, *reread))
        nimbra::fuzz::fail ("preset does not survive a write and read:", written);

    auto& processor = nimbra::fuzz::sharedProcessor();
    processor.currentPreset.applyPreset (*preset);
    nimbra::fuzz::checkParameters (processor);
    nimbra::fuzz::checkRender (processor);
    return 0;
}
