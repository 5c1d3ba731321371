#pragma once

#include "dsp/EngineSettings.h"

namespace nimbra::dsp
{
// Where the snapshot's units (Hz, dB, ms, seconds) become the engine's: the targets of
// the smoothed values, converted once per snapshot. The engine's smoothers and the
// tests that stand in for them both take their values from here.
struct EngineTargets
{
    // Stepped at the voice rate.
    float cutoffNote;      // MIDI note scale (69 = 440 Hz)
    float resonance;       // 0..1
    float driveGain;       // linear
    float osc1Level;
    float osc2Level;
    float subLevel;
    float noiseLevel;
    float osc1Width;       // 0.05..0.95
    float osc2Width;       // 0.05..0.95
    float bendSemitones;

    // Stepped at the host rate.
    float masterGain;      // linear
    float chorusMix;
    float delayMix;
    float delaySamples;    // at the host rate
    float reverbMix;
    float reverbSize;      // room scale
};

// bendNormalised is the wheel's position, -1..1, which the snapshot does not hold.
EngineTargets engineTargets (const EngineSettings& settings, float hostRateHz, float bendNormalised = 0.0f) noexcept;

float decibelsToGain (float decibels) noexcept;
} // namespace nimbra::dsp
