#include "plugin/NimbraFlurrProcessor.h"

#include "gui/NimbraFlurrEditor.h"
#include "plugin/ParameterLayout.h"
#include "plugin/StateBlockReader.h"
#include "plugin/X11WindowAtoms.h"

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

NimbraFlurrProcessor::BusesProperties NimbraFlurrProcessor::busLayout()
{
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

NimbraFlurrProcessor::NimbraFlurrProcessor (juce::File userDataFolder)
    : juce::AudioProcessor (busLayout()),
      apvts (*this, nullptr, "NimbraFlurr", createParameterLayout()),
      library (std::move (userDataFolder)),
      parameterChanges (*this),
      currentPreset (parameterChanges, library),
      snapshot (apvts)
{
    currentPreset.loadHomePreset();
}

// Members go in reverse order: the engine first, then the current preset, which
// cancels its pending notification and stops listening before the parameters go.
NimbraFlurrProcessor::~NimbraFlurrProcessor() = default;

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
    prepareX11WindowAtoms(); // before any window of ours exists, in every format
    return new NimbraFlurrEditor (*this);
}

int NimbraFlurrProcessor::getNumPrograms() { return 1; }
int NimbraFlurrProcessor::getCurrentProgram() { return 0; }
void NimbraFlurrProcessor::setCurrentProgram (int) {}
// The one program is the current preset, named as the preset bar names it.
const juce::String NimbraFlurrProcessor::getProgramName (int) { return currentPreset.displayName(); }
void NimbraFlurrProcessor::changeProgramName (int, const juce::String&) {}

void NimbraFlurrProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);

    // A fixed set of root attributes in a fixed order, whatever a restored block held.
    auto state = apvts.copyState();
    state.removeAllProperties (nullptr);
    state.setProperty ("focus", focus.load(), nullptr);
    state.setProperty ("uiScale", static_cast<double> (uiScale.load()), nullptr);
    state.setProperty ("preset", currentPreset.getCurrentPresetKey(), nullptr);
    state.setProperty ("presetDirty", currentPreset.presetDirty.load(), nullptr);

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
    const auto tree = readStateBlock (data, sizeInBytes, schemaOf (*this, apvts.state.getType()));
    if (! tree.isValid())
        return false;

    const juce::ScopedLock lock (stateLock);
    const int page = tree.getProperty ("focus", 2);
    if (page >= 0 && page <= 5)
        focus = page;

    const double scale = tree.getProperty ("uiScale", 1.0);
    uiScale = static_cast<float> (juce::jlimit (0.75, 2.0, std::isnan (scale) ? 0.75 : scale));

    currentPreset.restore (tree.getProperty ("preset", juce::String()).toString(),
                           static_cast<bool> (tree.getProperty ("presetDirty", false)),
                           [this, &tree]
                           {
                               writeStateParameters (tree);
                               publishParameterValuesToLv2Host();
                           });
    return true;
}

// A parameter the state does not set keeps its value, and one it sets without a
// value goes to its default. A value the parameter already holds is not written
// again, so nothing hears of a change that is none.
void NimbraFlurrProcessor::writeStateParameters (const juce::ValueTree& state)
{
    for (auto* parameter : parameterChanges.parameters())
    {
        const auto child = state.getChildWithProperty ("id", parameter->paramID);
        if (! child.isValid())
            continue;
        if (! child.hasProperty ("value"))
        {
            parameterChanges.set (*parameter, parameter->getDefaultValue(), ChangeOrigin::state);
            continue;
        }
        const auto plain = static_cast<float> (child.getProperty ("value"));
        if (parameter->convertFrom0to1 (parameter->getValue()) != plain)
            parameterChanges.setPlain (*parameter, plain, ChangeOrigin::state);
    }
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
    for (auto* parameter : parameterChanges.parameters())
        parameterChanges.announce (*parameter, ChangeOrigin::state);
}
} // namespace nimbra

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new nimbra::NimbraFlurrProcessor();
}
