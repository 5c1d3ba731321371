#pragma once

#include <cstdint>

// The per-block snapshot of every parameter. Each field carries its unit in its
// name; a field without one is a plain fraction (0..1) or an index. A
// default-constructed record is also where the parameter defaults come from, so
// the two never drift.
namespace nimbra::dsp
{
struct OscSettings
{
    int32_t wave = 0;         // Waveform index
    int32_t octave = 0;
    int32_t semitone = 0;
    float fineCents = 0.0f;
    float level = 0.8f;
    float pulseWidth = 0.5f;  // limited to 0.05..0.95
    int32_t unison = 1;       // copies per voice
    float detuneCents = 0.0f;
    float spread = 0.0f;

    bool operator== (const OscSettings&) const = default;
};

struct EngineSettings
{
    OscSettings osc1 { .wave = 0, .octave = 0, .semitone = 0, .fineCents = 0.0f, .level = 0.8f,
                       .pulseWidth = 0.5f, .unison = 5, .detuneCents = 22.0f, .spread = 0.8f };
    OscSettings osc2 { .wave = 1, .octave = -1, .semitone = 0, .fineCents = 4.0f, .level = 0.35f,
                       .pulseWidth = 0.5f, .unison = 1, .detuneCents = 0.0f, .spread = 0.0f };
    float sub = 0.2f;
    float noise = 0.0f;
    int32_t filterType = 0;
    float cutoffHz = 1800.0f;
    float resonance = 0.25f;
    float driveDb = 3.0f;
    float keyTrack = 0.5f;
    float filterEnvSemitones = 30.0f;
    float velocityToCutoffSemitones = 12.0f;
    float ampAttackSeconds = 0.004f;
    float ampDecaySeconds = 0.6f;
    float ampSustain = 0.75f;
    float ampReleaseSeconds = 0.35f;
    float filterAttackSeconds = 0.002f;
    float filterDecaySeconds = 0.45f;
    float filterSustain = 0.25f;
    float filterReleaseSeconds = 0.4f;
    float velocityToAmp = 0.5f;
    int32_t lfoWave = 0;
    float lfoRateHz = 5.0f;
    bool lfoRetrigger = true;
    float lfoToPitchSemitones = 0.0f;
    float lfoToCutoffSemitones = 0.0f;
    float lfoToWidth = 0.0f;
    int32_t voiceMode = 0;
    float glideSeconds = 0.0f;
    float bendRangeSemitones = 2.0f; // whole semitones, held as a float
    float chorusMix = 0.35f;
    float chorusRateHz = 0.6f;
    float chorusDepth = 0.5f;
    float delayMix = 0.15f;
    float delayMs = 375.0f;
    float delayFeedback = 0.35f;
    float reverbMix = 0.2f;
    float reverbSize = 1.0f;         // room scale, 0.3..2
    float reverbDecaySeconds = 2.5f;
    float reverbDamping = 0.5f;
    float masterDb = 0.0f;

    bool operator== (const EngineSettings&) const = default;
};
} // namespace nimbra::dsp
