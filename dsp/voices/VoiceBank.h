#pragma once

#include "dsp/EngineConstants.h"
#include "dsp/EngineSettings.h"
#include "dsp/blocks/Filter.h"
#include "dsp/blocks/UnisonOscillator.h"
#include "dsp/voices/Voice.h"
#include "dsp/voices/VoiceFeed.h"

#include <cstdint>

namespace nimbra::dsp
{
// The work of every voice sounding in a chunk, done side by side with one voice per
// lane: envelopes, control steps and noise, then the unison oscillators, the sub, the
// filters and the output gain. Vectorised across voices, the oscillators sum their
// copies with plain vector adds and the filters' long serial chains overlap. Every lane does the same float operations in
// the same order as Voice::render, so the result matches rendering voice by voice.
//
// Per chunk: clear; add each active voice in voice order; runEnvelopes; runControls or,
// where it declines, for each slot s amplitude[s] = Voice::renderSources into feed (s);
// then render, which adds the voices into the mix in slot order.
struct VoiceBank
{
    static constexpr int laneBlock = 8; // lanes run in whole groups of this many
    // A chunk may begin inside a control step, so it touches one step more than it holds.
    static constexpr int maxSteps = maxChunkVoiceSamples / Voice::controlInterval + 1;

    // Filled by the voices' own pass: one column (slot) per voice, see VoiceFeed.
    alignas (64) float mono[maxChunkVoiceSamples][maxVoices] {}; // noise, then sub plus noise
    alignas (64) float envelope[maxChunkVoiceSamples][maxVoices] {};
    alignas (64) float filterLevel[maxSteps][maxVoices] {}; // filter envelope as each control step starts
    alignas (64) float cutoffNote[maxSteps][maxVoices] {};
    alignas (64) float width1[maxSteps][maxVoices] {};
    alignas (64) float width2[maxSteps][maxVoices] {};
    alignas (64) float pitch1[maxSteps][maxVoices] {};
    alignas (64) float pitch2[maxSteps][maxVoices] {};
    alignas (64) float amplitude[maxVoices] {};
    int sounding[maxVoices] {}; // samples before each voice's amplitude envelope came to rest

    // Working memory of render: the voices' stereo signal, left channels in columns
    // 0..15 and right channels in 16..31, and one oscillator's phases.
    alignas (64) float signal[maxChunkVoiceSamples][2 * maxVoices] {};
    // What the notes come to, for all lanes at once: filter coefficients, oscillator
    // frequencies in Hz and the sub's phase step in cycles per sample.
    alignas (64) float coefficient[maxSteps][maxVoices] {};
    alignas (64) float frequency1[maxSteps][maxVoices] {};
    alignas (64) float frequency2[maxSteps][maxVoices] {};
    alignas (64) float subIncrement[maxSteps][maxVoices] {};
    alignas (64) float phase[maxUnison][maxVoices] {};

    Voice* slots[maxVoices] {};
    int slotCount = 0;

    void clear() noexcept { slotCount = 0; }

    // Takes the next free slot for a sounding voice.
    void add (Voice& voice) noexcept
    {
        if (slotCount < maxVoices)
            slots[slotCount++] = &voice;
    }

    // Where the voice in slot s reads its envelopes and writes its chunk.
    VoiceFeed feed (int s) noexcept
    {
        return { &mono[0][s], &envelope[0][s], &filterLevel[0][s], &cutoffNote[0][s], &width1[0][s],
                 &width2[0][s], &pitch1[0][s], &pitch2[0][s], maxVoices, sounding[s] };
    }

    // Hands every slot's voice the chunk's shape and steps both its envelopes through n
    // samples, all side by side: the amplitude into `envelope`, the filter envelope's
    // level as each control step starts into `filterLevel` (stepPhase samples of the
    // first step came before the chunk), the samples each voice sounds into `sounding`.
    // Leaves each voice's envelopes where Envelope::run would.
    void runEnvelopes (const VoiceChunkShape& shape, int n, int stepPhase) noexcept;

    // The voices' own pass for every slot at once, after runEnvelopes: control steps
    // (glide, LFO, pitches, cutoff, widths) and noise side by side, each voice's output
    // gain into `amplitude`. Does nothing and returns false where a
    // retriggered sample-and-hold LFO and the noise share the voices' generators within
    // the chunk; then each slot's Voice::renderSources does it.
    bool runControls (const EngineSettings& settings, const VoiceChunkShape& shape, const ChunkControls& controls, int n,
                      float voiceRate) noexcept;

    // Renders n samples of every slot with the chunk's settings and per-sample controls
    // and adds them into the mix in slot order.
    void render (const EngineSettings& settings, const ChunkControls& controls, float* mixLeft, float* mixRight,
                 int n, float voiceRate) noexcept;
};
} // namespace nimbra::dsp
