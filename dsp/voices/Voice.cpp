#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/voices/Voice.h"

#include "dsp/blocks/Noise.h"
#include "dsp/simd/LaneVector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nimbra::dsp
{
namespace
{
// Remembers the last argument and result of a costly function of one float. Held notes
// ask for the same pitch, and settled envelopes for the same cutoff, step after step.
struct LastResult
{
    float argument = std::numeric_limits<float>::quiet_NaN();
    float result = 0.0f;

    template <typename Function>
    float operator() (float x, Function function) noexcept
    {
        if (! (x == argument))
        {
            argument = x;
            result = function (x);
        }
        return result;
    }
};

// The oscillators' pitches at one control step, in semitones on the MIDI scale with
// their transpositions, and 1 / voiceRate.
struct Pitch
{
    float note1, note2, inverseRate;
};

// The oscillators' part of one control step.
struct Sources
{
    SampleSpan osc1, osc2;
    const float* level1;
    const float* level2;
};

using lanes::ChannelPair;

// The two channels' filter memories side by side for a chunk.
struct PairedFilterState
{
    ChannelPair ic1, ic2, s1, s2, s3, s4;

    static PairedFilterState of (const FilterState& l, const FilterState& r) noexcept
    {
        return { ChannelPair { l.ic1, r.ic1 }, ChannelPair { l.ic2, r.ic2 }, ChannelPair { l.s1, r.s1 },
                 ChannelPair { l.s2, r.s2 },   ChannelPair { l.s3, r.s3 },   ChannelPair { l.s4, r.s4 } };
    }

    FilterState channel (int c) const noexcept { return { ic1[c], ic2[c], s1[c], s2[c], s3[c], s4[c] }; }
};

// Renders the oscillators, the sub and the filters each sample as it comes and adds it
// to the mix, so the filters' long serial chain overlaps with the work on the next
// samples. What holds for a whole control step (the filter structure, whether its
// frame must be rebuilt) is decided once per step.
struct FilterSink
{
    SubOscillator sub; // a copy for the chunk, so stores to the mix cannot alias it
    const float* subLevel;
    SampleSpan subSpan;
    PairedFilterState filter;
    int32_t type;
    const float* resonance;
    const float* driveGain;
    float* mixLeft;
    float* mixRight;
    float amplitude;

    float g = 0.0f;
    float subIncrement = 0.0f;
    UnisonPhases* oscillator1 = nullptr;
    UnisonPhases* oscillator2 = nullptr;
    UnisonReciprocals reciprocal1 {}, reciprocal2 {}; // of the step's increments
    const UnisonLayout* layout1 = nullptr;
    const UnisonLayout* layout2 = nullptr;
    SampleSpan span1 {}, span2 {};
    int32_t wave1 = 0, wave2 = 0;
    float width1 = 0.5f, width2 = 0.5f;
    const float* level1 = nullptr;
    const float* level2 = nullptr;
    FilterFrame frame {};
    float frameResonance = 0.0f;
    bool frameValid = false;

    // Both envelopes run the whole chunk up front: a stage then pays its dispatch once.
    float ampLevels[maxChunkVoiceSamples] {};
    float cutoffLevels[maxChunkVoiceSamples] {};
    float cutoffAtStart = 0.0f;

    float voiceRate = 96000.0f;
    LastResult hz1 {}, hz2 {}, coefficient {};

    [[gnu::always_inline]] void controlStep (int, float cutoffNote) noexcept
    {
        const float rate = voiceRate;
        g = coefficient (cutoffNote, [rate] (float note) noexcept { return prewarp (note, rate); });
    }

    // Returns the samples the voice sounds in this chunk.
    int runEnvelopes (EnvelopeState& amp, EnvelopeState& cutoff, const VoiceShape& shape, int n) noexcept
    {
        cutoffAtStart = cutoff.level;
        cutoff.process (shape.filter, cutoffLevels, n);
        return amp.process (shape.amp, ampLevels, n);
    }

    // The filter envelope as it stood after the sample before the step's first.
    float cutoffLevel (int, int first) const noexcept
    {
        return first == 0 ? cutoffAtStart : cutoffLevels[first - 1];
    }

    [[gnu::always_inline]] void oscillators (UnisonPhases& osc1, UnisonPhases& osc2, const VoiceShape& shape, int,
                                             const Pitch& pitch, float w1, float w2, const Sources& run,
                                             const EngineSettings& s) noexcept
    {
        const float f1 = hz1 (pitch.note1, noteToHz<float>);
        osc1.setFrequency (shape.osc1, f1, pitch.inverseRate);
        osc2.setFrequency (shape.osc2, hz2 (pitch.note2, noteToHz<float>), pitch.inverseRate);
        reciprocal1 = osc1.reciprocals();
        reciprocal2 = osc2.reciprocals();
        subIncrement = f1 * 0.5f * pitch.inverseRate;
        // Rendered sample by sample in `step`, next to the filters, so the oscillators'
        // work fills the filters' waits.
        oscillator1 = &osc1;
        oscillator2 = &osc2;
        layout1 = &shape.osc1;
        layout2 = &shape.osc2;
        span1 = run.osc1;
        span2 = run.osc2;
        wave1 = s.osc1.wave;
        wave2 = s.osc2.wave;
        width1 = w1;
        width2 = w2;
        level1 = run.level1;
        level2 = run.level2;
    }

    // One control step, samples [first, last): the oscillators add into left and right
    // (zeroed, from first), noise holds the step's noise samples.
    template <bool withNoise>
    [[gnu::always_inline]] void step (int first, int last, float* left, float* right, const float* noise) noexcept
    {
        // Resonance and drive are smoothed per sample, but usually settle: a step in
        // which none of them moves needs no per-sample check.
        bool settled = frameValid && g == frame.g;
        for (int i = first; i < last; ++i)
            settled = settled && resonance[i] == frameResonance && driveGain[i] == frame.drive;
        if (! settled)
        {
            const auto any = [this] (auto& ic1, auto& ic2, auto& s1, auto& s2, auto& s3, auto& s4, auto x) noexcept
            { return processFilter (ic1, ic2, s1, s2, s3, s4, frame, x); };
            filterRun<withNoise, true> (first, last, left, right, noise, any);
        }
        else if (frame.type == FilterType::Ladder24)
        {
            const auto ladder = [this] (auto&, auto&, auto& s1, auto& s2, auto& s3, auto& s4, auto x) noexcept
            { return ladderStep (s1, s2, s3, s4, frame.ladder, x) * frame.trim; };
            filterRun<withNoise, false> (first, last, left, right, noise, ladder);
        }
        else
        {
            const auto stateVariable = [this] (auto& ic1, auto& ic2, auto&, auto&, auto&, auto&, auto x) noexcept
            { return stateVariableStep (ic1, ic2, frame.stateVariable, frame.type, x); };
            filterRun<withNoise, false> (first, last, left, right, noise, stateVariable);
        }
    }

    // The step's samples; checkFrame: whether resonance or drive may move within it.
    template <bool withNoise, bool checkFrame, typename Filter>
    [[gnu::always_inline]] void filterRun (int first, int last, float* left, float* right, const float* noise,
                                           Filter filterStep) noexcept
    {
        PairedFilterState& f = filter;
        for (int i = first; i < last; ++i)
        {
            float* l = left + (i - first);
            float* r = right + (i - first);
            if (span1.contains (i))
                oscillator1->process (*layout1, wave1, width1, reciprocal1, level1 + i, l, r, 1);
            if (span2.contains (i))
                oscillator2->process (*layout2, wave2, width2, reciprocal2, level2 + i, l, r, 1);

            // The sub's phase runs on also while it is silent.
            float mono = 0.0f;
            if (subSpan.contains (i))
                mono = sub.render (subLevel[i], subIncrement);
            else
                sub.advance (subIncrement);
            if constexpr (withNoise)
                mono += noise[i - first];

            // Rebuild the divisions and the square root only when something moved.
            if constexpr (checkFrame)
                if (! frameValid || g != frame.g || resonance[i] != frameResonance || driveGain[i] != frame.drive)
                {
                    frame = FilterFrame::make (type, g, resonance[i], driveGain[i]);
                    frameResonance = resonance[i];
                    frameValid = true;
                }
            const ChannelPair y = filterStep (f.ic1, f.ic2, f.s1, f.s2, f.s3, f.s4,
                                              ChannelPair { *l + mono, *r + mono });
            const float envelope = ampLevels[i];
            mixLeft[i] += y[0] * amplitude * envelope;
            mixRight[i] += y[1] * amplitude * envelope;
        }
    }
};
} // namespace

void Voice::start (uint8_t newNote, float newVelocity, float startPitch, uint64_t order, const EngineSettings& settings) noexcept
{
    note = newNote;
    velocity = newVelocity;
    startOrder = order;
    gate = true;
    sustained = false;
    targetPitch = static_cast<float> (newNote);
    pitch = startPitch;
    restarted = true;

    if (! active)
    {
        // Oscillator 1 draws its phases before oscillator 2.
        osc1.reset (settings.osc1.unison > 1, rng);
        osc2.reset (settings.osc2.unison > 1, rng);
        // Both envelopes start from silence; the gate below puts them in their attack.
        ampEnv.reset();
        filterEnv.reset();
        sub.phase = 0.0f;
        filterLeft = {};
        filterRight = {};
    }

    if (settings.lfoRetrigger)
        lfo.restart (rng);

    ampEnv.gate (true);
    filterEnv.gate (true);
    active = true;
}

template <typename Sink>
[[gnu::always_inline]] inline void Voice::renderChunk (const EngineSettings& s, const VoiceShape& shape,
                                                       const ChunkControls& controls, int n, float voiceRate,
                                                       Sink& sink) noexcept
{
    // Per chunk.
    const float inverseRate = 1.0f / voiceRate;
    const float glideStep = shape.glideStep;

    const float* level1 = controls[ChunkControls::Osc1Level];
    const float* level2 = controls[ChunkControls::Osc2Level];
    const float* noiseLevel = controls[ChunkControls::NoiseLevel];
    const float* engineLfo = controls[ChunkControls::EngineLfo];

    const Sources sources { sourceSpan (level1, n), sourceSpan (level2, n), level1, level2 };
    const SampleSpan noise = sourceSpan (noiseLevel, n);

    const float noteOffset = cutoffOffset (s);

    // Per-sample state lives in locals for the chunk: the sink's float stores could
    // otherwise alias the members and force a reload after every write.
    EnvelopeState amp = ampEnv;
    EnvelopeState cutoffEnvelope = filterEnv;
    XorShift32 random = rng;

    // Once the amplitude envelope has come to rest the voice is silent; nothing after
    // that sample moves its generator, LFO or glide, so where it ends does not depend
    // on where the chunk ends.
    const int sounding = sink.runEnvelopes (amp, cutoffEnvelope, shape, n);

    const int phase = controls.stepPhase;
    for (int first = 0, step = 0; first < sounding; ++step)
    {
        // A chunk that starts inside a control step carries on with its values; a note
        // started since then takes its first values now, without stepping glide or LFO.
        const bool carriedOn = step == 0 && phase != 0;
        ControlStep<float> c = heldStep;
        if (! carriedOn)
        {
            pitch = glidePitch (pitch, targetPitch, glideStep);
            const float lfoValue = s.lfoRetrigger ? lfo.advanceControl (s.lfoWave, s.lfoRateHz, voiceRate, random)
                                                  : engineLfo[first];
            c = ControlStep<float>::make (s, shape, controls, first, pitch, lfoValue, sink.cutoffLevel (step, first), noteOffset);
        }
        else if (restarted)
        {
            const float lfoValue = s.lfoRetrigger ? lfoShape (s.lfoWave, lfo.phase, lfo.held) : engineLfo[0];
            c = ControlStep<float>::make (s, shape, controls, 0, glidePitch (pitch, targetPitch, glideStep), lfoValue,
                                          sink.cutoffLevel (0, 0), noteOffset);
        }
        heldStep = c;
        sink.controlStep (step, c.cutoffNote);
        sink.oscillators (osc1, osc2, shape, step, Pitch { c.pitch1, c.pitch2, inverseRate }, c.width1, c.width2, sources, s);

        // These values hold for the rest of the step: four samples, fewer at the chunk's ends.
        const int last = std::min (sounding, first + (carriedOn ? controlInterval - phase : controlInterval));
        float left[controlInterval] {};
        float right[controlInterval] {};
        if (noise.empty())
            sink.template step<false> (first, last, left, right, nullptr);
        else
        {
            float noiseSamples[controlInterval];
            for (int i = first; i < last; ++i)
                noiseSamples[i - first] = noise.contains (i) ? noiseSample (random, noiseLevel[i]) : 0.0f;
            sink.template step<true> (first, last, left, right, noiseSamples);
        }
        first = last;
    }
    restarted = false;
    ampEnv = amp;
    filterEnv = cutoffEnvelope;
    rng = random;
    endChunk();
}

NIMBRA_HOT_CLONES void Voice::render (const EngineSettings& s, const VoiceShape& shape, const ChunkControls& controls,
                                      float* mixLeft, float* mixRight, int n, float voiceRate) noexcept
{
    n = std::min (n, maxChunkVoiceSamples);
    if (n <= 0)
        return;
    const float* subLevel = controls[ChunkControls::SubLevel];
    FilterSink sink { sub,
                      subLevel,
                      sourceSpan (subLevel, n),
                      PairedFilterState::of (filterLeft, filterRight),
                      s.filterType,
                      controls[ChunkControls::Resonance],
                      controls[ChunkControls::DriveGain],
                      mixLeft,
                      mixRight,
                      amplitudeFor (s) };
    sink.voiceRate = voiceRate;
    renderChunk (s, shape, controls, n, voiceRate, sink);
    sub = sink.sub;
    filterLeft = sink.filter.channel (0);
    filterRight = sink.filter.channel (1);
}
} // namespace nimbra::dsp
