// Saving and restoring the processor as one XML state block.
#include "plugin/NimbraFlurrProcessor.h"

#include "presets/StoredNumber.h"
#include "presets/Utf8Text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace nimbra
{
namespace
{
// Whether the framework's XML reader may be given a block's text: the text as
// that reader takes it (after the 8-byte header, the stated length or what is
// there, whichever is less) must be valid UTF-8, or the reader runs past its
// end; and past the leading declaration it must hold no processing instruction,
// comment or CDATA (never in a block we write), on some malformed forms of which
// the reader loops for ever.
bool xmlTextIsSafeToRead (const void* data, int sizeInBytes)
{
    constexpr int headerBytes = 8;
    if (sizeInBytes <= headerBytes)
        return true; // refused by the reader anyway
    const auto stated = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto length = static_cast<std::size_t> (
        std::min (static_cast<juce::int64> (sizeInBytes - headerBytes), static_cast<juce::int64> (stated)));
    const auto* text = static_cast<const char*> (data) + headerBytes;
    if (! presets::isValidUtf8 (text, length))
        return false;

    std::string_view xml (text, length);
    xml = xml.substr (0, xml.find ('\0'));
    if (xml.starts_with ("<?xml"))
        xml.remove_prefix (std::min (xml.size(), xml.find ("?>")));
    return xml.find ("<?") == std::string_view::npos && xml.find ("<!") == std::string_view::npos;
}
} // namespace

void NimbraFlurrProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    state.setProperty ("focus", focus.load(), nullptr);
    state.setProperty ("uiScale", static_cast<double> (uiScale.load()), nullptr);
    state.setProperty ("preset", getCurrentPresetKey(), nullptr);
    state.setProperty ("presetDirty", presetDirty.load(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void NimbraFlurrProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool NimbraFlurrProcessor::restoreState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0 || ! xmlTextIsSafeToRead (data, sizeInBytes))
        return false;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return false;

    // A parameter the block does not mention keeps its value: the framework would
    // reset it to its default, so give it a child holding its current value. A
    // stored value that is not a number a float can hold counts as not mentioned.
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        auto child = tree.getChildWithProperty ("id", ranged->paramID);
        const bool usable = child.isValid() && (! child.hasProperty ("value") || presets::fitsAFloat (child.getProperty ("value")));
        if (usable)
            continue;
        if (! child.isValid())
        {
            child = juce::ValueTree ("PARAM");
            child.setProperty ("id", ranged->paramID, nullptr);
            tree.appendChild (child, nullptr);
        }
        child.setProperty ("value", ranged->convertFrom0to1 (ranged->getValue()), nullptr);
    }

    const int page = tree.getProperty ("focus", 2);
    if (page >= 0 && page <= 5)
        focus = page;

    const double scale = tree.getProperty ("uiScale", 1.0);
    uiScale = static_cast<float> (juce::jlimit (0.75, 2.0, std::isnan (scale) ? 0.75 : scale));

    // The stored flag goes in before the parameters, so a change another thread
    // makes during the restore still marks the preset modified.
    presetDirty = static_cast<bool> (tree.getProperty ("presetDirty", false));
    {
        const ScopedLoading loading (*this);
        apvts.replaceState (tree);
    }

    setCurrentPresetKey (tree.getProperty ("preset", juce::String()).toString());
    publishParameterValuesToLv2Host();

    if (onPresetStateChanged)
        onPresetStateChanged();
    return true;
}
} // namespace nimbra
