/*
 * Backs the CLAP host-side tables with plain containers. Each object points its table's ctx at
 * itself, and the captureless lambdas cast ctx back, so the object must stay at one address while
 * a plug-in holds the table. InputEvents copies built events into slots for the plug-in to read,
 * and OutputEvents records the parameter values and gestures it pushes. AudioBlock assembles a
 * process call over its output channels, and the streams take or give state bytes in chunks,
 * failing at a chosen byte.
 */
#include "HostIo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nimbra::clap::testing
{
namespace
{
clap_event_header_t header (uint32_t size, uint32_t time, uint16_t type)
{
    return { size, time, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
}
} // namespace

InputEvents::InputEvents()
{
    list.ctx = this;
    list.size = [] (const clap_input_events_t* l) { return static_cast<uint32_t> (static_cast<const InputEvents*> (l->ctx)->events.size()); };
    list.get = [] (const clap_input_events_t* l, uint32_t index) -> const clap_event_header_t* {
        const auto& all = static_cast<const InputEvents*> (l->ctx)->events;
        // An index past the end gives null instead of reading outside the list.
        return index < all.size() ? reinterpret_cast<const clap_event_header_t*> (all[index].bytes) : nullptr;
    };
}

void InputEvents::noteOn (uint32_t time, int key, double velocity, int channel, int noteId)
{
    // Each event struct is copied whole into a fresh 64-byte slot, so the plug-in reads it at
    // 8-byte alignment. The note is on port 0.
    clap_event_note_t note { header (sizeof (note), time, CLAP_EVENT_NOTE_ON), noteId, 0, static_cast<int16_t> (channel), static_cast<int16_t> (key), velocity };
    events.emplace_back();
    std::memcpy (events.back().bytes, &note, sizeof (note));
}

void InputEvents::noteOff (uint32_t time, int key, int channel)
{
    clap_event_note_t note { header (sizeof (note), time, CLAP_EVENT_NOTE_OFF), -1, 0, static_cast<int16_t> (channel), static_cast<int16_t> (key), 0.0 };
    events.emplace_back();
    std::memcpy (events.back().bytes, &note, sizeof (note));
}

void InputEvents::parameter (uint32_t time, clap_id id, double value)
{
    clap_event_param_value_t change {};
    change.header = header (sizeof (change), time, CLAP_EVENT_PARAM_VALUE);
    change.param_id = id;
    // -1 in note id, port, channel and key is CLAP's wildcard, so the change applies to the
    // parameter as a whole.
    change.note_id = -1;
    change.port_index = -1;
    change.channel = -1;
    change.key = -1;
    change.value = value;
    events.emplace_back();
    std::memcpy (events.back().bytes, &change, sizeof (change));
}

void InputEvents::midi (uint32_t time, uint8_t status, uint8_t data1, uint8_t data2)
{
    clap_event_midi_t message { header (sizeof (message), time, CLAP_EVENT_MIDI), 0, { status, data1, data2 } };
    events.emplace_back();
    std::memcpy (events.back().bytes, &message, sizeof (message));
}

OutputEvents::OutputEvents (std::size_t maxEvents) : capacity (maxEvents)
{
    list.ctx = this;
    list.try_push = [] (const clap_output_events_t* l, const clap_event_header_t* event) {
        auto& self = *static_cast<OutputEvents*> (l->ctx);
        // A full list, or an event outside the core space, is refused with false.
        if (self.received.size() >= self.capacity || event->space_id != CLAP_CORE_EVENT_SPACE_ID)
            return false;
        // Only parameter values and gesture begin and end of exactly their struct size are kept.
        // Any other type or size returns false and is not recorded. Gestures carry no value, so
        // 0.0 fills that field.
        if (event->type == CLAP_EVENT_PARAM_VALUE && event->size == sizeof (clap_event_param_value_t))
        {
            const auto* change = reinterpret_cast<const clap_event_param_value_t*> (event);
            self.received.push_back ({ event->type, change->param_id, change->value });
        }
        else if ((event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || event->type == CLAP_EVENT_PARAM_GESTURE_END)
                 && event->size == sizeof (clap_event_param_gesture_t))
        {
            self.received.push_back ({ event->type, reinterpret_cast<const clap_event_param_gesture_t*> (event)->param_id, 0.0 });
        }
        else
            return false;
        return true;
    };
}

AudioBlock::AudioBlock (uint32_t frames, uint32_t channels)
    : samples (channels, std::vector<float> (frames, 123.0f))
{
    // The channel vectors are never resized after this, so the data pointers taken here stay valid
    // for the block's life.
    for (auto& channel : samples)
        pointers.push_back (channel.data());
    output.data32 = pointers.data();
    output.channel_count = channels;
    block.frames_count = frames;
    // A steady time of -1 tells the plug-in no sample clock is given. The block has no audio
    // inputs.
    block.steady_time = -1;
    block.audio_outputs = &output;
    block.audio_outputs_count = 1;
}

clap_process_t& AudioBlock::process (const InputEvents& in, const OutputEvents& out)
{
    for (auto& channel : samples)
        std::fill (channel.begin(), channel.end(), 123.0f); // what the plug-in leaves stands out
    // The returned block points at in's and out's lists, so both must outlive the process call.
    block.in_events = in.get();
    block.out_events = out.get();
    return block;
}

float AudioBlock::peak() const
{
    // A NaN or infinite sample counts as infinity, so any non-finite output makes the peak
    // infinite. Samples {0.5, -0.8} give 0.8.
    float result = 0.0f;
    for (const auto& channel : samples)
        for (const float s : channel)
            result = std::max (result, std::isfinite (s) ? std::abs (s) : INFINITY);
    return result;
}

double AudioBlock::rms (std::size_t channel, std::size_t from, std::size_t to) const
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double> (samples[channel][i]) * samples[channel][i];
    // Covers [from, to): {1, -1, 1, -1} gives 1.0. An empty or reversed range gives 0.
    return to > from ? std::sqrt (sum / static_cast<double> (to - from)) : 0.0;
}

std::size_t AudioBlock::firstAudibleSample (float threshold) const
{
    const auto frames = samples.empty() ? 0 : samples[0].size();
    // Scans frame by frame across all channels, so the earliest frame on any channel wins. A
    // result equal to the frame count, or 0 with no channels, means no sample passed the
    // threshold.
    for (std::size_t i = 0; i < frames; ++i)
        for (const auto& channel : samples)
            if (std::abs (channel[i]) > threshold)
                return i;
    return frames;
}

MemoryOutStream::MemoryOutStream (std::size_t chunkSize, std::size_t failAfterBytes) : chunk (chunkSize), failAfter (failAfterBytes)
{
    stream.ctx = this;
    stream.write = [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t {
        auto& self = *static_cast<MemoryOutStream*> (s->ctx);
        // With chunk 4 and failAfter 10, writing 12 bytes returns 4, then 4, then 2, and the next
        // call returns -1.
        if (self.bytes.size() >= self.failAfter)
            return -1;
        const auto n = std::min<uint64_t> ({ size, self.chunk, self.failAfter - self.bytes.size() });
        const auto* first = static_cast<const uint8_t*> (data);
        self.bytes.insert (self.bytes.end(), first, first + n);
        return static_cast<int64_t> (n);
    };
}

MemoryInStream::MemoryInStream (std::vector<uint8_t> content, std::size_t chunkSize, std::size_t errorAtByte)
    : bytes (std::move (content)), chunk (chunkSize), errorAt (errorAtByte)
{
    stream.ctx = this;
    stream.read = [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t {
        auto& self = *static_cast<MemoryInStream*> (s->ctx);
        // With 10 bytes, chunk 4 and errorAt 6, reads return 4, 2 and then -1. Without errorAt
        // they return 4, 4, 2 and then 0 at the end.
        if (self.position >= self.errorAt)
            return -1;
        const auto n = std::min<uint64_t> ({ size, self.chunk, self.bytes.size() - self.position, self.errorAt - self.position });
        if (n == 0)
            return 0; // end of stream; an empty vector has no data pointer to copy from
        std::memcpy (data, self.bytes.data() + self.position, n);
        self.position += n;
        return static_cast<int64_t> (n);
    };
}

EndlessInStream::EndlessInStream()
{
    stream.ctx = this;
    stream.read = [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t {
        auto& self = *static_cast<EndlessInStream*> (s->ctx);
        // Fills every request in full and never reports an end, so a reader that waits for 0 keeps
        // reading. given shows a test how much was taken.
        std::memset (data, 'x', size);
        self.given += size;
        return static_cast<int64_t> (size);
    };
}
} // namespace nimbra::clap::testing
