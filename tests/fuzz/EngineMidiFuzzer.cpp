// The engine fed arbitrary MIDI: any bytes, any length, any sample position, any
// block size, in poly and mono mode. Output must stay finite and within the
// clipper's ±1, and all-notes-off must leave no key held.

#include "dsp/SynthEngine.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using nimbra::dsp::EngineSettings;
using nimbra::dsp::MidiEvent;
using nimbra::dsp::SynthEngine;

constexpr int maxBlock = 4096;
constexpr int maxEventsPerBlock = 64;
constexpr int maxBlocks = 24;

[[noreturn]] void fail (const char* what, int block, int sample, float value)
{
    std::fprintf (stderr, "engine fuzz: %s in block %d at sample %d (value %g)\n", what, block, sample, value);
    std::abort();
}

// A handful of patch shapes that change how notes are handled and how hot the
// voices run; every value is inside its parameter's range.
EngineSettings patchFrom (FuzzedDataProvider& input)
{
    EngineSettings s;
    s.voiceMode = input.ConsumeBool() ? 1 : 0;
    s.glideSeconds = input.PickValueInArray ({ 0.0f, 0.0005f, 0.05f, 2.0f });
    s.filterType = input.ConsumeIntegralInRange (0, 3);
    s.resonance = input.PickValueInArray ({ 0.0f, 0.25f, 1.0f });
    s.driveDb = input.PickValueInArray ({ 0.0f, 24.0f });
    s.osc1.unison = input.ConsumeIntegralInRange (1, 8);
    s.osc2.unison = input.ConsumeIntegralInRange (1, 8);
    s.noise = input.PickValueInArray ({ 0.0f, 1.0f });
    s.lfoRetrigger = input.ConsumeBool();
    s.lfoToPitchSemitones = input.PickValueInArray ({ 0.0f, 12.0f });
    s.bendRangeSemitones = input.PickValueInArray ({ 0.0f, 2.0f, 24.0f });
    s.ampReleaseSeconds = input.PickValueInArray ({ 0.002f, 0.35f, 20.0f });
    s.masterDb = input.PickValueInArray ({ -36.0f, 0.0f, 12.0f });
    s.delayFeedback = input.PickValueInArray ({ 0.0f, 0.95f });
    return s;
}

void checkOutput (const std::vector<float>& left, const std::vector<float>& right, int n, int block)
{
    for (int i = 0; i < n; ++i)
        for (const float v : { left[static_cast<size_t> (i)], right[static_cast<size_t> (i)] })
            if (! std::isfinite (v) || std::abs (v) > 1.0f)
                fail ("output not finite or beyond 1", block, i, v);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedDataProvider input (data, size);
    const double rate = input.PickValueInArray ({ 44100.0, 48000.0, 8000.0, 192000.0 });
    const auto settings = patchFrom (input);

    auto engine = SynthEngine::create (rate);
    if (engine == nullptr)
        std::abort();
    engine->applySnapshot (settings);

    std::vector<float> left (maxBlock), right (maxBlock);
    for (int block = 0; block < maxBlocks && input.remaining_bytes() > 0; ++block)
    {
        const int n = input.ConsumeIntegralInRange (0, maxBlock);
        const int count = input.ConsumeIntegralInRange (0, maxEventsPerBlock);

        // Each message gets a buffer of exactly its own size, so reading past the
        // end of a short message is caught.
        std::vector<std::vector<uint8_t>> messages;
        std::vector<MidiEvent> events;
        messages.reserve (static_cast<size_t> (count));
        for (int e = 0; e < count && input.remaining_bytes() > 0; ++e)
        {
            const auto position = input.ConsumeIntegralInRange<int32_t> (-2, n + 2);
            messages.push_back (input.ConsumeBytes<uint8_t> (input.ConsumeIntegralInRange (0, 4)));
            auto& bytes = messages.back();
            events.push_back ({ position, bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t> (bytes.size()) });
        }

        engine->processBlock (settings, left.data(), right.data(), n, events);
        checkOutput (left, right, n, block);
    }

    // All notes off: nothing stays held, whatever came before.
    const std::array<uint8_t, 3> allNotesOff { 0xB0, 123, 0 };
    const std::array<MidiEvent, 1> off { MidiEvent { 0, allNotesOff.data(), 3 } };
    engine->processBlock (settings, left.data(), right.data(), 64, off);
    checkOutput (left, right, 64, maxBlocks);
    for (const auto& voice : engine->probe().voices)
        if (voice.gate || voice.sustained)
            fail ("voice still held after all notes off", maxBlocks, 0, static_cast<float> (voice.note));
    return 0;
}
