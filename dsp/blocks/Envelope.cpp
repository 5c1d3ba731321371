#include "dsp/blocks/Envelope.h"

#include <algorithm>
#include <cmath>

namespace nimbra::dsp
{
namespace
{
// ln(1.3 / 0.3): a rise from 0 towards 1.3 crosses 1.0 after exactly the attack length.
constexpr float attackConstant = 1.466337f;
// Decay and release constant, close to ln(1000): a fall from full level towards -0.001
// reaches 0 at the set time.
constexpr float fallConstant = 6.908755f;

float segmentCoefficient (float constant, float lengthSamples) noexcept
{
    // A segment of one sample or less jumps to its target in a single step.
    return lengthSamples > 1.0f ? std::exp (-constant / lengthSamples) : 0.0f;
}
} // namespace

void EnvelopeShape::configure (float attackSeconds, float decaySeconds, float sustainLevel, float releaseSeconds, float voiceRate) noexcept
{
    sustain = std::clamp (sustainLevel, 0.0f, 1.0f);

    attackCoef = segmentCoefficient (attackConstant, std::max (0.0005f, attackSeconds) * voiceRate);
    attackStep = (1.0f - attackCoef) * 1.3f;

    decayCoef = segmentCoefficient (fallConstant, decaySeconds * voiceRate);
    decayStep = (1.0f - decayCoef) * (sustain - 0.001f);

    releaseCoef = segmentCoefficient (fallConstant, std::max (0.002f, releaseSeconds) * voiceRate);
    releaseStep = (1.0f - releaseCoef) * -0.001f;
}
} // namespace nimbra::dsp
