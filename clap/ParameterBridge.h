#pragma once

#include "clap/ClapExtensions.h"
#include "clap/SpscRing.h"
#include "plugin/ParameterChanges.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace nimbra::clap
{
// Presents the processor's parameters to the host in their fixed order and
// carries changes both ways: host values into the parameters, with the origin
// "host", and changes that start in the plug-in (editor gestures, presets) out
// to the host as gesture and value events through a bounded lock-free queue.
// By their origin it knows which changes the host already has: its own, and a
// restored state's, which the host reads back by a rescan.
//
// Threads: the queue's producer is the main (message) thread, its consumer
// is whichever of process() or flush() the host is running.
class ParameterBridge : private juce::AudioProcessorParameter::Listener
{
public:
    ParameterBridge (juce::AudioProcessor& processor, nimbra::ParameterChanges& changes);
    ~ParameterBridge() override;

    uint32_t count() const noexcept { return static_cast<uint32_t> (parameters.size()); }
    bool info (uint32_t index, clap_param_info_t& out) const noexcept;
    bool value (clap_id id, double& out) const noexcept;
    bool valueToText (clap_id id, double plainValue, char* buffer, uint32_t capacity) const;
    bool textToValue (clap_id id, const char* text, double& out) const;

    // Applies a host parameter-value event; false for any other event.
    bool applyHostEvent (const clap_event_header_t& event) noexcept;

    // Passes queued plug-in changes to the host, in order, until the host's
    // list refuses one (it is kept for next time).
    void sendToHost (const clap_output_events_t* out) noexcept;
    bool hasPendingOutput() const noexcept { return ! outgoing.empty(); }

    // Called on the producing thread after a change was queued.
    std::function<void()> onOutgoingChange;

private:
    struct Outgoing
    {
        uint16_t type = 0;
        clap_id id = 0;
        double value = 0.0;
    };

    struct IdEntry
    {
        clap_id id;
        uint32_t index;
    };

    juce::RangedAudioParameter* find (clap_id id) const noexcept;
    void queue (int index, uint16_t type, double plainValue);

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    std::vector<juce::RangedAudioParameter*> parameters; // host order
    std::vector<clap_id> ids;                            // same order
    std::vector<IdEntry> byId;                           // sorted by id
    SpscRing<Outgoing, 2048> outgoing;
    nimbra::ParameterChanges& changes;
};
} // namespace nimbra::clap
