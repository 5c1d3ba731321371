#pragma once

// One sounding note: two unison oscillators, sub, noise, a stereo filter, two envelopes,
// an LFO and the glided pitch, all in fixed storage.
//
// How the engine uses it:
//  - owns std::array<Voice, maxVoices>; at creation seeds voice k with
//    `voices[k].rng = XorShift32::seeded (Voice::initialSeed (k))`; on reset assigns a
//    fresh `Voice {}` and seeds it from the old startOrder instead;
//  - keeps one VoiceShape (unison layouts, envelope shapes, glide step), configured
//    again only when the settings change, and passes it by const& to every voice;
//  - per chunk, fills a ChunkControls for n = 2 x host samples (with the chunk's place
//    on the control-step grid, which runs on across chunks); a lone voice renders on
//    its own through `render`, two or more through the engine's VoiceBank, which runs
//    the same kernels one voice per lane;
//  - never starts or releases voices itself: NoteHandler does, through `start` and
//    `release`.
// A voice frees itself (active, gate and sustained false) at the end of the chunk in
// which its amplitude envelope reaches Idle; from that sample on nothing of it moves.

#include "dsp/voices/ChunkControls.h"
#include "dsp/voices/VoiceShape.h"
#include "dsp/EngineSettings.h"
#include "dsp/blocks/Envelope.h"
#include "dsp/blocks/Filter.h"
#include "dsp/blocks/Lfo.h"
#include "dsp/blocks/Random.h"
#include "dsp/blocks/SubOscillator.h"
#include "dsp/blocks/UnisonOscillator.h"

#include <cstdint>

namespace nimbra::dsp
{
// What one control step sets for the next four samples: both oscillators' pitches as
// MIDI notes (before unison), the filter cutoff as a MIDI note and both pulse widths.
// For one voice (float) or a GCC vector of voices.
template <typename F>
struct ControlStep
{
    F pitch1, pitch2, cutoffNote, width1, width2;

    // pitch is the glided pitch, lfo the LFO value, cutoffLevel the filter envelope
    // as the step starts and noteOffset the voice's cutoff offset.
    static ControlStep make (const EngineSettings& s, const VoiceShape& shape, const ChunkControls& controls,
                             int sample, F pitch, F lfo, F cutoffLevel, F noteOffset) noexcept
    {
        const auto at = [&controls, sample] (int index) noexcept { return controls[index][sample]; };
        const F played = pitch + at (ChunkControls::BendSemitones) + (0.5f * at (ChunkControls::ModWheel) + s.lfoToPitchSemitones) * lfo;
        const F cutoff = at (ChunkControls::CutoffNote) + noteOffset + s.filterEnvSemitones * cutoffLevel + s.lfoToCutoffSemitones * lfo;
        return { played + shape.transposition1, played + shape.transposition2, cutoff,
                 limitWidth (at (ChunkControls::Osc1Width) + s.lfoToWidth * lfo),
                 limitWidth (at (ChunkControls::Osc2Width) + s.lfoToWidth * lfo) };
    }

    // Pulse widths stay within 0.05..0.95 (as std::clamp, also for NaN).
    static F limitWidth (F w) noexcept
    {
        const F low = F {} + 0.05f;
        const F high = F {} + 0.95f;
        return w < 0.05f ? low : (0.95f < w ? high : w);
    }
};

// The samples of a chunk in which one source sounds: those whose level is above the
// threshold. Levels only move toward a target fixed for the chunk, so they form one run.
struct SampleSpan
{
    int begin = 0, end = 0;

    bool contains (int i) const noexcept { return i >= begin && i < end; }
    bool empty() const noexcept { return end <= begin; }
};

// The glide's one-pole step toward the target pitch.
template <typename F>
inline F glidePitch (F pitch, F target, float step) noexcept
{
    return pitch + (target - pitch) * step;
}

struct Voice
{
    static constexpr int controlInterval = 4; // pitch, cutoff and widths are updated every 4 samples at the voice rate
    // A chunk may begin inside a control step, so it touches one step more than it holds.
    static constexpr int maxChunkSteps = maxChunkVoiceSamples / controlInterval + 1;
    static constexpr float perVoiceGain = 0.35f; // headroom for sixteen voices
    static constexpr float sourceThreshold = 1e-5f; // a source is silent for samples at or below this level

    bool active = false;
    uint8_t note = 0;            // MIDI note number
    float velocity = 0.0f;       // 0..1
    uint64_t startOrder = 0;     // note-on counter value when last started; oldest is stolen first
    bool gate = false;           // key held, or latched by the pedal
    bool sustained = false;      // released while the pedal was down; always written with gate
    float pitch = 60.0f;         // semitones, MIDI scale; moves by glide
    float targetPitch = 60.0f;
    UnisonPhases osc1, osc2;
    SubOscillator sub;
    FilterState filterLeft, filterRight;
    EnvelopeState ampEnv, filterEnv;
    VoiceLfo lfo;
    XorShift32 rng;
    // The values of the latest control step, which a chunk starting inside that step
    // carries on with; and whether the note started since, so that such a chunk works
    // them out afresh (without stepping glide or LFO) for the new note.
    ControlStep<float> heldStep { 60.0f, 60.0f, 60.0f, 0.5f, 0.5f };
    bool restarted = true;

    // The samples of a chunk (n samples) in which a source with these levels sounds. A
    // silent source draws nothing and its phases stand still; decided sample by sample,
    // so however a block is cut into chunks the same samples sound.
    static SampleSpan sourceSpan (const float* level, int n) noexcept
    {
        const auto above = [level] (int i) noexcept { return level[i] > sourceThreshold; };
        if (n <= 0 || (! above (0) && ! above (n - 1)))
            return {};
        SampleSpan span { 0, n };
        while (! above (span.begin))
            ++span.begin;
        while (! above (span.end - 1))
            --span.end;
        return span;
    }

    // (k + 1) * golden-ratio constant, so the sixteen voices draw unrelated sequences.
    static constexpr uint32_t initialSeed (int index) noexcept
    {
        return static_cast<uint32_t> (index + 1) * 0x9E3779B9u;
    }

    // Starts or re-triggers the voice. A voice that is still sounding keeps its phases,
    // filter memories and envelope levels, so a re-trigger or steal never clicks.
    void start (uint8_t newNote, float newVelocity, float startPitch, uint64_t order, const EngineSettings& settings) noexcept;

    // As every chunk ends: a voice whose amplitude envelope has finished is free.
    void endChunk() noexcept
    {
        if (ampEnv.stage == EnvStage::Idle)
        {
            active = false;
            gate = false;
            sustained = false;
        }
    }

    // The cutoff offset of this note: key tracking around note 60 and velocity, in semitones.
    float cutoffOffset (const EngineSettings& settings) const noexcept
    {
        return settings.keyTrack * (static_cast<float> (note) - 60.0f) + settings.velocityToCutoffSemitones * velocity;
    }

    // Key up (or pedal up): both envelopes go to their release.
    void release() noexcept
    {
        gate = false;
        sustained = false;
        ampEnv.gate (false);
        filterEnv.gate (false);
    }

    // Adds n samples (n <= maxChunkVoiceSamples, at the voice rate) into the mix.
    // The settings are read once, at the start of the chunk.
    void render (const EngineSettings& settings, const ChunkControls& controls, float* mixLeft, float* mixRight,
                 int n, float voiceRate) noexcept
    {
        VoiceShape shape;
        shape.configure (settings, voiceRate);
        render (settings, shape, controls, mixLeft, mixRight, n, voiceRate);
    }

    // The same with the shape of the same settings worked out already.
    void render (const EngineSettings& settings, const VoiceShape& shape, const ChunkControls& controls,
                 float* mixLeft, float* mixRight, int n, float voiceRate) noexcept;

    // The note's fixed output gain from its velocity, for this chunk's settings.
    float amplitudeFor (const EngineSettings& settings) const noexcept
    {
        return (velocity * settings.velocityToAmp + (1.0f - settings.velocityToAmp)) * perVoiceGain;
    }

private:
    // One chunk: envelopes, control steps and noise here; the sink (Voice.cpp's
    // FilterSink, which keeps the chunk's filter and sub state in locals) takes each
    // control step's values and each sample's sources, filters them and mixes them in.
    template <typename Sink>
    void renderChunk (const EngineSettings& settings, const VoiceShape& shape, const ChunkControls& controls, int n,
                      float voiceRate, Sink& sink) noexcept;
};
} // namespace nimbra::dsp
