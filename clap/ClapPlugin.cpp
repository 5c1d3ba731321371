#include "clap/ClapPlugin.h"

#include "clap/MidiTranslation.h"
#include "clap/PluginExtensions.h"
#include "clap/PluginDescriptor.h"
#include "clap/StateStreams.h"
#include "plugin/NimbraFlurrProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nimbra::clap
{
namespace
{
// Rates outside this span are not audio rates any host really runs.
constexpr double lowestSampleRate = 8000.0;
constexpr double highestSampleRate = 768000.0;
constexpr uint32_t largestBlock = 1u << 18;

// MIDI that fits in one rendered segment; more in one segment is dropped
// rather than growing the buffer on the audio thread.
constexpr int maxMidiEventsPerSegment = 2048;
constexpr std::size_t bytesPerMidiEvent = 16; // timestamp, size and up to 3 bytes, padded

bool isParameterValue (const clap_event_header_t& event) noexcept
{
    return event.space_id == CLAP_CORE_EVENT_SPACE_ID && event.type == CLAP_EVENT_PARAM_VALUE;
}
} // namespace

const clap_plugin_t* ClapPlugin::create (const clap_host_t* host)
{
    auto* instance = new ClapPlugin (host);
    return &instance->plugin;
}

ClapPlugin* ClapPlugin::from (const clap_plugin_t* plugin) noexcept
{
    if (plugin == nullptr || plugin->desc != &pluginDescriptor)
        return nullptr;
    return static_cast<ClapPlugin*> (plugin->plugin_data);
}

ClapPlugin::ClapPlugin (const clap_host_t* clapHost) : host (clapHost)
{
    plugin.desc = &pluginDescriptor;
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin_t* p) { auto* self = from (p); return self != nullptr && self->init(); };
    plugin.destroy = [] (const clap_plugin_t* p) { if (auto* self = from (p)) self->destroy(); };
    plugin.activate = [] (const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames) {
        auto* self = from (p);
        return self != nullptr && self->activate (rate, minFrames, maxFrames);
    };
    plugin.deactivate = [] (const clap_plugin_t* p) { if (auto* self = from (p)) self->deactivate(); };
    plugin.start_processing = [] (const clap_plugin_t* p) { auto* self = from (p); return self != nullptr && self->startProcessing(); };
    plugin.stop_processing = [] (const clap_plugin_t* p) { if (auto* self = from (p)) self->stopProcessing(); };
    plugin.reset = [] (const clap_plugin_t* p) { if (auto* self = from (p)) self->reset(); };
    plugin.process = [] (const clap_plugin_t* p, const clap_process_t* block) {
        auto* self = from (p);
        return self != nullptr ? self->process (block) : CLAP_PROCESS_ERROR;
    };
    plugin.get_extension = [] (const clap_plugin_t* p, const char* id) { return from (p) != nullptr ? pluginExtension (id) : nullptr; };
    plugin.on_main_thread = [] (const clap_plugin_t* p) { if (auto* self = from (p)) self->onMainThread(); };
}

ClapPlugin::~ClapPlugin() = default;

bool ClapPlugin::ready() const noexcept { return stage.load() != Stage::created && processor != nullptr; }

bool ClapPlugin::init()
{
    if (stage.load() != Stage::created || ! host.onMainThread())
        return false;

    host.discover();
    juceLibrary = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    processor = std::make_unique<NimbraFlurrProcessor>();
    parameterBridge = std::make_unique<ParameterBridge> (*processor, processor->parameterChanges);
    parameterBridge->onOutgoingChange = [this] {
        if (stage.load() != Stage::processing)
            host.requestFlush();
    };
    eventLoop = std::make_unique<HostEventLoop> (host);
    stage = Stage::initialised;

    // The message loop starts on the first main-thread callback (or with the
    // editor, if that comes first): only after init has the host taken the
    // extensions that serve our timer and descriptors. The processor's own
    // asynchronous updates run through it too, editor or not.
    host.requestCallback();
    return true;
}

void ClapPlugin::destroy()
{
    if (stage.load() == Stage::active || stage.load() == Stage::processing)
        deactivate();

    editorHost.reset();
    eventLoop.reset();
    parameterBridge.reset();
    processor.reset();
    juceLibrary.reset();
    delete this;
}

bool ClapPlugin::activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    if (stage.load() != Stage::initialised || processor == nullptr || ! host.onMainThread())
        return false;
    if (! std::isfinite (sampleRate) || sampleRate < lowestSampleRate || sampleRate > highestSampleRate)
        return false;
    if (maxFrames == 0 || maxFrames > largestBlock || minFrames > maxFrames)
        return false;

    maxFramesPerChunk = maxFrames;
    activeSampleRate = sampleRate;
    scratch.setSize (2, static_cast<int> (maxFrames), false, true, false);
    midi.clear();
    midi.ensureSize (static_cast<std::size_t> (maxMidiEventsPerSegment) * bytesPerMidiEvent);
    midiEventsQueued = 0;

    processor->setNonRealtime (false);
    processor->setRateAndBufferSizeDetails (sampleRate, static_cast<int> (maxFrames));
    processor->prepareToPlay (sampleRate, static_cast<int> (maxFrames));
    stage = Stage::active;
    return true;
}

// Hosts may deactivate straight from processing, skipping stop_processing.
void ClapPlugin::deactivate()
{
    const auto current = stage.load();
    if ((current != Stage::active && current != Stage::processing) || ! host.onMainThread())
        return;
    stage = Stage::initialised;
    processor->releaseResources();
}

bool ClapPlugin::startProcessing() noexcept
{
    auto expected = Stage::active;
    return stage.compare_exchange_strong (expected, Stage::processing) || expected == Stage::processing;
}

void ClapPlugin::stopProcessing() noexcept
{
    auto expected = Stage::processing;
    stage.compare_exchange_strong (expected, Stage::active);
}

void ClapPlugin::reset() noexcept
{
    const auto current = stage.load();
    if (current != Stage::active && current != Stage::processing)
        return;
    midi.clear();
    midiEventsQueued = 0;
    processor->reset();
}

clap_process_status ClapPlugin::process (const clap_process_t* block) noexcept
{
    if (block == nullptr || stage.load() != Stage::processing)
        return CLAP_PROCESS_ERROR;
    processThread.store (std::this_thread::get_id(), std::memory_order_relaxed);

    // Hosts should never exceed the activated block size; if one does, the
    // block is rendered in pieces rather than refused.
    uint32_t nextEvent = 0;
    uint32_t start = 0;
    do
    {
        const auto end = static_cast<uint32_t> (std::min<uint64_t> (block->frames_count, uint64_t { start } + maxFramesPerChunk));
        renderChunk (*block, start, end, nextEvent);
        writeOutputs (*block, start, end - start);
        start = end;
    } while (start < block->frames_count);

    parameterBridge->sendToHost (block->out_events);
    return CLAP_PROCESS_CONTINUE;
}

// Walks the chunk's events in time order. Notes and MIDI go into the MIDI
// buffer at their offsets; a parameter change first renders everything up to
// its time, so it takes effect from its own sample on.
void ClapPlugin::renderChunk (const clap_process_t& block, uint32_t chunkStart, uint32_t chunkEnd, uint32_t& nextEvent) noexcept
{
    const auto* events = block.in_events;
    const bool hasEvents = events != nullptr && events->size != nullptr && events->get != nullptr;
    const uint32_t count = hasEvents ? events->size (events) : 0;
    const bool lastChunk = chunkEnd >= block.frames_count;

    uint32_t position = chunkStart;
    for (; nextEvent < count; ++nextEvent)
    {
        const auto* event = events->get (events, nextEvent);
        if (event == nullptr)
            continue;
        if (event->time >= chunkEnd && ! lastChunk)
            break;

        // Late or out-of-order times are pulled into the part not yet rendered,
        // and times past the block onto its last sample.
        const auto lastSample = chunkEnd > position ? chunkEnd - 1 : position;
        const auto time = std::clamp (event->time, position, lastSample);
        if (isParameterValue (*event) && time > position)
        {
            renderSegment (chunkStart, position, time);
            position = time;
        }
        if (! parameterBridge->applyHostEvent (*event))
            addMidi (*event, time - position);
    }
    renderSegment (chunkStart, position, chunkEnd);
}

// An empty segment keeps its MIDI for the next one.
void ClapPlugin::renderSegment (uint32_t chunkStart, uint32_t from, uint32_t to) noexcept
{
    if (to <= from)
        return;
    float* channels[2] = { scratch.getWritePointer (0, static_cast<int> (from - chunkStart)),
                           scratch.getWritePointer (1, static_cast<int> (from - chunkStart)) };
    segmentView.setDataToReferTo (channels, 2, static_cast<int> (to - from));
    processor->processBlock (segmentView, midi);
    midi.clear();
    midiEventsQueued = 0;
}

void ClapPlugin::addMidi (const clap_event_header_t& event, uint32_t samplePosition) noexcept
{
    MidiBatch batch;
    const auto count = translateToMidi (event, batch);
    for (std::size_t i = 0; i < count && midiEventsQueued < maxMidiEventsPerSegment; ++i, ++midiEventsQueued)
        midi.addEvent (batch[i].data.data(), batch[i].size, static_cast<int> (samplePosition));
}

// The host decides how many ports and channels it passes; only what exists
// is written. A mono main output gets the mid signal, extra channels silence.
void ClapPlugin::writeOutputs (const clap_process_t& block, uint32_t chunkStart, uint32_t length) noexcept
{
    if (block.audio_outputs == nullptr)
        return;

    const auto* left = scratch.getReadPointer (0);
    const auto* right = scratch.getReadPointer (1);
    for (uint32_t port = 0; port < block.audio_outputs_count; ++port)
    {
        auto& output = block.audio_outputs[port];
        if (output.data32 == nullptr)
            continue;
        output.constant_mask = 0;
        for (uint32_t channel = 0; channel < output.channel_count; ++channel)
        {
            float* destination = output.data32[channel];
            if (destination == nullptr)
                continue;
            destination += chunkStart;
            if (port != 0 || channel >= 2)
                std::fill (destination, destination + length, 0.0f);
            else if (output.channel_count == 1)
                for (uint32_t i = 0; i < length; ++i)
                    destination[i] = 0.5f * (left[i] + right[i]);
            else
                std::copy (channel == 0 ? left : right, (channel == 0 ? left : right) + length, destination);
        }
    }
}

// Hosts flush on the audio thread while the instance is active (between
// blocks, never inside one) and on the main thread while it is inactive; some
// also flush on the main thread while active but not processing. A main-thread
// flush during processing could race process() for the parameters and the
// outgoing queue, unless the host renders on its main thread too; one off the
// main thread while inactive has no audio thread behind it. Those are ignored.
void ClapPlugin::flushParameters (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
    if (! ready())
        return;
    const auto current = stage.load();
    const bool mainThread = host.onMainThread();
    const bool raceWithProcess = mainThread && processThread.load (std::memory_order_relaxed) != std::this_thread::get_id();
    if ((current == Stage::processing && raceWithProcess) || (current == Stage::initialised && ! mainThread))
        return;
    if (in != nullptr && in->size != nullptr && in->get != nullptr)
    {
        const auto count = in->size (in);
        for (uint32_t i = 0; i < count; ++i)
            if (const auto* event = in->get (in, i))
                parameterBridge->applyHostEvent (*event);
    }
    parameterBridge->sendToHost (out);
}

bool ClapPlugin::saveState (const clap_ostream_t* stream)
{
    if (! ready() || ! host.onMainThread())
        return false;
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return state.getSize() > 0 && writeAll (stream, state.getData(), state.getSize());
}

// Loading is allowed while audio runs: the processor swaps parameter values
// under its parameter tree's lock and the engine reads them as atomics.
bool ClapPlugin::loadState (const clap_istream_t* stream)
{
    if (! ready() || ! host.onMainThread())
        return false;

    juce::MemoryBlock state;
    if (! readAll (stream, state) || state.getSize() == 0)
        return false;

    // The processor vets the block itself (broken text, foreign roots) before any
    // parser walks it; the glue only reports its verdict. The parameters go in
    // with the origin "state", so the bridge reports none of them: the host reads
    // them all back by one rescan.
    const bool accepted = processor->restoreState (state.getData(), static_cast<int> (state.getSize()));
    if (accepted)
        host.rescanValues();
    return accepted;
}

uint32_t ClapPlugin::tailSamples() const noexcept
{
    if (! ready())
        return 0;
    // Before activation there is no rate yet; a common one gives a fair answer.
    const double rate = activeSampleRate > 0.0 ? activeSampleRate : 48000.0;
    const double samples = processor->getTailLengthSeconds() * rate;
    if (! std::isfinite (samples) || samples <= 0.0)
        return 0;
    return static_cast<uint32_t> (std::min (samples, static_cast<double> (INT32_MAX)));
}

bool ClapPlugin::editorSupported (const char* api, bool isFloating) const noexcept
{
    return ready() && api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0 && ! isFloating
        && eventLoop != nullptr && eventLoop->canRun();
}

bool ClapPlugin::createEditor (const char* api, bool isFloating)
{
    if (editorHost != nullptr || ! editorSupported (api, isFloating) || ! host.onMainThread() || ! startEventLoop())
        return false;
    editorHost = std::make_unique<EditorHost> (*processor, host);
    if (! editorHost->hasEditor())
        editorHost.reset();
    return editorHost != nullptr;
}

void ClapPlugin::destroyEditor()
{
    if (host.onMainThread())
        editorHost.reset();
}

EditorHost* ClapPlugin::editor() noexcept { return host.onMainThread() ? editorHost.get() : nullptr; }

bool ClapPlugin::startEventLoop() { return eventLoop != nullptr && eventLoop->start(); }

void ClapPlugin::onMainThread()
{
    if (ready() && host.onMainThread())
        startEventLoop();
}

void ClapPlugin::onTimer (clap_id id)
{
    if (eventLoop != nullptr && host.onMainThread())
        eventLoop->onTimer (id);
}

void ClapPlugin::onFd (int fd)
{
    if (eventLoop != nullptr && host.onMainThread())
        eventLoop->onFd (fd);
}
} // namespace nimbra::clap
