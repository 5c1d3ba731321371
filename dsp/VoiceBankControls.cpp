#include "dsp/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/VoiceBank.h"

#include "dsp/LaneVector.h"
#include "dsp/Noise.h"

#include <algorithm>
#include <cstdint>

namespace nimbra::dsp
{
namespace
{
using lanes::LaneVector;
constexpr int group = lanes::group;
constexpr int controlInterval = Voice::controlInterval;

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

    [[gnu::always_inline]] LaneVector advance (int32_t wave, float step, int stepIndex) noexcept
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

using LaneBits = uint32_t __attribute__ ((vector_size (group * sizeof (uint32_t))));
using LaneInts = int32_t __attribute__ ((vector_size (group * sizeof (int32_t))));

// The unit value of a generator step in every lane, as XorShift32::unitOf.
[[gnu::always_inline]] inline LaneVector unitOf (LaneBits bits) noexcept
{
    // Below 2^24 after the shift, so the signed conversion is exact.
    return __builtin_convertvector (reinterpret_cast<LaneInts> (bits >> 8), LaneVector) * XorShift32::unitScale;
}

// The noise of the lane group at `base` into `mono`, each lane drawing from its voice's
// generator in the voice's own order: where the LFO wrapped at a step (bit of `wraps`),
// its new held level first, then the step's samples.
[[gnu::always_inline]] inline void runNoise (VoiceBank& bank, const float* level, int n, int base, const uint32_t* wraps,
                                             LaneVector& held) noexcept
{
    alignas (32) uint32_t state[group] {};
    alignas (32) uint32_t wrapped[group] {};
    for (int l = 0; l < group; ++l)
    {
        const bool used = base + l < bank.slotCount;
        state[l] = used ? bank.slots[base + l]->rng.state : 1u;
        wrapped[l] = used ? wraps[l] : 0u;
    }
    LaneBits x;
    LaneBits steps;
    __builtin_memcpy (&x, state, sizeof x);
    __builtin_memcpy (&steps, wrapped, sizeof steps);

    for (int i = 0; i < n; ++i)
    {
        if (i % controlInterval == 0)
        {
            const auto draws = ((steps >> static_cast<uint32_t> (i / controlInterval)) & 1u) != 0u;
            if (anyLane (draws)) [[unlikely]]
            {
                const LaneBits next = XorShift32::step (x);
                held = draws ? 2.0f * unitOf (next) - 1.0f : held;
                x = draws ? next : x;
            }
        }
        x = XorShift32::step (x);
        lanes::store (bank.mono[i] + base, noiseFromUnit (unitOf (x), level[i]));
    }

    __builtin_memcpy (state, &x, sizeof x);
    for (int l = 0; l < group && base + l < bank.slotCount; ++l)
        bank.slots[base + l]->rng.state = state[l];
}

// The control steps of the lane group at `base`, as Voice::renderSources: glide, LFO,
// then ControlStep into the bank's per-step arrays; then its noise.
[[gnu::always_inline]] inline void runGroup (VoiceBank& bank, const EngineSettings& s, const VoiceChunkShape& shape,
                                             const ChunkControls& controls, int n, float voiceRate, int base,
                                             bool withNoise, bool deferDraws) noexcept
{
    uint32_t wraps[group] {};
    alignas (32) float pitch[group] {}, target[group] {}, noteOffset[group] {};
    LfoLanes lfo;
    lfo.deferDraws = deferDraws;
    lfo.wraps = wraps;
    alignas (32) float phase[group] {}, held[group] {};
    for (int l = 0; l < group && base + l < bank.slotCount; ++l)
    {
        Voice& voice = *bank.slots[base + l];
        pitch[l] = voice.pitch;
        target[l] = voice.targetPitch;
        noteOffset[l] = voice.cutoffOffset (s);
        phase[l] = voice.lfo.phase;
        held[l] = voice.lfo.held;
        lfo.voice[l] = &voice;
    }
    LaneVector glided = lanes::load (pitch);
    const LaneVector towards = lanes::load (target);
    const LaneVector offset = lanes::load (noteOffset);
    lfo.phase = lanes::load (phase);
    lfo.held = lanes::load (held);
    const float lfoStep = VoiceLfo::stepFor (s.lfoRate, voiceRate);
    const float* engineLfo = controls[ChunkControls::EngineLfo];

    for (int block = 0, step = 0; block < n; block += controlInterval, ++step)
    {
        glided = glidePitch (glided, towards, shape.glideStep);
        const LaneVector lfoValue = s.lfoRetrigger ? lfo.advance (s.lfoWave, lfoStep, step) : LaneVector {} + engineLfo[block];
        const auto c = ControlStep<LaneVector>::make (s, shape, controls, block, glided, lfoValue,
                                                      lanes::load (bank.filterLevel[step] + base), offset);
        lanes::store (bank.pitch1[step] + base, c.pitch1);
        lanes::store (bank.pitch2[step] + base, c.pitch2);
        lanes::store (bank.cutoffNote[step] + base, c.cutoffNote);
        lanes::store (bank.width1[step] + base, c.width1);
        lanes::store (bank.width2[step] + base, c.width2);
    }

    if (withNoise)
        runNoise (bank, controls[ChunkControls::NoiseLevel], n, base, wraps, lfo.held);

    lanes::store (pitch, glided);
    lanes::store (phase, lfo.phase);
    lanes::store (held, lfo.held);
    for (int l = 0; l < group && base + l < bank.slotCount; ++l)
    {
        Voice& voice = *bank.slots[base + l];
        voice.pitch = pitch[l];
        voice.lfo.phase = phase[l];
        voice.lfo.held = held[l];
    }
}
} // namespace

NIMBRA_HOT_CLONES bool VoiceBank::runControls (const EngineSettings& s, const VoiceChunkShape& shape,
                                               const ChunkControls& controls, int n, float voiceRate) noexcept
{
    n = std::min (n, maxChunkVoiceSamples);
    const float* noiseLevel = controls[ChunkControls::NoiseLevel];
    const bool withNoise = n > 0 && Voice::sourceRuns (noiseLevel, n);
    // A retriggered LFO and the noise draw from the same generator, step by step. The
    // noise pass makes the LFO's draws in their places, unless the sample-and-hold wave
    // needs its new level during the steps: that order stays with the voices' own pass.
    const bool shareGenerator = withNoise && s.lfoRetrigger;
    if (n <= 0 || (shareGenerator && s.lfoWave == static_cast<int32_t> (LfoWave::SampleHold)))
        return false;

    for (int base = 0; base < slotCount; base += group)
        runGroup (*this, s, shape, controls, n, voiceRate, base, withNoise, shareGenerator);

    for (int slot = 0; slot < slotCount; ++slot)
    {
        Voice& voice = *slots[slot];
        amplitude[slot] = voice.amplitudeFor (s);
        voice.endChunk();
    }
    return true;
}
} // namespace nimbra::dsp
