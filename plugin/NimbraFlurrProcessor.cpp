#include "plugin/NimbraFlurrProcessor.h"

#include "plugin/ParameterLayout.h"

namespace nimbra
{
NimbraFlurrProcessor::BusesProperties NimbraFlurrProcessor::busLayout()
{
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

NimbraFlurrProcessor::NimbraFlurrProcessor (juce::File userDataFolder)
    : juce::AudioProcessor (busLayout()),
      apvts (*this, nullptr, "NimbraFlurr", createParameterLayout()),
      library (std::move (userDataFolder)),
      snapshot (apvts)
{
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            apvts.addParameterListener (withId->paramID, this);

    loadHomePreset();
}

NimbraFlurrProcessor::~NimbraFlurrProcessor()
{
    cancelPendingUpdate();
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            apvts.removeParameterListener (withId->paramID, this);
}

const juce::String NimbraFlurrProcessor::getName() const { return "Nimbra Flurr"; }

void NimbraFlurrProcessor::prepareToPlay (double, int) {}

void NimbraFlurrProcessor::releaseResources() {}

void NimbraFlurrProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
}

void NimbraFlurrProcessor::reset() {}

double NimbraFlurrProcessor::getTailLengthSeconds() const
{
    const auto settings = snapshot.take();
    return 8.0 * settings.delayTime * 0.001 + settings.reverbDecay;
}

bool NimbraFlurrProcessor::acceptsMidi() const { return true; }
bool NimbraFlurrProcessor::producesMidi() const { return false; }
bool NimbraFlurrProcessor::isMidiEffect() const { return false; }

bool NimbraFlurrProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    if (! layout.inputBuses.isEmpty() && ! layout.getMainInputChannelSet().isDisabled())
        return false;
    return layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

bool NimbraFlurrProcessor::canApplyBusesLayout (const BusesLayout& layout) const
{
    return isBusesLayoutSupported (layout);
}

bool NimbraFlurrProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* NimbraFlurrProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

int NimbraFlurrProcessor::getNumPrograms() { return 1; }
int NimbraFlurrProcessor::getCurrentProgram() { return 0; }
void NimbraFlurrProcessor::setCurrentProgram (int) {}
const juce::String NimbraFlurrProcessor::getProgramName (int) { return {}; }
void NimbraFlurrProcessor::changeProgramName (int, const juce::String&) {}

juce::String NimbraFlurrProcessor::getCurrentPresetKey() const
{
    const juce::SpinLock::ScopedLockType lock (currentPresetKeyLock);
    return currentPresetKey;
}

void NimbraFlurrProcessor::setCurrentPresetKey (const juce::String& key)
{
    const juce::SpinLock::ScopedLockType lock (currentPresetKeyLock);
    currentPresetKey = key;
}

void NimbraFlurrProcessor::parameterChanged (const juce::String&, float)
{
    if (loadingState.load())
        return;
    if (! presetDirty.exchange (true))
        triggerAsyncUpdate();
}

void NimbraFlurrProcessor::handleAsyncUpdate()
{
    if (onPresetStateChanged)
        onPresetStateChanged();
}
} // namespace nimbra

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new nimbra::NimbraFlurrProcessor();
}
