#pragma once

#include "dsp/EngineConstants.h"
#include "dsp/EngineSettings.h"
#include "dsp/voices/BankEnvelopes.h"
#include "dsp/voices/ChunkControls.h"
#include "dsp/voices/Voice.h"
#include "dsp/voices/VoiceShape.h"

namespace nimbra::dsp
{
// The voices' own pass of a chunk for every sounding voice side by side, one voice per
// lane (slot s is column s of each array): control steps (glide, LFO, pitches, cutoff,
// widths), noise and each voice's output gain. Each lane does what Voice::render does
// for its voice before the oscillators: the same kernels, the same generator draws.
// Per-step arrays hold the c-th control step that touches the chunk in row c (the
// first one may have begun in the chunk before).
struct BankControls
{
    alignas (64) float noise[maxChunkVoiceSamples][maxVoices] {}; // added to both channels
    // filter cutoff as a MIDI note; pulse widths, limited to 0.05..0.95; oscillator
    // pitches as MIDI notes, before unison
    alignas (64) float cutoffNote[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float width1[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float width2[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float pitch1[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float pitch2[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float amplitude[maxVoices] {};

    // After the envelopes' pass over the same slots. laneWidth: lanes per vector, 8, or
    // 16 where the CPU has AVX-512 (as VoiceBank::laneWidthFor).
    void process (Voice* const* slots, int count, const BankEnvelopes& envelopes, const EngineSettings& settings,
                  const VoiceShape& shape, const ChunkControls& controls, int n, float voiceRate,
                  int laneWidth) noexcept;
};
} // namespace nimbra::dsp
