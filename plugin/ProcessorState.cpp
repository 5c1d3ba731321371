// Saving and restoring the processor as one XML state block.
#include "plugin/NimbraFlurrProcessor.h"

#include "plugin/StateBlockReader.h"

#include <cmath>

namespace nimbra
{
namespace
{
// What a block of ours holds: the root attributes getStateInformation writes and
// one PARAM per parameter. Everything else a block may carry is dropped.
StateBlockSchema schemaOf (const juce::AudioProcessor& processor, const juce::Identifier& rootType)
{
    StateBlockSchema schema { rootType.toString().toStdString(), { "focus", "uiScale", "preset", "presetDirty" }, {} };
    for (const auto* parameter : processor.getParameters())
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
            schema.parameterIds.push_back (withId->paramID.toStdString());
    return schema;
}
} // namespace

void NimbraFlurrProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A fixed set of root attributes in a fixed order, whatever a restored block held.
    auto state = apvts.copyState();
    state.removeAllProperties (nullptr);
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
    // The whole block is vetted before anything changes: a refused one leaves
    // every parameter, the preset key and the editor state as they were.
    auto tree = readStateBlock (data, sizeInBytes, schemaOf (*this, apvts.state.getType()));
    if (! tree.isValid())
        return false;

    // A parameter the block does not set keeps its value: the framework would
    // reset it to its default, so give it a child holding its current value.
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || tree.getChildWithProperty ("id", ranged->paramID).isValid())
            continue;
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", ranged->paramID, nullptr);
        child.setProperty ("value", ranged->convertFrom0to1 (ranged->getValue()), nullptr);
        tree.appendChild (child, nullptr);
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
