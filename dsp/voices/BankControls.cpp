#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/voices/BankControls.h"

#include "dsp/simd/LaneVector.h"
#include "dsp/blocks/Noise.h"

#include <algorithm>
#include <cstdint>

namespace nimbra::dsp
{
namespace
{
using lanes::LaneBits;
using lanes::LaneInts;
using lanes::LaneVector;
constexpr int group = lanes::group;
constexpr int controlInterval = Voice::controlInterval;

// What the pass works on: the slots' voices, their envelopes and the arrays it fills.
struct Pass
{
    BankControls& out;
    const BankEnvelopes& envelopes;
    Voice* const* slots;
    int count;
};

// The unit value of a generator step in every lane, as XorShift32::unitOf.
[[gnu::always_inline]] inline LaneVector unitOf (LaneBits bits) noexcept
{
    return lanes::toFloat (bits >> 8) * XorShift32::unitScale;
}

// The voices' generators of one lane group, in registers for the chunk; spare lanes
// run a generator of their own that nobody reads.
struct GeneratorLanes
{
    LaneBits state;

    void load (const Pass& pass, int base) noexcept
    {
        alignas (32) uint32_t bits[group] {};
        for (int l = 0; l < group; ++l)
            bits[l] = base + l < pass.count ? pass.slots[base + l]->rng.state : 1u;
        __builtin_memcpy (&state, bits, sizeof state);
    }

    void store (const Pass& pass, int base) const noexcept
    {
        alignas (32) uint32_t bits[group] {};
        __builtin_memcpy (bits, &state, sizeof state);
        for (int l = 0; l < group && base + l < pass.count; ++l)
            pass.slots[base + l]->rng.state = bits[l];
    }

    // The next unit value in every lane.
    [[gnu::always_inline]] LaneVector nextUnit() noexcept
    {
        state = XorShift32::step (state);
        return unitOf (state);
    }

    // The next unit value in the lanes where `draw` is set; the others keep their state.
    template <typename Mask>
    [[gnu::always_inline]] LaneVector nextUnit (Mask draw) noexcept
    {
        const LaneBits next = XorShift32::step (state);
        state = draw ? next : state;
        return unitOf (next);
    }
};

// The voices' LFOs of one lane group, stepped as VoiceLfo::advanceControl steps one. A
// lane whose step is 0 (its voice has gone silent) stands still.
struct LfoLanes
{
    LaneVector phase {}, held {};

    [[gnu::always_inline]] LaneVector advance (int32_t wave, LaneVector step, GeneratorLanes& random) noexcept
    {
        return advanceVoiceLfo (wave, phase, held, step, [&random] (auto wrapped) noexcept
                                { return 2.0f * random.nextUnit (wrapped) - 1.0f; });
    }
};

// What one lane group carries through the chunk.
struct GroupFrame
{
    int phase;         // controls.stepPhase
    SampleSpan noise;  // samples in which the noise sounds
    LaneInts sounding; // samples before each lane's voice went silent
};

// The noise of samples first..last - 1 of the lane group at `base`, each lane drawing
// from its voice's generator. A lane whose voice has gone silent draws no more (only
// checked where `someSilent`).
template <bool someSilent>
[[gnu::always_inline]] inline void runNoise (Pass& pass, const float* level, int first, int last, int base,
                                             const GroupFrame& frame, GeneratorLanes& random) noexcept
{
    for (int i = first; i < last; ++i)
    {
        if (! frame.noise.contains (i))
        {
            lanes::store (pass.out.noise[i] + base, LaneVector {});
            continue;
        }
        LaneVector unit;
        if constexpr (someSilent)
            unit = random.nextUnit ((LaneInts {} + i) < frame.sounding);
        else
            unit = random.nextUnit();
        lanes::store (pass.out.noise[i] + base, noiseFromUnit (unit, level[i]));
    }
}

// The control steps of the lane group at `base`, as Voice::render: glide, LFO, then
// ControlStep into the pass's per-step arrays, then the step's noise, so the LFO's and
// the noise's draws come from each voice's generator in the voice's own order. Where
// `someSilent`, lanes whose voice has gone silent keep their glide and LFO where they
// stopped.
template <bool someSilent>
[[gnu::always_inline]] inline void runGroup (Pass& pass, const EngineSettings& s, const VoiceShape& shape,
                                             const ChunkControls& controls, int n, float voiceRate, int base,
                                             const GroupFrame& frame) noexcept
{
    alignas (32) float pitch[group] {}, target[group] {}, noteOffset[group] {};
    alignas (32) float held1[group] {}, held2[group] {}, heldCutoff[group] {}, heldWidth1[group] {}, heldWidth2[group] {};
    alignas (32) int32_t restarted[group] {};
    LfoLanes lfo;
    GeneratorLanes random;
    random.load (pass, base);
    alignas (32) float phase[group] {}, held[group] {};
    bool anyRestarted = false;
    for (int l = 0; l < group && base + l < pass.count; ++l)
    {
        Voice& voice = *pass.slots[base + l];
        pitch[l] = voice.pitch;
        target[l] = voice.targetPitch;
        noteOffset[l] = voice.cutoffOffset (s);
        phase[l] = voice.lfo.phase;
        held[l] = voice.lfo.held;
        held1[l] = voice.heldStep.pitch1;
        held2[l] = voice.heldStep.pitch2;
        heldCutoff[l] = voice.heldStep.cutoffNote;
        heldWidth1[l] = voice.heldStep.width1;
        heldWidth2[l] = voice.heldStep.width2;
        restarted[l] = voice.restarted ? -1 : 0;
        anyRestarted = anyRestarted || voice.restarted;
    }
    LaneVector glided = lanes::load (pitch);
    const LaneVector towards = lanes::load (target);
    const LaneVector offset = lanes::load (noteOffset);
    lfo.phase = lanes::load (phase);
    lfo.held = lanes::load (held);
    const float lfoStep = VoiceLfo::stepFor (s.lfoRateHz, voiceRate);
    const float* engineLfo = controls[ChunkControls::EngineLfo];
    const float* noiseLevel = controls[ChunkControls::NoiseLevel];
    const bool withNoise = ! frame.noise.empty();

    const auto store = [&pass, base] (int step, const ControlStep<LaneVector>& c) noexcept
    {
        lanes::store (pass.out.pitch1[step] + base, c.pitch1);
        lanes::store (pass.out.pitch2[step] + base, c.pitch2);
        lanes::store (pass.out.cutoffNote[step] + base, c.cutoffNote);
        lanes::store (pass.out.width1[step] + base, c.width1);
        lanes::store (pass.out.width2[step] + base, c.width2);
    };

    int first = 0;
    int step = 0;
    if (frame.phase != 0)
    {
        // The chunk starts inside a control step: as for a lone voice, its values carry
        // on, and a note started since takes its first ones without stepping.
        ControlStep<LaneVector> c { lanes::load (held1), lanes::load (held2), lanes::load (heldCutoff),
                                    lanes::load (heldWidth1), lanes::load (heldWidth2) };
        if (anyRestarted)
        {
            const LaneVector lfoValue = s.lfoRetrigger ? lfoShape (s.lfoWave, lfo.phase, lfo.held) : LaneVector {} + engineLfo[0];
            const auto fresh = ControlStep<LaneVector>::make (s, shape, controls, 0, glidePitch (glided, towards, shape.glideStep),
                                                              lfoValue, lanes::load (pass.envelopes.filterLevel[0] + base), offset);
            LaneInts mask;
            __builtin_memcpy (&mask, restarted, sizeof mask);
            c = { mask ? fresh.pitch1 : c.pitch1, mask ? fresh.pitch2 : c.pitch2, mask ? fresh.cutoffNote : c.cutoffNote,
                  mask ? fresh.width1 : c.width1, mask ? fresh.width2 : c.width2 };
        }
        store (step++, c);
        const int last = std::min (n, controlInterval - frame.phase);
        if (withNoise)
            runNoise<someSilent> (pass, noiseLevel, first, last, base, frame, random);
        first = last;
    }
    for (; first < n; first += controlInterval, ++step)
    {
        LaneVector stepping = LaneVector {} + lfoStep;
        if constexpr (someSilent)
        {
            const auto live = (LaneInts {} + first) < frame.sounding;
            glided = live ? glidePitch (glided, towards, shape.glideStep) : glided;
            stepping = live ? stepping : LaneVector {};
        }
        else
            glided = glidePitch (glided, towards, shape.glideStep);
        const LaneVector lfoValue = s.lfoRetrigger ? lfo.advance (s.lfoWave, stepping, random) : LaneVector {} + engineLfo[first];
        store (step, ControlStep<LaneVector>::make (s, shape, controls, first, glided, lfoValue,
                                                    lanes::load (pass.envelopes.filterLevel[step] + base), offset));
        if (withNoise)
            runNoise<someSilent> (pass, noiseLevel, first, std::min (n, first + controlInterval), base, frame, random);
    }

    random.store (pass, base);
    lanes::store (pitch, glided);
    lanes::store (phase, lfo.phase);
    lanes::store (held, lfo.held);
    for (int l = 0; l < group && base + l < pass.count; ++l)
    {
        Voice& voice = *pass.slots[base + l];
        voice.pitch = pitch[l];
        voice.lfo.phase = phase[l];
        voice.lfo.held = held[l];
    }
}
} // namespace

NIMBRA_HOT_CLONES void BankControls::process (Voice* const* slots, int slotCount, const BankEnvelopes& envelopes,
                                              const EngineSettings& s, const VoiceShape& shape,
                                              const ChunkControls& controls, int n, float voiceRate) noexcept
{
    n = std::min (n, maxChunkVoiceSamples);
    if (n <= 0)
        return;
    const SampleSpan noiseSpan = Voice::sourceSpan (controls[ChunkControls::NoiseLevel], n);
    const int stepPhase = controls.stepPhase;
    Pass pass { *this, envelopes, slots, slotCount };
    for (int base = 0; base < slotCount; base += group)
    {
        GroupFrame frame { stepPhase, noiseSpan, {} };
        bool someSilent = false;
        for (int l = 0; l < group; ++l)
        {
            const int samples = base + l < slotCount ? envelopes.sounding[base + l] : n;
            frame.sounding[l] = samples;
            someSilent = someSilent || samples < n;
        }
        if (someSilent)
            runGroup<true> (pass, s, shape, controls, n, voiceRate, base, frame);
        else
            runGroup<false> (pass, s, shape, controls, n, voiceRate, base, frame);
    }

    // The step in progress as the chunk ends, for the next chunk to carry on.
    const int last = (n - 1 + stepPhase) / Voice::controlInterval;
    for (int slot = 0; slot < slotCount; ++slot)
    {
        Voice& voice = *slots[slot];
        voice.heldStep = { pitch1[last][slot], pitch2[last][slot], cutoffNote[last][slot], width1[last][slot], width2[last][slot] };
        voice.restarted = false;
        amplitude[slot] = voice.amplitudeFor (s);
        voice.endChunk();
    }
}
} // namespace nimbra::dsp
