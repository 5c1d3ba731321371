#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/voices/BankControls.h"

#include "dsp/simd/LaneVector.h"
#include "dsp/blocks/Noise.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace nimbra::dsp
{
namespace
{
using lanes::LaneVector;
constexpr int controlInterval = Voice::controlInterval;

// The integer lanes of lane vector type V: a compare's result, and generator states.
template <typename V>
using IntsOf = decltype (V {} < V {});
using WideLaneBits = uint32_t __attribute__ ((vector_size (lanes::wideGroup * sizeof (uint32_t))));
template <typename V>
using BitsOf = std::conditional_t<lanes::widthOf<V> == lanes::wideGroup, WideLaneBits, lanes::LaneBits>;

// What the pass works on: the slots' voices, their envelopes and the arrays it fills.
struct Pass
{
    BankControls& out;
    const BankEnvelopes& envelopes;
    Voice* const* slots;
    int count;
    const float* noiseLevel; // times noiseLevelScale
};

// The unit value of a generator step in every lane, as XorShift32::unitOf.
template <typename V>
[[gnu::always_inline]] inline V unitOf (BitsOf<V> bits) noexcept
{
    return __builtin_convertvector (reinterpret_cast<IntsOf<V>> (bits >> 8), V) * XorShift32::unitScale;
}

// Each lane's top 24 bits less 2^23, as noiseFromCentred takes them.
template <typename V>
[[gnu::always_inline]] inline IntsOf<V> centredOf (BitsOf<V> bits) noexcept
{
    return reinterpret_cast<IntsOf<V>> (bits >> 8) - (1 << 23);
}

// The voices' generators of one lane group, in registers for the chunk; spare lanes
// run a generator of their own that nobody reads.
template <typename V>
struct GeneratorLanes
{
    static constexpr int width = lanes::widthOf<V>;
    BitsOf<V> state;

    void load (const Pass& pass, int base) noexcept
    {
        alignas (64) uint32_t bits[width] {};
        for (int l = 0; l < width; ++l)
            bits[l] = base + l < pass.count ? pass.slots[base + l]->rng.state : 1u;
        __builtin_memcpy (&state, bits, sizeof state);
    }

    void store (const Pass& pass, int base) const noexcept
    {
        alignas (64) uint32_t bits[width] {};
        __builtin_memcpy (bits, &state, sizeof state);
        for (int l = 0; l < width && base + l < pass.count; ++l)
            pass.slots[base + l]->rng.state = bits[l];
    }

    // The next state in every lane.
    [[gnu::always_inline]] BitsOf<V> next() noexcept
    {
        state = XorShift32::step (state);
        return state;
    }

    // The next unit value in the lanes where `draw` is set; the others keep their state.
    template <typename Mask>
    [[gnu::always_inline]] V nextUnit (Mask draw) noexcept
    {
        const BitsOf<V> next = XorShift32::step (state);
        state = draw ? next : state;
        return unitOf<V> (next);
    }
};

// The voices' LFOs of one lane group, stepped as VoiceLfo::advanceControl steps one. A
// lane whose step is 0 (its voice has gone silent) stands still.
template <typename V>
struct LfoLanes
{
    V phase {}, held {};

    [[gnu::always_inline]] V advance (int32_t wave, V step, GeneratorLanes<V>& random) noexcept
    {
        return advanceVoiceLfo (wave, phase, held, step, [&random] (auto wrapped) noexcept
                                { return 2.0f * random.nextUnit (wrapped) - 1.0f; });
    }
};

// What one lane group carries through the chunk.
template <typename V>
struct GroupFrame
{
    int phase;            // controls.stepPhase
    SampleSpan noise;     // samples in which the noise sounds
    IntsOf<V> sounding;   // samples before each lane's voice went silent
};

// The noise of samples first..last - 1 of the lane group at `base`, each lane drawing
// from its voice's generator. A lane whose voice has gone silent draws no more (only
// checked where `someSilent`).
template <typename V, bool someSilent>
[[gnu::always_inline]] inline void runNoise (Pass& pass, int first, int last, int base, const GroupFrame<V>& frame,
                                             GeneratorLanes<V>& random) noexcept
{
    for (int i = first; i < last; ++i)
    {
        if (! frame.noise.contains (i))
        {
            lanes::store (pass.out.noise[i] + base, V {});
            continue;
        }
        BitsOf<V> bits;
        if constexpr (someSilent)
        {
            bits = XorShift32::step (random.state);
            random.state = (IntsOf<V> {} + i) < frame.sounding ? bits : random.state;
        }
        else
            bits = random.next();
        lanes::store (pass.out.noise[i] + base, noiseFromCentred<V> (centredOf<V> (bits), pass.noiseLevel[i]));
    }
}

// The control steps of the lane group at `base`, as Voice::render: glide, LFO, then
// ControlStep into the pass's per-step arrays, then the step's noise, so the LFO's and
// the noise's draws come from each voice's generator in the voice's own order. Where
// `someSilent`, lanes whose voice has gone silent keep their glide and LFO where they
// stopped.
template <typename V, bool someSilent>
[[gnu::always_inline]] inline void runGroup (Pass& pass, const EngineSettings& s, const VoiceShape& shape,
                                             const ChunkControls& controls, int n, float voiceRate, int base,
                                             const GroupFrame<V>& frame) noexcept
{
    constexpr int width = lanes::widthOf<V>;
    alignas (64) float pitch[width] {}, target[width] {}, noteOffset[width] {};
    LfoLanes<V> lfo;
    GeneratorLanes<V> random;
    random.load (pass, base);
    alignas (64) float phase[width] {}, held[width] {};
    for (int l = 0; l < width && base + l < pass.count; ++l)
    {
        const Voice& voice = *pass.slots[base + l];
        pitch[l] = voice.pitch;
        target[l] = voice.targetPitch;
        noteOffset[l] = voice.cutoffOffset (s);
        phase[l] = voice.lfo.phase;
        held[l] = voice.lfo.held;
    }
    V glided = lanes::loadAs<V> (pitch);
    const V towards = lanes::loadAs<V> (target);
    const V offset = lanes::loadAs<V> (noteOffset);
    lfo.phase = lanes::loadAs<V> (phase);
    lfo.held = lanes::loadAs<V> (held);
    const float lfoStep = VoiceLfo::stepFor (s.lfoRateHz, voiceRate);
    const float* engineLfo = controls[ChunkControls::EngineLfo];
    const bool withNoise = ! frame.noise.empty();

    const auto store = [&pass, base] (int step, const ControlStep<V>& c) noexcept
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
        alignas (64) float held1[width] {}, held2[width] {}, heldCutoff[width] {}, heldWidth1[width] {}, heldWidth2[width] {};
        alignas (64) int32_t restarted[width] {};
        bool anyRestarted = false;
        for (int l = 0; l < width && base + l < pass.count; ++l)
        {
            const Voice& voice = *pass.slots[base + l];
            held1[l] = voice.heldStep.pitch1;
            held2[l] = voice.heldStep.pitch2;
            heldCutoff[l] = voice.heldStep.cutoffNote;
            heldWidth1[l] = voice.heldStep.width1;
            heldWidth2[l] = voice.heldStep.width2;
            restarted[l] = voice.restarted ? -1 : 0;
            anyRestarted = anyRestarted || voice.restarted;
        }
        ControlStep<V> c { lanes::loadAs<V> (held1), lanes::loadAs<V> (held2), lanes::loadAs<V> (heldCutoff),
                           lanes::loadAs<V> (heldWidth1), lanes::loadAs<V> (heldWidth2) };
        if (anyRestarted)
        {
            const V lfoValue = s.lfoRetrigger ? lfoShape (s.lfoWave, lfo.phase, lfo.held) : V {} + engineLfo[0];
            const auto fresh = ControlStep<V>::make (s, shape, controls, 0, glidePitch (glided, towards, shape.glideStep),
                                                     lfoValue, lanes::loadAs<V> (pass.envelopes.filterLevel[0] + base), offset);
            IntsOf<V> mask;
            __builtin_memcpy (&mask, restarted, sizeof mask);
            c = { mask ? fresh.pitch1 : c.pitch1, mask ? fresh.pitch2 : c.pitch2, mask ? fresh.cutoffNote : c.cutoffNote,
                  mask ? fresh.width1 : c.width1, mask ? fresh.width2 : c.width2 };
        }
        store (step++, c);
        const int last = std::min (n, controlInterval - frame.phase);
        if (withNoise)
            runNoise<V, someSilent> (pass, first, last, base, frame, random);
        first = last;
    }
    for (; first < n; first += controlInterval, ++step)
    {
        V stepping = V {} + lfoStep;
        if constexpr (someSilent)
        {
            const auto live = (IntsOf<V> {} + first) < frame.sounding;
            glided = live ? glidePitch (glided, towards, shape.glideStep) : glided;
            stepping = live ? stepping : V {};
        }
        else
            glided = glidePitch (glided, towards, shape.glideStep);
        const V lfoValue = s.lfoRetrigger ? lfo.advance (s.lfoWave, stepping, random) : V {} + engineLfo[first];
        store (step, ControlStep<V>::make (s, shape, controls, first, glided, lfoValue,
                                           lanes::loadAs<V> (pass.envelopes.filterLevel[step] + base), offset));
        if (withNoise)
            runNoise<V, someSilent> (pass, first, std::min (n, first + controlInterval), base, frame, random);
    }

    random.store (pass, base);
    lanes::store (pitch, glided);
    lanes::store (phase, lfo.phase);
    lanes::store (held, lfo.held);
    for (int l = 0; l < width && base + l < pass.count; ++l)
    {
        Voice& voice = *pass.slots[base + l];
        voice.pitch = pitch[l];
        voice.lfo.phase = phase[l];
        voice.lfo.held = held[l];
    }
}

// Every lane group of the pass, `width` lanes at a time in vectors of type V.
template <typename V>
[[gnu::always_inline]] inline void runGroups (Pass& pass, const EngineSettings& s, const VoiceShape& shape,
                                              const ChunkControls& controls, int n, float voiceRate,
                                              SampleSpan noiseSpan) noexcept
{
    constexpr int width = lanes::widthOf<V>;
    for (int base = 0; base < pass.count; base += width)
    {
        GroupFrame<V> frame { controls.stepPhase, noiseSpan, {} };
        bool someSilent = false;
        for (int l = 0; l < width; ++l)
        {
            const int samples = base + l < pass.count ? pass.envelopes.sounding[base + l] : n;
            frame.sounding[l] = samples;
            someSilent = someSilent || samples < n;
        }
        if (someSilent)
            runGroup<V, true> (pass, s, shape, controls, n, voiceRate, base, frame);
        else
            runGroup<V, false> (pass, s, shape, controls, n, voiceRate, base, frame);
    }
}

#if NIMBRA_HAS_WIDE_LANES
NIMBRA_WIDE_LANES [[gnu::noinline, gnu::flatten]] void runGroupsWide (Pass& pass, const EngineSettings& s,
                                                                       const VoiceShape& shape,
                                                                       const ChunkControls& controls, int n,
                                                                       float voiceRate, SampleSpan noiseSpan) noexcept
{
    runGroups<lanes::WideLaneVector> (pass, s, shape, controls, n, voiceRate, noiseSpan);
}
#endif
} // namespace

NIMBRA_HOT_CLONES void BankControls::process (Voice* const* slots, int slotCount, const BankEnvelopes& envelopes,
                                              const EngineSettings& s, const VoiceShape& shape,
                                              const ChunkControls& controls, int n, float voiceRate,
                                              [[maybe_unused]] int laneWidth) noexcept
{
    n = std::min (n, maxChunkVoiceSamples);
    if (n <= 0)
        return;
    const SampleSpan noiseSpan = Voice::sourceSpan (controls[ChunkControls::NoiseLevel], n);
    alignas (64) float noiseLevel[maxChunkVoiceSamples];
    for (int i = 0; i < n; ++i)
        noiseLevel[i] = controls[ChunkControls::NoiseLevel][i] * noiseLevelScale;
    Pass pass { *this, envelopes, slots, slotCount, noiseLevel };
#if NIMBRA_HAS_WIDE_LANES
    if (laneWidth == lanes::wideGroup)
        runGroupsWide (pass, s, shape, controls, n, voiceRate, noiseSpan);
    else
#endif
        runGroups<LaneVector> (pass, s, shape, controls, n, voiceRate, noiseSpan);

    // The step in progress as the chunk ends, for the next chunk to carry on.
    const int last = (n - 1 + controls.stepPhase) / Voice::controlInterval;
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
