/*
 * Hosts one LV2 instrument through lilv behind the juce::AudioProcessor interface. create rejects
 * plug-ins without audio outputs. The constructor maps URIDs, fills the options and feature list
 * and collects preset URIs. instantiate checks required features, makes the instance and connects
 * every port to memory owned by a Port entry. Each processBlock rebuilds the MIDI input sequence,
 * resets atom outputs to empty chunks, runs the instance, delivers worker responses and copies
 * audio outputs into the channels. Presets are restored as programs through lilv state, and
 * control inputs can be set by symbol between blocks.
 */
#include "tools/bench/Lv2PeerProcessor.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/parameters/parameters.h>
#include <lv2/presets/presets.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace nimbra::bench
{
namespace
{
// Size of each atom port buffer and the value of the sequenceSize option: 65536 bytes, or 8192
// uint64_t words.
constexpr std::size_t atomBufferBytes = 64 * 1024;

struct NodeDeleter
{
    void operator() (LilvNode* node) const { lilv_node_free (node); }
};
using NodePtr = std::unique_ptr<LilvNode, NodeDeleter>;

struct NodesDeleter
{
    void operator() (LilvNodes* nodes) const { lilv_nodes_free (nodes); }
};
using NodesPtr = std::unique_ptr<LilvNodes, NodesDeleter>;

// Counts ports that are both audio and output; create uses it to reject a plug-in before any
// instance is made.
int countAudioOutputs (LilvWorld& world, const LilvPlugin& plugin)
{
    const NodePtr audio { lilv_new_uri (&world, LV2_CORE__AudioPort) };
    const NodePtr output { lilv_new_uri (&world, LV2_CORE__OutputPort) };
    return static_cast<int> (lilv_plugin_get_num_ports_of_class (&plugin, audio.get(), output.get(), nullptr));
}
} // namespace

std::unique_ptr<Lv2PeerProcessor> Lv2PeerProcessor::create (LilvWorldPtr world, const LilvPlugin& plugin, double sampleRate,
                                                            int maximumBlockSize, juce::String& error)
{
    if (countAudioOutputs (*world, plugin) == 0)
    {
        error = "the LV2 plug-in has no audio output";
        return nullptr;
    }
    // Built with new because the constructor is private; if instantiate fails the peer is dropped,
    // and its destructor skips the still-null instance.
    std::unique_ptr<Lv2PeerProcessor> peer (new Lv2PeerProcessor (std::move (world), plugin, sampleRate, maximumBlockSize));
    if (! peer->instantiate (error))
        return nullptr;
    return peer;
}

Lv2PeerProcessor::Lv2PeerProcessor (LilvWorldPtr ownWorld, const LilvPlugin& lv2Plugin, double sampleRate, int maximumBlockSize)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      world (std::move (ownWorld)),
      plugin (lv2Plugin),
      rate (sampleRate),
      maxBlock (maximumBlockSize)
{
    // These URIDs come from the same map that is given to the plug-in as a feature, so both sides
    // agree on the IDs.
    midiEventType = urids.map (LV2_MIDI__MidiEvent);
    sequenceType = urids.map (LV2_ATOM__Sequence);
    chunkType = urids.map (LV2_ATOM__Chunk);

    // The option values live in members because the options entries store pointers to them for the
    // instance's whole life.
    rateOption = static_cast<float> (rate);
    maxBlockOption = maxBlock;
    sequenceSizeOption = static_cast<int32_t> (atomBufferBytes);
    const auto option = [this] (const char* key, const char* type, uint32_t size, const void* value)
    {
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, urids.map (key), size, urids.map (type), value });
    };
    option (LV2_PARAMETERS__sampleRate, LV2_ATOM__Float, sizeof (float), &rateOption);
    option (LV2_BUF_SIZE__minBlockLength, LV2_ATOM__Int, sizeof (int32_t), &minBlockOption);
    option (LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, sizeof (int32_t), &maxBlockOption);
    option (LV2_BUF_SIZE__nominalBlockLength, LV2_ATOM__Int, sizeof (int32_t), &maxBlockOption);
    option (LV2_BUF_SIZE__sequenceSize, LV2_ATOM__Int, sizeof (int32_t), &sequenceSizeOption);
    // An all-zero entry ends the options array.
    options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });

    // options.data() is taken only after the last push_back, since growing the vector would move
    // its storage.
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedBlockFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    inPlaceBrokenFeature = { LV2_CORE__inPlaceBroken, nullptr }; // our buffers are never shared
    logFeature = { LV2_LOG__log, &log };
    scheduleFeature = { LV2_WORKER__schedule, &schedule };
    // The trailing nullptr ends the list for lilv; instantiate leaves it out when comparing URIs.
    features = { urids.mapFeature(), urids.unmapFeature(), &optionsFeature, &boundedBlockFeature,
                 &inPlaceBrokenFeature, &logFeature, &scheduleFeature, nullptr };

    const NodePtr presetClass { uri (LV2_PRESETS__Preset) };
    // Preset URIs are copied into strings because the lilv nodes are freed with presets; their
    // order fixes the program numbers.
    const NodesPtr presets { lilv_plugin_get_related (&plugin, presetClass.get()) };
    LILV_FOREACH (nodes, i, presets.get())
        presetUris.emplace_back (lilv_node_as_uri (lilv_nodes_get (presets.get(), i)));
}

Lv2PeerProcessor::~Lv2PeerProcessor()
{
    // Deactivates before freeing, as LV2 requires; a peer whose instantiate failed has no
    // instance.
    if (instance != nullptr)
    {
        deactivate();
        lilv_instance_free (instance);
    }
}

// The caller owns the returned node, so each caller here wraps it in NodePtr.
LilvNode* Lv2PeerProcessor::uri (const char* text) const
{
    return lilv_new_uri (world.get(), text);
}

bool Lv2PeerProcessor::instantiate (juce::String& error)
{
    const NodesPtr required { lilv_plugin_get_required_features (&plugin) };
    LILV_FOREACH (nodes, i, required.get())
    {
        const char* needed = lilv_node_as_uri (lilv_nodes_get (required.get(), i));
        // features.end() - 1 skips the null terminator, which strcmp would otherwise dereference.
        const auto given = std::any_of (features.begin(), features.end() - 1,
                                        [needed] (const LV2_Feature* feature) { return std::strcmp (feature->URI, needed) == 0; });
        if (! given)
        {
            error = "the LV2 plug-in needs the host feature " + juce::String (needed) + ", which flurr-bench does not offer";
            return false;
        }
    }

    instance = lilv_plugin_instantiate (&plugin, rate, features.data());
    if (instance == nullptr)
    {
        error = "the LV2 plug-in did not instantiate";
        return false;
    }
    // Null when the plug-in has no worker interface; scheduleWork then returns an error and
    // deliverWorkerResponses returns at once.
    worker = static_cast<const LV2_Worker_Interface*> (lilv_instance_get_extension_data (instance, LV2_WORKER__interface));
    connectPorts();
    return true;
}

void Lv2PeerProcessor::connectPorts()
{
    const NodePtr audioClass { uri (LV2_CORE__AudioPort) }, cvClass { uri (LV2_CORE__CVPort) };
    const NodePtr controlClass { uri (LV2_CORE__ControlPort) }, atomClass { uri (LV2_ATOM__AtomPort) };
    const NodePtr inputClass { uri (LV2_CORE__InputPort) }, midiEvent { uri (LV2_MIDI__MidiEvent) };

    const auto count = lilv_plugin_get_num_ports (&plugin);
    std::vector<float> minimum (count), maximum (count), defaults (count);
    // lilv writes NaN where a port declares no minimum, maximum or default.
    lilv_plugin_get_port_ranges_float (&plugin, minimum.data(), maximum.data(), defaults.data());

    // One Port per plug-in port, at the same index. The vector is sized before any buffer address
    // is taken, so no reallocation moves memory the instance holds.
    ports.resize (count);
    for (uint32_t index = 0; index < count; ++index)
    {
        const auto* lv2Port = lilv_plugin_get_port_by_index (&plugin, index);
        const bool input = lilv_port_is_a (&plugin, lv2Port, inputClass.get());
        auto& port = ports[index];
        void* location = nullptr;
        if (lilv_port_is_a (&plugin, lv2Port, audioClass.get()) || lilv_port_is_a (&plugin, lv2Port, cvClass.get()))
        {
            const bool audio = lilv_port_is_a (&plugin, lv2Port, audioClass.get());
            // CV ports get a buffer because the plug-in may touch it, but being marked other they
            // never reach the output.
            port.kind = ! audio ? Port::Kind::other : input ? Port::Kind::audioIn : Port::Kind::audioOut;
            // Sized to maxBlock, the most frames processBlock ever runs.
            port.audio.assign (static_cast<std::size_t> (maxBlock), 0.0f);
            location = port.audio.data();
            if (port.kind == Port::Kind::audioOut)
                outputs.push_back (static_cast<int> (index));
        }
        else if (lilv_port_is_a (&plugin, lv2Port, controlClass.get()))
        {
            port.kind = Port::Kind::control;
            // Default, else minimum, else zero: a port that declares only a minimum of -1 starts
            // at -1.
            port.value = ! std::isnan (defaults[index]) ? defaults[index] : ! std::isnan (minimum[index]) ? minimum[index] : 0.0f;
            location = &port.value;
        }
        else if (lilv_port_is_a (&plugin, lv2Port, atomClass.get()))
        {
            // Only the first atom input that accepts MIDI events gets MIDI; any later atom input
            // is marked other and stays an empty sequence.
            const bool midi = input && midiPort < 0 && lilv_port_supports_event (&plugin, lv2Port, midiEvent.get());
            port.kind = midi ? Port::Kind::midiIn : input ? Port::Kind::other : Port::Kind::atomOut;
            if (midi)
                midiPort = static_cast<int> (index);
            // uint64_t storage keeps atoms 8-byte aligned.
            port.atoms.assign (atomBufferBytes / sizeof (uint64_t), 0);
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (port.atoms.data());
            sequence->atom.type = sequenceType;
            // Clearing leaves just the sequence body, so a non-MIDI input reads as empty on every
            // run.
            lv2_atom_sequence_clear (sequence);
            location = port.atoms.data();
        }
        // Ports of any other class are connected to null.
        lilv_instance_connect_port (instance, index, location);
    }
}

const juce::String Lv2PeerProcessor::getName() const
{
    const NodePtr name { lilv_plugin_get_name (&plugin) };
    // Falls back to a fixed name when the plug-in declares none.
    return name != nullptr ? juce::String::fromUTF8 (lilv_node_as_string (name.get())) : juce::String ("LV2 peer");
}

void Lv2PeerProcessor::activate()
{
    // The active flag makes repeated activate calls harmless, so processBlock can call it every
    // block.
    if (! active)
        lilv_instance_activate (instance);
    active = true;
}

void Lv2PeerProcessor::deactivate()
{
    if (active)
        lilv_instance_deactivate (instance);
    active = false;
}

void Lv2PeerProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // An LV2 instance is fixed to the rate and block size it was made for.
    jassert (sampleRate == rate && maximumExpectedSamplesPerBlock <= maxBlock);
    juce::ignoreUnused (sampleRate, maximumExpectedSamplesPerBlock);
    // processBlock also activates, so a peer that never got prepareToPlay still runs.
    activate();
}

void Lv2PeerProcessor::releaseResources()
{
    deactivate();
}

void Lv2PeerProcessor::reset()
{
    // LV2 has no reset: deactivating and activating again is its equivalent.
    if (active)
    {
        deactivate();
        activate();
    }
}

void Lv2PeerProcessor::writeMidi (const juce::MidiBuffer& midi, int numSamples)
{
    // Called only when midiPort is not negative.
    auto& port = ports[static_cast<std::size_t> (midiPort)];
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (port.atoms.data());
    // The header is rewritten every block so the buffer starts as an empty sequence timed in
    // frames (unit 0).
    sequence->atom.type = sequenceType;
    sequence->body.unit = 0;
    sequence->body.pad = 0;
    lv2_atom_sequence_clear (sequence);

    struct
    {
        LV2_Atom_Event header;
        // Events longer than 256 bytes, such as long SysEx messages, are skipped.
        uint8_t bytes[256];
    } event {};
    for (const auto metadata : midi)
    {
        // Events at or past numSamples are dropped. With numSamples clipped to a maxBlock of 512,
        // an event at sample 600 never reaches the plug-in.
        if (metadata.numBytes > static_cast<int> (sizeof (event.bytes)) || metadata.samplePosition >= numSamples)
            continue;
        event.header.time.frames = metadata.samplePosition;
        event.header.body = { static_cast<uint32_t> (metadata.numBytes), midiEventType };
        std::memcpy (event.bytes, metadata.data, static_cast<std::size_t> (metadata.numBytes));
        // Capacity is the buffer minus the outer atom header; when an event does not fit, the
        // append adds nothing and the loop moves on.
        lv2_atom_sequence_append_event (sequence, static_cast<uint32_t> (atomBufferBytes - sizeof (LV2_Atom)), &event.header);
    }
}

void Lv2PeerProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Never runs more than maxBlock frames, the size of every port buffer. Samples past that in a
    // larger buffer are left untouched.
    const int numSamples = std::min (buffer.getNumSamples(), maxBlock);
    activate();
    if (midiPort >= 0)
        writeMidi (midi, numSamples);
    for (auto& port : ports)
    {
        if (port.kind == Port::Kind::atomOut)
        {
            // An output sequence starts as a chunk that says how much room there is.
            auto* atom = reinterpret_cast<LV2_Atom*> (port.atoms.data());
            atom->type = chunkType;
            atom->size = static_cast<uint32_t> (atomBufferBytes - sizeof (LV2_Atom));
        }
    }

    lilv_instance_run (instance, static_cast<uint32_t> (numSamples));
    // Responses queued during run are delivered right after it, in the same block.
    deliverWorkerResponses();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        // Channels past the last output reuse it: with one mono output both channels copy
        // outputs[0], and with three outputs only the first two are used.
        const auto source = outputs[static_cast<std::size_t> (std::min (channel, static_cast<int> (outputs.size()) - 1))];
        buffer.copyFrom (channel, 0, ports[static_cast<std::size_t> (source)].audio.data(), numSamples);
    }
}

int Lv2PeerProcessor::getNumPrograms()
{
    return static_cast<int> (presetUris.size());
}

// Null for an out-of-range index or when lilv builds no state. The preset's resource is loaded
// first so the world holds its data.
std::unique_ptr<LilvState, Lv2PeerProcessor::StateDeleter> Lv2PeerProcessor::presetState (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return nullptr;
    const NodePtr preset { uri (presetUris[static_cast<std::size_t> (index)].toRawUTF8()) };
    lilv_world_load_resource (world.get(), preset.get());
    return std::unique_ptr<LilvState, StateDeleter> (lilv_state_new_from_world (world.get(), urids.mapInterface(), preset.get()));
}

void Lv2PeerProcessor::setCurrentProgram (int index)
{
    if (const auto state = presetState (index))
    {
        // Each control value goes through setPortValue; currentProgram changes only when a state
        // was loaded.
        lilv_state_restore (state.get(), instance, setPortValue, this, 0, features.data());
        currentProgram = index;
    }
}

const juce::String Lv2PeerProcessor::getProgramName (int index)
{
    if (const auto state = presetState (index))
        if (const char* label = lilv_state_get_label (state.get()))
            return juce::String::fromUTF8 (label);
    // Uses the preset URI when the preset has no label, and an empty string for an out-of-range
    // index.
    return index >= 0 && index < getNumPrograms() ? presetUris[static_cast<std::size_t> (index)] : juce::String();
}

std::optional<std::size_t> Lv2PeerProcessor::controlPortIndex (const char* symbol) const
{
    const NodePtr symbolNode { lilv_new_string (world.get(), symbol) };
    const auto* lv2Port = lilv_plugin_get_port_by_symbol (&plugin, symbolNode.get());
    if (lv2Port == nullptr)
        return std::nullopt;
    const NodePtr inputClass { uri (LV2_CORE__InputPort) };
    const std::size_t index = lilv_port_get_index (&plugin, lv2Port);
    // ports shares the plug-in's indices, so the kind set in connectPorts can screen out
    // non-control ports; the input check screens out control outputs.
    if (ports[index].kind != Port::Kind::control || ! lilv_port_is_a (&plugin, lv2Port, inputClass.get()))
        return std::nullopt;
    return index;
}

bool Lv2PeerProcessor::setControlInput (const juce::String& symbol, float value)
{
    const auto index = controlPortIndex (symbol.toRawUTF8());
    // Written straight into the memory connected to the port, so the plug-in reads it on its next
    // run.
    if (index)
        ports[*index].value = value;
    return index.has_value();
}

std::optional<float> Lv2PeerProcessor::controlInput (const juce::String& symbol) const
{
    if (const auto index = controlPortIndex (symbol.toRawUTF8()))
        return ports[*index].value;
    return std::nullopt;
}

// Callback for lilv_state_restore. Symbols without a control input are ignored. Only float,
// double, int and bool values of the matching size are stored, each converted to float, so an Int
// of 3 becomes 3.0f.
void Lv2PeerProcessor::setPortValue (const char* symbol, void* self, const void* value, uint32_t size, uint32_t type)
{
    auto& peer = *static_cast<Lv2PeerProcessor*> (self);
    const auto index = peer.controlPortIndex (symbol);
    if (! index)
        return;
    auto* port = &peer.ports[*index];
    if (type == peer.urids.map (LV2_ATOM__Float) && size == sizeof (float))
        std::memcpy (&port->value, value, sizeof (float));
    else if (type == peer.urids.map (LV2_ATOM__Double) && size == sizeof (double))
        port->value = static_cast<float> (*static_cast<const double*> (value));
    else if ((type == peer.urids.map (LV2_ATOM__Int) || type == peer.urids.map (LV2_ATOM__Bool)) && size == sizeof (int32_t))
        port->value = static_cast<float> (*static_cast<const int32_t*> (value));
}

// The bench renders offline, so work is done at once, inside run(), and its
// responses reach the plug-in right after run() as the worker extension allows.
LV2_Worker_Status Lv2PeerProcessor::scheduleWork (LV2_Worker_Schedule_Handle self, uint32_t size, const void* data)
{
    auto& peer = *static_cast<Lv2PeerProcessor*> (self);
    if (peer.worker == nullptr || peer.worker->work == nullptr)
        return LV2_WORKER_ERR_UNKNOWN;
    // Does the work at once on the calling thread and passes respond, so any replies are queued
    // until run returns.
    return peer.worker->work (lilv_instance_get_handle (peer.instance), respond, self, size, data);
}

LV2_Worker_Status Lv2PeerProcessor::respond (LV2_Worker_Respond_Handle self, uint32_t size, const void* data)
{
    auto& peer = *static_cast<Lv2PeerProcessor*> (self);
    const auto* bytes = static_cast<const uint8_t*> (data);
    // The data is copied because the pointer may only be valid during this call.
    peer.workerResponses.emplace_back (bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

void Lv2PeerProcessor::deliverWorkerResponses()
{
    if (worker == nullptr)
        return;
    // Responses may schedule more work, which may respond again.
    while (! workerResponses.empty())
    {
        // Moving the queue out lets work_response schedule more work whose replies go into a fresh
        // queue; the loop repeats until a pass adds none.
        auto pending = std::move (workerResponses);
        workerResponses.clear();
        for (auto& response : pending)
            if (worker->work_response != nullptr)
                worker->work_response (lilv_instance_get_handle (instance), static_cast<uint32_t> (response.size()), response.data());
    }
    // end_run is called once per block, after all responses have been delivered.
    if (worker->end_run != nullptr)
        worker->end_run (lilv_instance_get_handle (instance));
}

int Lv2PeerProcessor::printLog (LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
{
    va_list arguments;
    va_start (arguments, format);
    const int written = printLogList (handle, type, format, arguments);
    va_end (arguments);
    return written;
}

int Lv2PeerProcessor::printLogList (LV2_Log_Handle, LV2_URID, const char* format, va_list arguments)
{
    // Every message goes to stderr whatever its log type.
    return std::vfprintf (stderr, format, arguments);
}
} // namespace nimbra::bench
