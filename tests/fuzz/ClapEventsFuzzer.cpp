// CLAP input event lists as a careless or hostile host may send them: any event
// type and space, sizes that do not match the type, times out of order or past
// the block, parameter values that are NaN, infinite or absurd, unknown
// parameter ids, raw MIDI garbage; through process and through params flush.
// Nothing may be read past an event's stated size, and parameters and output
// must stay finite and in range.

#include "tests/fuzz/FuzzClapInstance.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
using nimbra::fuzz::FuzzClapInstance;

constexpr int maxBlocks = 6;
constexpr int maxEvents = 40;

// Each event in a buffer of exactly the size its header states (never less than
// a header), so a read past that size is caught.
struct EventList
{
    std::vector<std::unique_ptr<uint8_t[]>> storage;
    std::vector<const clap_event_header_t*> events;
    clap_input_events_t list { this, &EventList::count, &EventList::at };

    static uint32_t count (const clap_input_events_t* l) { return static_cast<uint32_t> (self (l).events.size()); }
    static const clap_event_header_t* at (const clap_input_events_t* l, uint32_t index)
    {
        const auto& events = self (l).events;
        return index < events.size() ? events[index] : nullptr;
    }
    static const EventList& self (const clap_input_events_t* l) { return *static_cast<const EventList*> (l->ctx); }

    void add (const std::vector<uint8_t>& bytes)
    {
        auto buffer = std::make_unique<uint8_t[]> (bytes.size());
        std::memcpy (buffer.get(), bytes.data(), bytes.size());
        events.push_back (reinterpret_cast<const clap_event_header_t*> (buffer.get()));
        storage.push_back (std::move (buffer));
    }
};

uint32_t properSize (uint16_t type)
{
    switch (type)
    {
        case CLAP_EVENT_NOTE_ON: case CLAP_EVENT_NOTE_OFF: case CLAP_EVENT_NOTE_CHOKE: case CLAP_EVENT_NOTE_END:
            return sizeof (clap_event_note_t);
        case CLAP_EVENT_PARAM_VALUE: case CLAP_EVENT_PARAM_MOD: return sizeof (clap_event_param_value_t);
        case CLAP_EVENT_PARAM_GESTURE_BEGIN: case CLAP_EVENT_PARAM_GESTURE_END: return sizeof (clap_event_param_gesture_t);
        case CLAP_EVENT_MIDI: return sizeof (clap_event_midi_t);
        default: return 32;
    }
}

double hostileNumber (FuzzedDataProvider& input)
{
    constexpr double choices[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(), 1.0e300, -1.0e300, 1.0e39,
                                   std::numeric_limits<double>::denorm_min(), -0.0, 0.5, 1.0 };
    if (input.ConsumeBool())
        return input.PickValueInArray (choices);
    double raw;
    const auto bytes = input.ConsumeBytes<uint8_t> (sizeof raw);
    std::memset (&raw, 0, sizeof raw);
    if (! bytes.empty())
        std::memcpy (&raw, bytes.data(), bytes.size());
    return raw;
}

std::vector<uint8_t> makeEvent (FuzzedDataProvider& input, const FuzzClapInstance& instance, uint32_t frames)
{
    clap_event_header_t header {};
    header.type = input.ConsumeBool() ? input.ConsumeIntegralInRange<uint16_t> (0, 12) : input.ConsumeIntegral<uint16_t>();
    header.space_id = input.ConsumeProbability<float>() < 0.9f ? CLAP_CORE_EVENT_SPACE_ID : input.ConsumeIntegral<uint16_t>();
    header.time = input.ConsumeBool() ? input.ConsumeIntegralInRange<uint32_t> (0, frames) : input.ConsumeIntegral<uint32_t>();
    header.flags = input.ConsumeIntegral<uint32_t>();
    header.size = input.ConsumeProbability<float>() < 0.8f ? properSize (header.type) : input.ConsumeIntegralInRange<uint32_t> (0, 64);

    std::vector<uint8_t> bytes (std::max<size_t> (header.size, sizeof header));
    const auto filler = input.ConsumeBytes<uint8_t> (bytes.size());
    std::copy (filler.begin(), filler.end(), bytes.begin());

    // Plausible payloads where the size allows them, so the handling behind the
    // size checks is reached too.
    if (header.type == CLAP_EVENT_PARAM_VALUE && bytes.size() >= sizeof (clap_event_param_value_t))
    {
        clap_event_param_value_t value;
        std::memcpy (&value, bytes.data(), sizeof value);
        if (input.ConsumeBool() && ! instance.infos.empty())
            value.param_id = instance.infos[input.ConsumeIntegralInRange<size_t> (0, instance.infos.size() - 1)].id;
        value.value = hostileNumber (input);
        std::memcpy (bytes.data(), &value, sizeof value);
    }
    else if (header.type <= CLAP_EVENT_NOTE_END && bytes.size() >= sizeof (clap_event_note_t))
    {
        clap_event_note_t note;
        std::memcpy (&note, bytes.data(), sizeof note);
        note.velocity = hostileNumber (input);
        std::memcpy (bytes.data(), &note, sizeof note);
    }
    std::memcpy (bytes.data(), &header, sizeof header);
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& instance = nimbra::fuzz::sharedClapInstance();
    instance.restart();
    const auto* params = instance.plugin.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    FuzzedDataProvider input (data, size);
    for (int b = 0; b < maxBlocks && input.remaining_bytes() > 0; ++b)
    {
        const auto frames = input.ConsumeIntegralInRange<uint32_t> (1, FuzzClapInstance::maxFrames);
        const bool viaFlush = input.ConsumeProbability<float>() < 0.2f;
        EventList events;
        const int count = input.ConsumeIntegralInRange (0, maxEvents);
        for (int e = 0; e < count && input.remaining_bytes() > 0; ++e)
            events.add (makeEvent (input, instance, frames));

        nimbra::clap::testing::OutputEvents out;
        nimbra::clap::testing::AudioBlock block (frames);
        if (viaFlush)
        {
            params->flush (instance.plugin.get(), &events.list, out.get());
        }
        else
        {
            nimbra::clap::testing::InputEvents none;
            auto& process = block.process (none, out);
            process.in_events = &events.list;
            instance.plugin->process (instance.plugin.get(), &process);
            FuzzClapInstance::checkOutput (block);
        }
        instance.checkParameters();
    }

    nimbra::clap::testing::AudioBlock block (256);
    instance.checkRender (block);
    return 0;
}
