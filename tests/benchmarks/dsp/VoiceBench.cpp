#include "dsp/voices/Voice.h"
#include "dsp/voices/VoiceBank.h"
#include "tests/dsp/SteadyControls.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <tuple>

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

// Held notes of one patch, started as the engine starts them, and a bank to render
// them in, chunk after chunk at the voice rate.
struct HeldChord
{
    static constexpr float voiceRate = 96000.0f;
    EngineSettings settings;
    VoiceShape shape;
    decltype (testing::steadyControls (settings)) controls;
    std::array<Voice, maxVoices> voices;
    std::unique_ptr<VoiceBank> bank = std::make_unique<VoiceBank>();
    int count;
    float left[maxChunkVoiceSamples] {}, right[maxChunkVoiceSamples] {};

    HeldChord (int noteCount, const EngineSettings& patch = {})
        : settings (patch), controls (testing::steadyControls (patch)), count (noteCount)
    {
        shape.configure (settings, voiceRate);
        for (int k = 0; k < count; ++k)
        {
            voices[static_cast<std::size_t> (k)].rng = XorShift32::seeded (Voice::initialSeed (k));
            voices[static_cast<std::size_t> (k)].start (static_cast<uint8_t> (40 + 3 * k), 0.8f, 60.0f, 1, settings);
        }
    }

    void renderInBank() noexcept
    {
        bank->clear();
        for (int k = 0; k < count; ++k)
            bank->add (voices[static_cast<std::size_t> (k)]);
        bank->render (settings, shape, controls, left, right, maxChunkVoiceSamples, voiceRate);
    }

    void renderAlone() noexcept
    {
        for (int k = 0; k < count; ++k)
            voices[static_cast<std::size_t> (k)].render (settings, shape, controls, left, right, maxChunkVoiceSamples,
                                                         voiceRate);
    }

    void keepOutput() noexcept
    {
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
        benchmark::ClobberMemory();
    }
};

// Held notes rendered chunk after chunk either each on its own (Voice::render) or side
// by side in the bank's lanes: where lanes pay off, and what a lone voice would pay in
// them. Arguments: voices, in lanes (1) or alone (0).
void renderVoices (benchmark::State& state)
{
    HeldChord chord (static_cast<int> (state.range (0)));
    const bool inLanes = state.range (1) != 0;
    for (auto _ : state)
    {
        inLanes ? chord.renderInBank() : chord.renderAlone();
        chord.keepOutput();
    }
    state.SetItemsProcessed (state.iterations() * maxChunkVoiceSamples * chord.count);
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

// Chords of 6 to 16 held notes in the bank, in groups of eight lanes (wide 0) or of
// sixteen (wide 1, where the CPU has AVX-512): where sixteen lanes start to pay.
void bankLaneWidth (benchmark::State& state)
{
    HeldChord chord (static_cast<int> (state.range (0)));
    chord.bank->wideFromVoices = state.range (1) != 0 ? 1 : maxVoices + 1;
    if (state.range (1) != 0 && chord.bank->laneWidthFor (chord.count) != 16)
    {
        state.SkipWithError ("this CPU has no sixteen-lane path");
        return;
    }
    for (auto _ : state)
    {
        chord.renderInBank();
        chord.keepOutput();
    }
    state.SetItemsProcessed (state.iterations() * maxChunkVoiceSamples * chord.count);
}

BENCHMARK (bankLaneWidth)->ArgNames ({ "voices", "wide" })->ArgsProduct ({ { 6, 8, 9, 12, 16 }, { 0, 1 } });

BENCHMARK (renderVoice)
    ->ArgNames ({ "uni1", "uni2", "filter" })
    ->Args ({ 1, 1, 0 })
    ->Args ({ 5, 1, 0 })
    ->Args ({ 8, 8, 0 })
    ->Args ({ 8, 8, 1 });

// Sixteen held notes in the bank with one copy per oscillator, the sub, noise and the LFO
// on pitch, cutoff and width: what the bank pays per chunk besides its oscillators and
// filters (envelopes, control steps, noise, notes to Hz, the sub). Argument: sixteen
// lanes at a time where the CPU has them (1) or eight (0).
void renderModulatedBank (benchmark::State& state)
{
    EngineSettings settings;
    settings.osc1.unison = settings.osc2.unison = 1;
    settings.sub = 0.5f;
    settings.noise = 0.3f;
    std::tie (settings.lfoToPitchSemitones, settings.lfoToCutoffSemitones, settings.lfoToWidth) = std::tuple { 0.1f, 12.0f, 0.2f };
    HeldChord chord (maxVoices, settings);
    chord.bank->wideLanes = state.range (0) != 0 && wideLanesAvailable();
    for (auto _ : state)
    {
        chord.renderInBank();
        chord.keepOutput();
    }
    state.SetItemsProcessed (state.iterations() * maxChunkVoiceSamples * maxVoices);
}

BENCHMARK (renderModulatedBank)->ArgName ("wide")->Arg (0)->Arg (1);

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
