#pragma once

// Event lists, audio buffers and streams as a host hands them to a plug-in.

#include "clap/ClapAbi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nimbra::clap::testing
{
class InputEvents
{
public:
    InputEvents();
    InputEvents (const InputEvents&) = delete;
    InputEvents& operator= (const InputEvents&) = delete;

    void noteOn (uint32_t time, int key, double velocity, int channel = 0, int noteId = -1);
    void noteOff (uint32_t time, int key, int channel = 0);
    void parameter (uint32_t time, clap_id id, double value);
    void midi (uint32_t time, uint8_t status, uint8_t data1, uint8_t data2);
    void clear() { events.clear(); }

    const clap_input_events_t* get() const noexcept { return &list; }

private:
    // Each event in its own 8-byte aligned storage, as hosts keep them.
    struct alignas (8) Slot
    {
        unsigned char bytes[64];
    };
    std::vector<Slot> events;
    clap_input_events_t list {};
};

class OutputEvents
{
public:
    explicit OutputEvents (std::size_t capacity = 1024);

    struct Recorded
    {
        uint16_t type;
        clap_id id;
        double value;
    };
    std::vector<Recorded> received;

    const clap_output_events_t* get() const noexcept { return &list; }

private:
    std::size_t capacity;
    clap_output_events_t list {};
};

// Stereo output, no input: what a host gives an instrument.
class AudioBlock
{
public:
    explicit AudioBlock (uint32_t frames, uint32_t channels = 2);

    clap_process_t& process (const InputEvents& in, const OutputEvents& out);
    const std::vector<float>& channel (std::size_t index) const { return samples[index]; }
    float peak() const;
    double rms (std::size_t channel, std::size_t from, std::size_t to) const;
    std::size_t firstAudibleSample (float threshold = 1.0e-6f) const;

private:
    std::vector<std::vector<float>> samples;
    std::vector<float*> pointers;
    clap_audio_buffer_t output {};
    clap_process_t block {};
};

// Takes at most chunk bytes per call, and fails once failAfter bytes were taken.
struct MemoryOutStream
{
    explicit MemoryOutStream (std::size_t chunk = SIZE_MAX, std::size_t failAfter = SIZE_MAX);
    std::vector<uint8_t> bytes;
    std::size_t chunk;
    std::size_t failAfter;
    clap_ostream_t stream {};
};

// Gives at most chunk bytes per call; fails once errorAt bytes were given.
struct MemoryInStream
{
    explicit MemoryInStream (std::vector<uint8_t> content, std::size_t chunk = SIZE_MAX, std::size_t errorAt = SIZE_MAX);
    std::vector<uint8_t> bytes;
    std::size_t position = 0;
    std::size_t chunk;
    std::size_t errorAt;
    clap_istream_t stream {};
};

// A stream that never ends; counts what it gave.
struct EndlessInStream
{
    EndlessInStream();
    uint64_t given = 0;
    clap_istream_t stream {};
};
} // namespace nimbra::clap::testing
