#pragma once

#include "dsp/EngineConstants.h"
#include "dsp/voices/Voice.h"
#include "dsp/voices/VoiceShape.h"

namespace nimbra::dsp
{
// Both envelopes of every voice sounding in a chunk, stepped side by side with one
// voice per lane (slot s is column s of each array). Each lane does what
// EnvelopeState::process does for its voice.
struct BankEnvelopes
{
    alignas (64) float ampLevel[maxChunkVoiceSamples][maxVoices] {};   // after each sample's step
    alignas (64) float filterLevel[Voice::maxChunkSteps][maxVoices] {}; // as each control step starts
    int sounding[maxVoices] {}; // samples before each voice's amplitude envelope came to rest

    // Steps both envelopes of the count voices in `slots` through n samples with the
    // shape's coefficients; stepPhase samples of the first control step came before the
    // chunk. Leaves each voice's envelope states where EnvelopeState::process would.
    // laneWidth: lanes per vector, 8, or 16 where the CPU has AVX-512 (as
    // VoiceBank::laneWidthFor).
    void process (Voice* const* slots, int count, const VoiceShape& shape, int n, int stepPhase, int laneWidth) noexcept;
};
} // namespace nimbra::dsp
