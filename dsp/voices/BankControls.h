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
// widths), noise and each voice's output gain. Each lane does what Voice::renderSources
// does for its voice, whose per-step columns these arrays are (see VoiceFeed).
struct BankControls
{
    alignas (64) float noise[maxChunkVoiceSamples][maxVoices] {};
    alignas (64) float cutoffNote[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float width1[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float width2[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float pitch1[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float pitch2[Voice::maxChunkSteps][maxVoices] {};
    alignas (64) float amplitude[maxVoices] {};

    // After the envelopes' pass over the same slots. Does nothing and returns false where
    // a retriggered sample-and-hold LFO and the noise share the voices' generators within
    // the chunk; then each voice's Voice::renderSources does it.
    bool process (Voice* const* slots, int count, const BankEnvelopes& envelopes, const EngineSettings& settings,
                  const VoiceShape& shape, const ChunkControls& controls, int n, float voiceRate) noexcept;
};
} // namespace nimbra::dsp
