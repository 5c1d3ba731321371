#include "plugin/NimbraFlurrProcessor.h"

#include "gui/NimbraFlurrEditor.h"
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
    engine.reset();
}

const juce::String NimbraFlurrProcessor::getName() const { return "Nimbra Flurr"; }

void NimbraFlurrProcessor::prepareToPlay (double sampleRate, int)
{
    // A rate the engine cannot run at leaves no engine: silence instead of a crash.
    engine = dsp::SynthEngine::create (sampleRate);
    if (engine != nullptr)
        engine->applySnapshot (snapshot.take());

    // The LV2 wrapper prepares right after it starts listening to us.
    publishParameterValuesToLv2Host();
}

void NimbraFlurrProcessor::releaseResources() {}

void NimbraFlurrProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
    if (engine == nullptr || buffer.getNumChannels() < 2)
        return;

    // The engine pulls the events one at a time straight out of the MIDI buffer.
    auto event = midi.cbegin();
    const auto end = midi.cend();
    engine->processBlock (snapshot.take(), buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples(),
                          [&event, end] (dsp::MidiEvent& next) noexcept
                          {
                              if (event == end)
                                  return false;
                              const auto message = *event;
                              ++event;
                              next = { message.samplePosition, message.data, message.numBytes };
                              return true;
                          });
}

void NimbraFlurrProcessor::reset()
{
    if (engine != nullptr)
        engine->reset();
}

double NimbraFlurrProcessor::getTailLengthSeconds() const
{
    const auto settings = snapshot.take();
    return 8.0 * settings.delayMs * 0.001 + settings.reverbDecaySeconds;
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
    return new NimbraFlurrEditor (*this);
}

int NimbraFlurrProcessor::getNumPrograms() { return 1; }
int NimbraFlurrProcessor::getCurrentProgram() { return 0; }
void NimbraFlurrProcessor::setCurrentProgram (int) {}
// The one program is the current preset, named as the preset bar names it.
const juce::String NimbraFlurrProcessor::getProgramName (int)
{
    const auto key = getCurrentPresetKey();
    const auto name = key.containsChar ('/') ? key.fromFirstOccurrenceOf ("/", false, false) : key;
    return name.isNotEmpty() ? name : juce::String ("Init");
}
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

NimbraFlurrProcessor::ScopedLoading::ScopedLoading (NimbraFlurrProcessor& owner)
    : processor (owner)
{
    processor.loadingThread = juce::Thread::getCurrentThreadId();
    processor.loadingState = true;
}

NimbraFlurrProcessor::ScopedLoading::~ScopedLoading()
{
    processor.loadingState = false;
    processor.loadingThread = nullptr;
}

bool NimbraFlurrProcessor::isOwnLoadingChange() const noexcept
{
    if (! loadingState.load())
        return false;
    const auto loader = loadingThread.load();
    return loader == nullptr || loader == juce::Thread::getCurrentThreadId();
}

// An LV2 host knows a parameter's value only from the patch:Set messages the
// plug-in sends, and JUCE's LV2 wrapper sends one only for a parameter its
// processor listener saw change. A new instance changes nothing, and a restored
// state only the values that differ from the instance's, so the host would go
// on showing zero or a stale value for the rest, and could write it back.
// Telling the listeners every value makes the wrapper send them all on its next
// cycle. LV2 only: the VST3 and CLAP wrappers would pass these calls on to their
// hosts as edits by the user.
void NimbraFlurrProcessor::publishParameterValuesToLv2Host()
{
    if (wrapperType != wrapperType_LV2)
        return;

    // Not a change: the preset stays clean.
    const ScopedLoading loading (*this);
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

void NimbraFlurrProcessor::parameterChanged (const juce::String&, float)
{
    if (isOwnLoadingChange())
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
