#pragma once

#include "tools/bench/Lv2UridMap.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <lilv/lilv.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/worker/worker.h>

#include <memory>
#include <optional>
#include <vector>

namespace nimbra::bench
{
struct LilvWorldDeleter
{
    void operator() (LilvWorld* world) const { lilv_world_free (world); }
};
using LilvWorldPtr = std::unique_ptr<LilvWorld, LilvWorldDeleter>;

// An LV2 instrument hosted through lilv, presented as a juce::AudioProcessor so
// the bench renders it exactly as it renders our processor. It gives the
// plug-in the features a plain instrument asks for (URID map, options, bounded
// block length, log, a worker run in line since the bench renders offline),
// feeds MIDI to its first MIDI input and returns its first two audio outputs
// (a mono output on both channels). The peer's presets are its programs, in the
// order lilv lists them. Used from one thread.
class Lv2PeerProcessor : public juce::AudioProcessor
{
public:
    // Null, with the reason in `error`, when the plug-in needs a feature this
    // host lacks, has no audio output or does not instantiate.
    static std::unique_ptr<Lv2PeerProcessor> create (LilvWorldPtr world, const LilvPlugin& plugin, double sampleRate,
                                                     int maximumBlockSize, juce::String& error);
    ~Lv2PeerProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    int getNumPrograms() override;
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    // Sets the control input port with this LV2 symbol, as a preset would; false when
    // the plug-in has no control input of that name. The value holds from the next
    // block on; controlInput reads it back (nullopt for an unknown symbol).
    bool setControlInput (const juce::String& symbol, float value);
    std::optional<float> controlInput (const juce::String& symbol) const;

    // The bench never saves or restores a peer.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    struct Port
    {
        enum class Kind { audioIn, audioOut, control, midiIn, atomOut, other } kind = Kind::other;
        float value = 0.0f;          // control ports
        std::vector<float> audio;    // audio and CV ports
        std::vector<uint64_t> atoms; // atom ports, 64-bit aligned
    };

    Lv2PeerProcessor (LilvWorldPtr world, const LilvPlugin& plugin, double sampleRate, int maximumBlockSize);
    bool instantiate (juce::String& error);
    void connectPorts();
    // The index of the control input port with this symbol, if there is one.
    std::optional<std::size_t> controlPortIndex (const char* symbol) const;
    void activate();
    void deactivate();
    void writeMidi (const juce::MidiBuffer& midi, int numSamples);
    void deliverWorkerResponses();
    LilvNode* uri (const char* text) const;
    struct StateDeleter
    {
        void operator() (LilvState* state) const { lilv_state_free (state); }
    };
    std::unique_ptr<LilvState, StateDeleter> presetState (int index);

    static LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle self, uint32_t size, const void* data);
    static LV2_Worker_Status respond (LV2_Worker_Respond_Handle self, uint32_t size, const void* data);
    static int printLog (LV2_Log_Handle, LV2_URID type, const char* format, ...);
    static int printLogList (LV2_Log_Handle, LV2_URID type, const char* format, va_list arguments);
    static void setPortValue (const char* symbol, void* self, const void* value, uint32_t size, uint32_t type);

    LilvWorldPtr world;
    const LilvPlugin& plugin;
    double rate;
    int maxBlock;
    LilvInstance* instance = nullptr;
    bool active = false;

    Lv2UridMap urids;
    float rateOption = 0.0f;
    int32_t minBlockOption = 1, maxBlockOption = 0, sequenceSizeOption = 0;
    std::vector<LV2_Options_Option> options;
    LV2_Log_Log log { this, printLog, printLogList };
    LV2_Worker_Schedule schedule { this, scheduleWork };
    LV2_Feature optionsFeature {}, boundedBlockFeature {}, inPlaceBrokenFeature {}, logFeature {}, scheduleFeature {};
    std::vector<const LV2_Feature*> features;
    const LV2_Worker_Interface* worker = nullptr;
    std::vector<std::vector<uint8_t>> workerResponses;

    std::vector<Port> ports;
    std::vector<int> outputs; // audio output port indices, left first
    int midiPort = -1;
    LV2_URID midiEventType = 0, sequenceType = 0, chunkType = 0;

    std::vector<juce::String> presetUris;
    int currentProgram = 0;
};
} // namespace nimbra::bench
