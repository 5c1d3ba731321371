#pragma once

#include <cstdint>

namespace nimbra::dsp
{
enum class EnvStage : int32_t
{
    Idle = 0,
    Attack = 1,
    Decay = 2,
    Sustain = 3,
    Release = 4
};

// Exponential-segment ADSR, stepped once per sample at fs_os. Each segment is a
// one-pole approach to a target beyond its end point, so it finishes in finite time:
// the attack aims at 1.3, the decay at S - 0.001, the release at -0.001.
struct Envelope
{
    EnvStage stage = EnvStage::Idle;
    float level = 0.0f;
    // coefficients, per sample: level <- level * coef + step
    float attackCoef = 0.0f, attackStep = 0.0f;
    float decayCoef = 0.0f, decayStep = 0.0f;
    float releaseCoef = 0.0f, releaseStep = 0.0f;
    float sustain = 1.0f;

    // Once per chunk; times in seconds.
    void configure (float attackSeconds, float decaySeconds, float sustainLevel, float releaseSeconds, float voiceRate) noexcept;

    // On re-trigger the attack continues from the current level, without a click to 0.
    void gate (bool on) noexcept
    {
        if (on)
            stage = EnvStage::Attack;
        else if (stage != EnvStage::Idle)
            stage = EnvStage::Release;
    }

    float step() noexcept
    {
        switch (stage)
        {
            case EnvStage::Attack:
                level = level * attackCoef + attackStep;
                if (level >= 1.0f)
                {
                    level = 1.0f;
                    stage = EnvStage::Decay;
                }
                break;
            case EnvStage::Decay:
                level = level * decayCoef + decayStep;
                if (level <= sustain)
                {
                    level = sustain;
                    stage = EnvStage::Sustain;
                }
                break;
            case EnvStage::Sustain:
                level = level + (sustain - level) * 0.001f; // follows sustain changes without a jump
                break;
            case EnvStage::Release:
                level = level * releaseCoef + releaseStep;
                if (level <= 0.0f)
                {
                    level = 0.0f;
                    stage = EnvStage::Idle;
                }
                break;
            case EnvStage::Idle:
                break;
        }
        return level;
    }
};
} // namespace nimbra::dsp
