#pragma once

#include "dsp/EngineSettings.h"
#include "dsp/blocks/Envelope.h"
#include "dsp/blocks/UnisonOscillator.h"

namespace nimbra::dsp
{
// What the settings fix for every voice alike: unison layouts, envelope shapes, the
// glide step and the oscillators' transpositions. Worked out once when the settings
// change and passed to every voice's processing; the voices hold only their state.
struct VoiceShape
{
    UnisonLayout osc1, osc2;
    EnvelopeShape amp, filter;
    float glideStep = 1.0f;                             // per control step
    float transposition1 = 0.0f, transposition2 = 0.0f; // the oscillators' offsets in semitones

    // Control rate; voiceRate in Hz.
    void configure (const EngineSettings& settings, float voiceRate) noexcept;
};
} // namespace nimbra::dsp
