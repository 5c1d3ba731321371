#pragma once

#include "clap/EditorHost.h"
#include "clap/HostEventLoop.h"
#include "clap/HostServices.h"
#include "clap/ParameterBridge.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <thread>

namespace nimbra
{
class NimbraFlurrProcessor;
}

namespace nimbra::clap
{
// One plug-in instance as a CLAP host sees it: owns the processor and
// translates the CLAP lifecycle, audio, events, state and editor calls.
// Calls in the wrong order or on the wrong thread fail instead of crashing.
class ClapPlugin
{
public:
    // Main thread. The instance deletes itself in destroy().
    static const clap_plugin_t* create (const clap_host_t* host);
    static ClapPlugin* from (const clap_plugin_t* plugin) noexcept;

    bool init();
    void destroy();
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing() noexcept;
    void stopProcessing() noexcept;
    void reset() noexcept;
    clap_process_status process (const clap_process_t* process) noexcept;

    ParameterBridge* parameters() noexcept { return parameterBridge.get(); }
    void flushParameters (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;

    bool saveState (const clap_ostream_t* stream);
    bool loadState (const clap_istream_t* stream);
    uint32_t tailSamples() const noexcept;

    bool editorSupported (const char* api, bool isFloating) const noexcept;
    bool createEditor (const char* api, bool isFloating);
    void destroyEditor();
    EditorHost* editor() noexcept;

    void onMainThread();
    void onTimer (clap_id id);
    void onFd (int fd);

private:
    enum class Stage
    {
        created,
        initialised,
        active,
        processing
    };

    explicit ClapPlugin (const clap_host_t* host);
    ~ClapPlugin();

    bool ready() const noexcept;
    bool startEventLoop();
    void renderChunk (const clap_process_t& process, uint32_t chunkStart, uint32_t chunkEnd, uint32_t& nextEvent) noexcept;
    void renderSegment (uint32_t chunkStart, uint32_t from, uint32_t to) noexcept;
    void addMidi (const clap_event_header_t& event, uint32_t samplePosition) noexcept;
    void writeOutputs (const clap_process_t& process, uint32_t chunkStart, uint32_t length) noexcept;

    clap_plugin_t plugin {};
    HostServices host;
    std::atomic<Stage> stage { Stage::created };
    std::atomic<std::thread::id> processThread {}; // the last one that ran process()

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceLibrary;
    std::unique_ptr<NimbraFlurrProcessor> processor;
    std::unique_ptr<ParameterBridge> parameterBridge;
    std::unique_ptr<HostEventLoop> eventLoop;
    std::unique_ptr<EditorHost> editorHost;

    // Audio-thread working memory, sized in activate().
    juce::AudioBuffer<float> scratch;
    juce::AudioBuffer<float> segmentView;
    juce::MidiBuffer midi;
    int midiEventsQueued = 0;
    uint32_t maxFramesPerChunk = 0;
    double activeSampleRate = 0.0;
};
} // namespace nimbra::clap
