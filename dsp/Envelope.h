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

    // Takes the coefficients and sustain of an envelope configured with the same
    // settings; stage and level stay.
    void copyShape (const Envelope& from) noexcept
    {
        attackCoef = from.attackCoef;
        attackStep = from.attackStep;
        decayCoef = from.decayCoef;
        decayStep = from.decayStep;
        releaseCoef = from.releaseCoef;
        releaseStep = from.releaseStep;
        sustain = from.sustain;
    }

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
        float out;
        run (&out, 1);
        return out;
    }

    // `count` steps, the level after each written to out[j * stride]. A stage keeps its
    // own loop until it hands over, so a chunk pays the stage dispatch once, not per sample.
    void run (float* out, int count, int stride = 1) noexcept
    {
        int j = 0;
        while (j < count)
        {
            switch (stage)
            {
                case EnvStage::Attack:
                    runSegment (attackCoef, attackStep, [] (float x) noexcept { return x >= 1.0f; }, 1.0f,
                                EnvStage::Decay, out, j, count, stride);
                    break;
                case EnvStage::Decay:
                    runSegment (decayCoef, decayStep, [this] (float x) noexcept { return x <= sustain; }, sustain,
                                EnvStage::Sustain, out, j, count, stride);
                    break;
                case EnvStage::Sustain:
                    for (; j < count; ++j)
                    {
                        // Follows sustain changes without a jump; once a step no longer
                        // moves the level, none after it will.
                        const float next = level + (sustain - level) * 0.001f;
                        if (next == level)
                            break;
                        out[j * stride] = level = next;
                    }
                    for (; j < count; ++j)
                        out[j * stride] = level;
                    break;
                case EnvStage::Release:
                    runSegment (releaseCoef, releaseStep, [] (float x) noexcept { return x <= 0.0f; }, 0.0f,
                                EnvStage::Idle, out, j, count, stride);
                    break;
                case EnvStage::Idle:
                default:
                    for (; j < count; ++j)
                        out[j * stride] = level;
                    break;
            }
        }
    }

private:
    // Steps one segment until it reaches its end (then clipped there, next stage) or
    // until out is full.
    template <typename Reached>
    void runSegment (float coef, float add, Reached reached, float end, EnvStage next, float* out, int& j, int count,
                     int stride) noexcept
    {
        while (j < count)
        {
            level = level * coef + add;
            if (reached (level))
            {
                level = end;
                stage = next;
                out[j++ * stride] = level;
                return;
            }
            out[j++ * stride] = level;
        }
    }
};
} // namespace nimbra::dsp
