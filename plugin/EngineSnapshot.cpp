#include "plugin/EngineSnapshot.h"

#include <cmath>

namespace nimbra
{
namespace
{
// Snapshot order; independent of the host order, which lives in the layout.
constexpr const char* snapshotIds[] = {
    "o1_wave", "o1_oct", "o1_semi", "o1_fine", "o1_level", "o1_pw", "o1_uni", "o1_detune", "o1_spread",
    "o2_wave", "o2_oct", "o2_semi", "o2_fine", "o2_level", "o2_pw", "o2_uni", "o2_detune", "o2_spread",
    "sub", "noise", "f_type", "cutoff", "res", "drive", "keytrk", "f_env", "vel_cut",
    "aenv_a", "aenv_d", "aenv_s", "aenv_r", "fenv_a", "fenv_d", "fenv_s", "fenv_r", "vel_amp",
    "lfo_wave", "lfo_rate", "lfo_retrig", "lfo_pitch", "lfo_cut", "lfo_pw",
    "mode", "glide", "bend",
    "ch_mix", "ch_rate", "ch_depth", "dl_mix", "dl_time", "dl_fb", "rv_mix", "rv_size", "rv_decay", "rv_damp", "master"
};
static_assert (std::size (snapshotIds) == 56);

int32_t rounded (float v) noexcept { return static_cast<int32_t> (std::round (v)); }
float seconds (float ms) noexcept { return ms * 0.001f; }

void readOscillator (dsp::OscSettings& osc, const float* v) noexcept
{
    osc.wave = rounded (v[0]);
    osc.octave = rounded (v[1]);
    osc.semitone = rounded (v[2]);
    osc.fineCents = v[3];
    osc.level = v[4];
    osc.pulseWidth = std::fmin (0.95f, std::fmax (0.05f, v[5]));
    osc.unison = rounded (v[6]);
    osc.detuneCents = v[7];
    osc.spread = v[8];
}
} // namespace

ParameterSnapshot::ParameterSnapshot (const juce::AudioProcessorValueTreeState& parameters)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        values[i] = parameters.getRawParameterValue (snapshotIds[i]);
        jassert (values[i] != nullptr);
    }
}

dsp::EngineSettings ParameterSnapshot::take() const noexcept
{
    std::array<float, 56> v {};
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = values[i] != nullptr ? values[i]->load (std::memory_order_relaxed) : 0.0f;

    dsp::EngineSettings s;
    readOscillator (s.osc1, &v[0]);
    readOscillator (s.osc2, &v[9]);
    s.sub = v[18];
    s.noise = v[19];
    s.filterType = rounded (v[20]);
    s.cutoffHz = v[21];
    s.resonance = v[22];
    s.driveDb = v[23];
    s.keyTrack = v[24];
    s.filterEnvSemitones = v[25];
    s.velocityToCutoffSemitones = v[26];
    s.ampAttackSeconds = seconds (v[27]);
    s.ampDecaySeconds = seconds (v[28]);
    s.ampSustain = v[29];
    s.ampReleaseSeconds = seconds (v[30]);
    s.filterAttackSeconds = seconds (v[31]);
    s.filterDecaySeconds = seconds (v[32]);
    s.filterSustain = v[33];
    s.filterReleaseSeconds = seconds (v[34]);
    s.velocityToAmp = v[35];
    s.lfoWave = rounded (v[36]);
    s.lfoRateHz = v[37];
    s.lfoRetrigger = v[38] >= 0.5f;
    s.lfoToPitchSemitones = v[39];
    s.lfoToCutoffSemitones = v[40];
    s.lfoToWidth = v[41];
    s.voiceMode = rounded (v[42]);
    s.glideSeconds = seconds (v[43]);
    s.bendRangeSemitones = std::round (v[44]);
    s.chorusMix = v[45];
    s.chorusRateHz = v[46];
    s.chorusDepth = v[47];
    s.delayMix = v[48];
    s.delayMs = v[49];
    s.delayFeedback = v[50];
    s.reverbMix = v[51];
    s.reverbSize = v[52];
    s.reverbDecaySeconds = v[53];
    s.reverbDamping = v[54];
    s.masterDb = v[55];
    return s;
}

dsp::EngineSettings takeSnapshot (const juce::AudioProcessorValueTreeState& parameters)
{
    return ParameterSnapshot (parameters).take();
}
} // namespace nimbra
