// Saving and restoring the processor as one XML state block.
#include "plugin/NimbraFlurrProcessor.h"

#include "presets/StoredNumber.h"
#include "presets/Utf8Text.h"

#include <algorithm>
#include <cmath>

namespace nimbra
{
namespace
{
// The XML text of a block as the framework's reader will take it: after the
// 8-byte header, the stated length or what is there, whichever is less. Broken
// UTF-8 in it would make that reader run past the end of the text.
bool xmlTextIsValidUtf8 (const void* data, int sizeInBytes)
{
    constexpr int headerBytes = 8;
    if (sizeInBytes <= headerBytes)
        return true; // refused by the reader anyway
    const auto stated = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto length = std::min (static_cast<juce::int64> (sizeInBytes - headerBytes), static_cast<juce::int64> (stated));
    return presets::isValidUtf8 (juce::addBytesToPointer (data, headerBytes), static_cast<std::size_t> (length));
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
    if (data == nullptr || sizeInBytes <= 0 || ! xmlTextIsValidUtf8 (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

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

    if (onPresetStateChanged)
        onPresetStateChanged();
}
} // namespace nimbra
