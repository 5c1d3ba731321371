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

// The coefficients of an exponential-segment ADSR. Each segment is a one-pole approach
// to a target beyond its end point, so it finishes in finite time: the attack aims at
// 1.3, the decay at S - 0.001, the release at -0.001. Worked out when the settings
// change and shared by every voice; the voices keep only an EnvelopeState.
struct EnvelopeShape
{
    // per sample: level <- level * coef + step
    float attackCoef = 0.0f, attackStep = 0.0f;
    float decayCoef = 0.0f, decayStep = 0.0f;
    float releaseCoef = 0.0f, releaseStep = 0.0f;
    float sustain = 1.0f; // 0..1

    // Control rate; times in seconds, voiceRate in Hz.
    void configure (float attackSeconds, float decaySeconds, float sustainLevel, float releaseSeconds, float voiceRate) noexcept;

    // One sustain step: follows sustain changes without a jump.
    template <typename F>
    static F sustainStep (F level, float sustainLevel) noexcept
    {
        return level + (sustainLevel - level) * 0.001f;
    }
};

// The exponential part of a stage: level <- level * coef + add until the level reaches
// `end` (from below when rising), then `end` is held and `next` begins.
struct EnvelopeSegment
{
    float coef, add, end;
    bool rising;
    EnvStage next;

    // One step of the approach, for one level or a lane vector of them.
    template <typename F, typename C>
    static F step (F level, C coef, C add) noexcept
    {
        return level * coef + add;
    }
};

// One voice's place on an envelope: its stage and level, stepped once per sample at
// the voice rate with a shape passed in.
struct EnvelopeState
{
    EnvStage stage = EnvStage::Idle;
    float level = 0.0f;

    // Idle at level 0, as a voice that starts from silence.
    void reset() noexcept
    {
        stage = EnvStage::Idle;
        level = 0.0f;
    }

    // On re-trigger the attack continues from the current level, without a click to 0.
    void gate (bool on) noexcept
    {
        if (on)
            stage = EnvStage::Attack;
        else if (stage != EnvStage::Idle)
            stage = EnvStage::Release;
    }

    // One sample; returns the level after it.
    float process (const EnvelopeShape& shape) noexcept
    {
        float out;
        process (shape, &out, 1);
        return out;
    }

    // Attack, Decay and Release have a segment; for any other stage `exponential` is false.
    bool exponential() const noexcept
    {
        return stage == EnvStage::Attack || stage == EnvStage::Decay || stage == EnvStage::Release;
    }

    EnvelopeSegment segment (const EnvelopeShape& shape) const noexcept
    {
        switch (stage)
        {
            case EnvStage::Attack: return { shape.attackCoef, shape.attackStep, 1.0f, true, EnvStage::Decay };
            case EnvStage::Decay: return { shape.decayCoef, shape.decayStep, shape.sustain, false, EnvStage::Sustain };
            case EnvStage::Release: return { shape.releaseCoef, shape.releaseStep, 0.0f, false, EnvStage::Idle };
            case EnvStage::Sustain:
            case EnvStage::Idle: break;
        }
        return { 1.0f, 0.0f, 0.0f, false, stage };
    }

    // `count` samples, the level after each written to out[j]. A stage keeps its own
    // loop until it hands over, so a chunk pays the stage dispatch once, not per sample.
    // Returns how many of the samples sounded: `count`, or up to and including the one
    // that brought the envelope to Idle (0 when it was Idle already).
    int process (const EnvelopeShape& shape, float* out, int count) noexcept
    {
        int j = 0;
        int sounded = stage == EnvStage::Idle ? 0 : count;
        while (j < count)
        {
            if (exponential())
            {
                const EnvelopeSegment s = segment (shape);
                s.rising ? runSegment (s, [&s] (float x) noexcept { return x >= s.end; }, out, j, count)
                         : runSegment (s, [&s] (float x) noexcept { return x <= s.end; }, out, j, count);
                if (stage == EnvStage::Idle)
                    sounded = j;
            }
            else if (stage == EnvStage::Sustain)
            {
                for (; j < count; ++j)
                {
                    // Once a step no longer moves the level, none after it will.
                    const float next = EnvelopeShape::sustainStep (level, shape.sustain);
                    if (next == level)
                        break;
                    out[j] = level = next;
                }
                for (; j < count; ++j)
                    out[j] = level;
            }
            else
            {
                for (; j < count; ++j)
                    out[j] = level;
            }
        }
        return sounded;
    }

private:
    // Steps one segment until it reaches its end (then clipped there, next stage) or
    // until out is full.
    template <typename Reached>
    void runSegment (const EnvelopeSegment& s, Reached reached, float* out, int& j, int count) noexcept
    {
        while (j < count)
        {
            level = EnvelopeSegment::step (level, s.coef, s.add);
            if (reached (level))
            {
                level = s.end;
                stage = s.next;
                out[j++] = level;
                return;
            }
            out[j++] = level;
        }
    }
};
} // namespace nimbra::dsp
