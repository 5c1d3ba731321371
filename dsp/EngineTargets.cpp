/*
 * Turns the per-block settings into the values the engine uses. Cutoff becomes a note number,
 * decibel values become gains, and the delay time becomes samples.
 */
#include "dsp/simd/CpuDispatch.h" // first: the engine's float options apply here too

#include "dsp/EngineTargets.h"

#include <algorithm>
#include <cmath>

namespace nimbra::dsp
{
float decibelsToGain (float decibels) noexcept
{
    // Converts amplitude decibels to a gain: 20 dB gives 10, and -6 dB gives about 0.501.
    return std::pow (10.0f, decibels * 0.05f);
}

EngineTargets engineTargets (const EngineSettings& s, float hostRateHz, float bendNormalised) noexcept
{
    // Widths stay clear of 0 and 1, where a pulse would vanish into silence or DC.
    constexpr float narrowestWidth = 0.05f, widestWidth = 0.95f;
    // Cutoff becomes a MIDI note with 440 Hz at 69, so 1800 Hz gives 12 * log2 (4.09) + 69, about
    // 93.4; anything below 1 Hz is held at 1 Hz. A 375 ms delay at 48 kHz becomes 18000 samples.
    return {
        .cutoffNote = 12.0f * std::log2 (std::max (1.0f, s.cutoffHz) / 440.0f) + 69.0f,
        .resonance = std::clamp (s.resonance, 0.0f, 1.0f),
        .driveGain = decibelsToGain (s.driveDb),
        .osc1Level = s.osc1.level,
        .osc2Level = s.osc2.level,
        .subLevel = s.sub,
        .noiseLevel = s.noise,
        .osc1Width = std::clamp (s.osc1.pulseWidth, narrowestWidth, widestWidth),
        .osc2Width = std::clamp (s.osc2.pulseWidth, narrowestWidth, widestWidth),
        .bendSemitones = bendNormalised * s.bendRangeSemitones,
        .masterGain = decibelsToGain (s.masterDb),
        .chorusMix = s.chorusMix,
        .delayMix = s.delayMix,
        .delaySamples = s.delayMs * 0.001f * hostRateHz,
        .reverbMix = s.reverbMix,
        .reverbSize = s.reverbSize,
    };
}
} // namespace nimbra::dsp
