#include "dsp/voices/Voice.h"
#include "tests/dsp/SteadyControls.h"

#include <benchmark/benchmark.h>

namespace nimbra::dsp
{
namespace
{
// One held note rendered chunk after chunk at fs_os, the way the engine calls a voice.
// Arguments: unison of oscillator 1, unison of oscillator 2.
void renderVoice (benchmark::State& state)
{
    constexpr float voiceRate = 96000.0f;
    EngineSettings settings;
    settings.osc1.unison = static_cast<int32_t> (state.range (0));
    settings.osc2.unison = static_cast<int32_t> (state.range (1));
    settings.filterType = static_cast<int32_t> (state.range (2));
    const auto controls = testing::steadyControls (settings);

    Voice voice;
    voice.rng = XorShift32::seeded (Voice::initialSeed (0));
    voice.start (60, 0.8f, 60.0f, 1, settings);
    float left[maxChunkVoiceSamples] {}, right[maxChunkVoiceSamples] {};

    for (auto _ : state)
    {
        voice.render (settings, controls, left, right, maxChunkVoiceSamples, voiceRate);
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * maxChunkVoiceSamples);
    state.counters["ns/sample"] = benchmark::Counter (static_cast<double> (state.iterations() * maxChunkVoiceSamples),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                      benchmark::Counter::kIs1000);
}

BENCHMARK (renderVoice)
    ->ArgNames ({ "uni1", "uni2", "filter" })
    ->Args ({ 1, 1, 0 })
    ->Args ({ 5, 1, 0 })
    ->Args ({ 8, 8, 0 })
    ->Args ({ 8, 8, 1 });
} // namespace
} // namespace nimbra::dsp
