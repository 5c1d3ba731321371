#pragma once

#include "dsp/EngineConstants.h"
#include "dsp/EngineSettings.h"
#include "dsp/voices/BankControls.h"
#include "dsp/voices/BankEnvelopes.h"
#include "dsp/voices/ChunkControls.h"
#include "dsp/voices/Voice.h"
#include "dsp/voices/VoiceShape.h"
#include "dsp/simd/WideLanes.h"

namespace nimbra::dsp
{
// The voices sounding in a chunk, rendered side by side with one voice per lane: their
// envelopes (BankEnvelopes), their control steps and noise (BankControls), then here
// the unison oscillators,
// the sub, the filters and the output gain of all of them at once. Vectorised across
// voices, the oscillators sum their copies with plain vector adds and the filters' long
// serial chains overlap. Every lane runs the same kernels, in the same order, as
// Voice::render, so the result matches rendering voice by voice.
//
// Per chunk: clear; add each active voice in voice order; render, which adds the
// voices into the mix in slot order.
struct VoiceBank
{
    Voice* slots[maxVoices] {};
    int slotCount = 0;

    BankEnvelopes envelopes;
    BankControls steps;

    // Working memory of render: the sub plus noise of each voice, its stereo signal
    // (left channels in columns 0..15, right in 16..31) and the oscillators' phases;
    // what the notes come to for all lanes at once: filter coefficients, oscillator
    // frequencies in Hz and the sub's phase step in cycles per sample.
    alignas (64) float mono[maxChunkVoiceSamples][maxVoices] {};
    alignas (64) float signal[maxChunkVoiceSamples][2 * maxVoices] {};
    alignas (64) float coefficient[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float frequency1[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float frequency2[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float subIncrement[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float phase1[maxUnison][maxVoices] {};
    alignas (64) float phase2[maxUnison][maxVoices] {};

    // Whether chords of more than one lane group's voices run their oscillators sixteen
    // lanes at a time: where the CPU has AVX-512 (same bits, fewer instructions). Tests
    // turn it off to hold the two paths against each other.
    bool wideLanes = wideLanesAvailable();

    // The lanes per group the oscillators of `voices` voices run in: 16 with wideLanes
    // once a chord needs more than one group of eight (one group of sixteen runs 9 to 16
    // voices about 1.5 times as fast as two of eight), else 8.
    static constexpr int defaultWideFromVoices = 9;
    int wideFromVoices = defaultWideFromVoices; // benchmarks move it to find where sixteen lanes pay
    int laneWidthFor (int voices) const noexcept;

    void clear() noexcept { slotCount = 0; }

    // Takes the next free slot for a sounding voice.
    void add (Voice& voice) noexcept
    {
        if (slotCount < maxVoices)
            slots[slotCount++] = &voice;
    }

    // Renders n samples (at the voice rate) of every slot with the settings, their
    // shape and the chunk's per-sample controls, and adds them into the mix in slot order.
    void render (const EngineSettings& settings, const VoiceShape& shape, const ChunkControls& controls, float* mixLeft,
                 float* mixRight, int n, float voiceRate) noexcept;

private:
    // The oscillators, sub and filters of every slot, once the envelopes and the control
    // steps are in.
    void renderSignal (const EngineSettings& settings, const VoiceShape& shape, const ChunkControls& controls,
                       float* mixLeft, float* mixRight, int n, float voiceRate) noexcept;
};
} // namespace nimbra::dsp
