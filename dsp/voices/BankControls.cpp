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

// The voices' LFOs of one lane group, as VoiceLfo::advanceControl: the value at the
// phase, then the phase step; a lane that wraps draws its next held level from its
// voice's generator (rare, so lane by lane). With `deferDraws` the draw is only noted
// in `wraps` (bit k: wrapped at step k), for the noise pass to make in its place.
struct LfoLanes
{
    LaneVector phase {}, held {};
    Voice* voice[group] {};
    uint32_t* wraps = nullptr;
    bool deferDraws = false;

    // A lane whose step is 0 (its voice has gone silent) stands still.
    [[gnu::always_inline]] LaneVector advance (int32_t wave, LaneVector step, int stepIndex) noexcept
    {
        const LaneVector value = lfoShape (wave, phase, held);
        phase += step;
        if (anyLane (phase >= 1.0f)) [[unlikely]]
            wrap (stepIndex);
        return value;
    }

    // Out of line and built once for both CPU versions: members, not vector arguments.
    [[gnu::noinline]] void wrap (int stepIndex) noexcept
    {
        for (int l = 0; l < group; ++l)
            if (phase[l] >= 1.0f && voice[l] != nullptr)
            {
                phase[l] -= 1.0f;
                if (deferDraws)
                    wraps[l] |= 1u << stepIndex;
                else
                    held[l] = voice[l]->rng.nextBipolar();
            }
    }
};

// The unit value of a generator step in every lane, as XorShift32::unitOf.
[[gnu::always_inline]] inline LaneVector unitOf (LaneBits bits) noexcept
{
    return lanes::toFloat (bits >> 8) * XorShift32::unitScale;
}

// What one lane group carries through the chunk.
struct GroupFrame
{
    int phase;         // controls.stepPhase
    SampleSpan noise;  // samples in which the noise sounds
    LaneInts sounding; // samples before each lane's voice went silent
};

// The noise of the lane group at `base` into `mono`, each lane drawing from its voice's
// generator in the voice's own order: where the LFO wrapped at a step (bit of `wraps`),
// its new held level first, then the step's samples. A lane whose voice has gone
// silent draws no more (only checked where `someSilent`).
template <bool someSilent>
[[gnu::always_inline]] inline void runNoise (Pass& pass, const float* level, int n, int base, const GroupFrame& frame,
                                             const uint32_t* wraps, LaneVector& held) noexcept
{
    alignas (32) uint32_t state[group] {};
    alignas (32) uint32_t wrapped[group] {};
    for (int l = 0; l < group; ++l)
    {
        const bool used = base + l < pass.count;
        state[l] = used ? pass.slots[base + l]->rng.state : 1u;
        wrapped[l] = used ? wraps[l] : 0u;
    }
    LaneBits x;
    LaneBits steps;
    __builtin_memcpy (&x, state, sizeof x);
    __builtin_memcpy (&steps, wrapped, sizeof steps);

    for (int i = 0; i < n; ++i)
    {
        const int onGrid = i + frame.phase;
        if (onGrid % controlInterval == 0)
        {
            const auto draws = ((steps >> static_cast<uint32_t> (onGrid / controlInterval)) & 1u) != 0u;
            if (anyLane (draws)) [[unlikely]]
            {
                const LaneBits next = XorShift32::step (x);
                held = draws ? 2.0f * unitOf (next) - 1.0f : held;
                x = draws ? next : x;
            }
        }
        if (! frame.noise.contains (i))
        {
            lanes::store (pass.out.noise[i] + base, LaneVector {});
            continue;
        }
        if constexpr (someSilent)
            x = (LaneInts {} + i) < frame.sounding ? XorShift32::step (x) : x;
        else
            x = XorShift32::step (x);
        lanes::store (pass.out.noise[i] + base, noiseFromUnit (unitOf (x), level[i]));
    }

    __builtin_memcpy (state, &x, sizeof x);
    for (int l = 0; l < group && base + l < pass.count; ++l)
        pass.slots[base + l]->rng.state = state[l];
}

// The control steps of the lane group at `base`, as Voice::renderSources: glide, LFO,
// then ControlStep into the pass's per-step arrays; then its noise. Where `someSilent`,
// lanes whose voice has gone silent keep their glide and LFO where they stopped.
template <bool someSilent>
[[gnu::always_inline]] inline void runGroup (Pass& pass, const EngineSettings& s, const VoiceShape& shape,
                                             const ChunkControls& controls, int n, float voiceRate, int base,
                                             const GroupFrame& frame, bool deferDraws) noexcept
{
    uint32_t wraps[group] {};
    alignas (32) float pitch[group] {}, target[group] {}, noteOffset[group] {};
    alignas (32) float held1[group] {}, held2[group] {}, heldCutoff[group] {}, heldWidth1[group] {}, heldWidth2[group] {};
    alignas (32) int32_t restarted[group] {};
    LfoLanes lfo;
    lfo.deferDraws = deferDraws;
    lfo.wraps = wraps;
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
        lfo.voice[l] = &voice;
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
        // The chunk starts inside a control step: as Voice::renderSources, its values
        // carry on, and a note started since takes its first ones without stepping.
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
        first = controlInterval - frame.phase;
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
        const LaneVector lfoValue = s.lfoRetrigger ? lfo.advance (s.lfoWave, stepping, step) : LaneVector {} + engineLfo[first];
        store (step, ControlStep<LaneVector>::make (s, shape, controls, first, glided, lfoValue,
                                                    lanes::load (pass.envelopes.filterLevel[step] + base), offset));
    }

    if (! frame.noise.empty())
        runNoise<someSilent> (pass, controls[ChunkControls::NoiseLevel], n, base, frame, wraps, lfo.held);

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

NIMBRA_HOT_CLONES bool BankControls::process (Voice* const* slots, int slotCount, const BankEnvelopes& envelopes,
                                              const EngineSettings& s, const VoiceShape& shape,
                                              const ChunkControls& controls, int n, float voiceRate) noexcept
{
    n = std::min (n, maxChunkVoiceSamples);
    const SampleSpan noiseSpan = Voice::sourceSpan (controls[ChunkControls::NoiseLevel], n);
    // A retriggered LFO and the noise draw from the same generator, step by step. The
    // noise pass makes the LFO's draws in their places, unless the sample-and-hold wave
    // needs its new level during the steps: that order stays with the voices' own pass.
    const bool shareGenerator = ! noiseSpan.empty() && s.lfoRetrigger;
    if (n <= 0 || (shareGenerator && s.lfoWave == static_cast<int32_t> (LfoWave::SampleHold)))
        return false;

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
            runGroup<true> (pass, s, shape, controls, n, voiceRate, base, frame, shareGenerator);
        else
            runGroup<false> (pass, s, shape, controls, n, voiceRate, base, frame, shareGenerator);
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
    return true;
}
} // namespace nimbra::dsp
