#include "dsp/voices/VoiceShape.h"

#include <cmath>

namespace nimbra::dsp
{
namespace
{
float transposition (const OscSettings& osc) noexcept
{
    return 12.0f * static_cast<float> (osc.octave) + static_cast<float> (osc.semitone) + 0.01f * osc.fineCents;
}

// Per-step glide factor: the one-pole covers all but e^-4 of the interval in the glide
// time, applied once per control step of four samples.
float glideFactor (float glideSeconds, float voiceRate) noexcept
{
    if (! (glideSeconds > 0.001f))
        return 1.0f;
    const float a = 1.0f - std::exp (-4.0f / (glideSeconds * voiceRate));
    const float remain = 1.0f - a;
    return 1.0f - remain * remain * remain * remain;
}
} // namespace

void VoiceShape::configure (const EngineSettings& s, float voiceRate) noexcept
{
    osc1.configure (s.osc1.unison, s.osc1.detuneCents, s.osc1.spread);
    osc2.configure (s.osc2.unison, s.osc2.detuneCents, s.osc2.spread);
    amp.configure (s.ampAttackSeconds, s.ampDecaySeconds, s.ampSustain, s.ampReleaseSeconds, voiceRate);
    filter.configure (s.filterAttackSeconds, s.filterDecaySeconds, s.filterSustain, s.filterReleaseSeconds, voiceRate);
    glideStep = glideFactor (s.glideSeconds, voiceRate);
    transposition1 = transposition (s.osc1);
    transposition2 = transposition (s.osc2);
}
} // namespace nimbra::dsp
