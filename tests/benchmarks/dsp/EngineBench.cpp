#include "dsp/SynthEngine.h"

#include <benchmark/benchmark.h>

#if defined(__SSE__)
    #include <xmmintrin.h>
#endif

#include <vector>

namespace nimbra::dsp
{
namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 256;

// The processor renders with flush-to-zero and denormals-are-zero; so does this.
struct FlushDenormals
{
#if defined(__SSE__)
    FlushDenormals() : saved (_mm_getcsr()) { _mm_setcsr (saved | 0x8040); }
    ~FlushDenormals() { _mm_setcsr (saved); }
    unsigned saved;
#endif
};

EngineSettings heaviestPatch()
{
    EngineSettings s;
    s.osc1.unison = 8;
    s.osc2.unison = 8;
    s.osc1.level = 0.8f;
    s.osc2.level = 0.8f;
    s.sub = 0.5f;
    s.noise = 0.3f;
    s.chorusMix = 0.5f;
    s.delayMix = 0.4f;
    s.reverbMix = 0.4f;
    return s;
}

// The same with the LFO on pitch, cutoff and pulse width: every voice's pitches and
// filter coefficient then move at every control step.
EngineSettings modulatedHeaviestPatch()
{
    EngineSettings s = heaviestPatch();
    s.lfoToPitchSemitones = 0.1f;
    s.lfoToCutoffSemitones = 12.0f;
    s.lfoToWidth = 0.2f;
    return s;
}

// Held notes rendered in host blocks; reports audio seconds per CPU second.
void renderHeldNotes (benchmark::State& state, const EngineSettings& settings, int noteCount, bool skipSilence = true)
{
    const FlushDenormals flush;
    auto engine = SynthEngine::create (sampleRate);
    engine->setSilenceSkippingForTests (skipSilence);
    engine->applySnapshot (settings);
    engine->reset();

    std::vector<std::array<uint8_t, 3>> messages;
    for (int k = 0; k < noteCount; ++k)
        messages.push_back ({ 0x90, static_cast<uint8_t> (40 + 3 * k), 100 });
    std::vector<MidiEvent> chord;
    for (const auto& m : messages)
        chord.push_back ({ 0, m.data(), 3 });

    std::vector<float> left (blockSize), right (blockSize);
    engine->processBlock (settings, left.data(), right.data(), blockSize, chord);
    for (int warm = 0; warm < 40; ++warm) // past the attack, effects filled
        engine->processBlock (settings, left.data(), right.data(), blockSize, std::span<const MidiEvent> {});

    for (auto _ : state)
    {
        engine->processBlock (settings, left.data(), right.data(), blockSize, std::span<const MidiEvent> {});
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }
    const double audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
    state.counters["realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

void defaultSoundOneNote (benchmark::State& state) { renderHeldNotes (state, EngineSettings {}, 1); }
void defaultSoundSixteenNotes (benchmark::State& state) { renderHeldNotes (state, EngineSettings {}, 16); }
void heaviestPatchSixteenNotes (benchmark::State& state) { renderHeldNotes (state, heaviestPatch(), 16); }
void modulatedHeaviestPatchSixteenNotes (benchmark::State& state) { renderHeldNotes (state, modulatedHeaviestPatch(), 16); }

// No voice sounding and nothing in the effect lines: the idle engine, which skips what
// can only give +0.
void effectsOnly (benchmark::State& state) { renderHeldNotes (state, heaviestPatch(), 0); }

// The same with the skipping off: smoothing, decimation and the effects worked through,
// as when they carry a tail.
void effectsWorkedThrough (benchmark::State& state) { renderHeldNotes (state, heaviestPatch(), 0, false); }

BENCHMARK (defaultSoundOneNote);
BENCHMARK (defaultSoundSixteenNotes);
BENCHMARK (heaviestPatchSixteenNotes);
BENCHMARK (modulatedHeaviestPatchSixteenNotes);
BENCHMARK (effectsOnly);
BENCHMARK (effectsWorkedThrough);
} // namespace
} // namespace nimbra::dsp
