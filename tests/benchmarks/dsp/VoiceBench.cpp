#include "dsp/voices/Voice.h"
#include "dsp/voices/VoiceBank.h"
#include "tests/dsp/SteadyControls.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace nimbra::dsp
{
namespace
{
// One held note rendered chunk after chunk at the voice rate, the way the engine calls a voice.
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

// Held notes rendered chunk after chunk either each on its own (Voice::render) or side
// by side in the bank's lanes: where lanes pay off, and what a lone voice would pay in
// them. Arguments: voices, in lanes (1) or alone (0).
void renderVoices (benchmark::State& state)
{
    constexpr float voiceRate = 96000.0f;
    const auto count = static_cast<int> (state.range (0));
    const bool inLanes = state.range (1) != 0;
    EngineSettings settings;
    VoiceShape shape;
    shape.configure (settings, voiceRate);
    const auto controls = testing::steadyControls (settings);

    std::array<Voice, maxVoices> voices;
    for (int k = 0; k < count; ++k)
    {
        voices[static_cast<std::size_t> (k)].rng = XorShift32::seeded (Voice::initialSeed (k));
        voices[static_cast<std::size_t> (k)].start (static_cast<uint8_t> (40 + 3 * k), 0.8f, 60.0f, 1, settings);
    }
    const auto bank = std::make_unique<VoiceBank>();
    float left[maxChunkVoiceSamples] {}, right[maxChunkVoiceSamples] {};

    for (auto _ : state)
    {
        if (inLanes)
        {
            bank->clear();
            for (int k = 0; k < count; ++k)
                bank->add (voices[static_cast<std::size_t> (k)]);
            bank->render (settings, shape, controls, left, right, maxChunkVoiceSamples, voiceRate);
        }
        else
            for (int k = 0; k < count; ++k)
                voices[static_cast<std::size_t> (k)].render (settings, shape, controls, left, right, maxChunkVoiceSamples,
                                                             voiceRate);
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * maxChunkVoiceSamples * count);
}

BENCHMARK (renderVoices)
    ->ArgNames ({ "voices", "lanes" })
    ->Args ({ 1, 0 })
    ->Args ({ 1, 1 })
    ->Args ({ 2, 0 })
    ->Args ({ 2, 1 })
    ->Args ({ 4, 0 })
    ->Args ({ 4, 1 })
    ->Args ({ 16, 0 })
    ->Args ({ 16, 1 });

BENCHMARK (renderVoice)
    ->ArgNames ({ "uni1", "uni2", "filter" })
    ->Args ({ 1, 1, 0 })
    ->Args ({ 5, 1, 0 })
    ->Args ({ 8, 8, 0 })
    ->Args ({ 8, 8, 1 });

// The 24 dB ladder alone on a steady, resonant frame, both channels of a lone voice side
// by side as the voice runs them: one sample's serial chain from the states back to
// themselves sets its speed. 64 samples (one chunk) per iteration.
void ladderChain (benchmark::State& state)
{
    using ChannelPair = float __attribute__ ((vector_size (4 * sizeof (float))));
    const auto coefficients = LadderCoefficients<float>::make (prewarp (90.0f, 96000.0f), 4.0f * 0.7f, 1.5f);
    ChannelPair s1 {}, s2 {}, s3 {}, s4 {};
    const ChannelPair input { 0.3f, -0.2f };
    for (auto _ : state)
        for (int i = 0; i < maxChunkVoiceSamples; ++i)
        {
            ChannelPair y = ladderStep (s1, s2, s3, s4, coefficients, input);
            benchmark::DoNotOptimize (y);
        }
    state.SetItemsProcessed (state.iterations() * maxChunkVoiceSamples);
}

BENCHMARK (ladderChain);
} // namespace
} // namespace nimbra::dsp
