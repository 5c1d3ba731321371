#pragma once

#include <cstdint>

// The per-block snapshot of every parameter, in engine units. A default-constructed
// record is also where the parameter defaults come from, so the two never drift.
namespace nimbra::dsp
{
struct OscSettings
{
    int32_t wave = 0;        // Waveform index
    int32_t octave = 0;
    int32_t semitone = 0;
    float fine = 0.0f;       // cents
    float level = 0.8f;
    float pulseWidth = 0.5f; // limited to 0.05..0.95
    int32_t unison = 1;
    float detune = 0.0f;     // cents
    float spread = 0.0f;

    bool operator== (const OscSettings&) const = default;
};

struct EngineSettings
{
    OscSettings osc1 { 0, 0, 0, 0.0f, 0.8f, 0.5f, 5, 22.0f, 0.8f };
    OscSettings osc2 { 1, -1, 0, 4.0f, 0.35f, 0.5f, 1, 0.0f, 0.0f };
    float sub = 0.2f;
    float noise = 0.0f;
    int32_t filterType = 0;
    float cutoff = 1800.0f;           // Hz
    float resonance = 0.25f;
    float drive = 3.0f;               // dB
    float keyTrack = 0.5f;
    float filterEnvAmount = 30.0f;    // semitones
    float velocityToCutoff = 12.0f;   // semitones
    float ampAttack = 0.004f;         // seconds
    float ampDecay = 0.6f;
    float ampSustain = 0.75f;
    float ampRelease = 0.35f;
    float filterAttack = 0.002f;
    float filterDecay = 0.45f;
    float filterSustain = 0.25f;
    float filterRelease = 0.4f;
    float velocityToAmp = 0.5f;
    int32_t lfoWave = 0;
    float lfoRate = 5.0f;             // Hz
    bool lfoRetrigger = true;
    float lfoToPitch = 0.0f;          // semitones
    float lfoToCutoff = 0.0f;         // semitones
    float lfoToWidth = 0.0f;
    int32_t voiceMode = 0;
    float glide = 0.0f;               // seconds
    float bendRange = 2.0f;           // whole semitones, held as a float
    float chorusMix = 0.35f;
    float chorusRate = 0.6f;          // Hz
    float chorusDepth = 0.5f;
    float delayMix = 0.15f;
    float delayTime = 375.0f;         // milliseconds, unlike the other times
    float delayFeedback = 0.35f;
    float reverbMix = 0.2f;
    float reverbSize = 1.0f;
    float reverbDecay = 2.5f;         // seconds
    float reverbDamping = 0.5f;
    float master = 0.0f;              // dB

    bool operator== (const EngineSettings&) const = default;
};
} // namespace nimbra::dsp
