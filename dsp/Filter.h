#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nimbra::dsp
{
enum class FilterType : int32_t
{
    Ladder24 = 0,
    Lowpass12 = 1,
    Bandpass12 = 2,
    Highpass12 = 3
};

// Memory of one channel's filter. The two structures keep separate fields, so
// switching type mid-note resumes the other one from where it last was.
struct FilterState
{
    float ic1 = 0.0f, ic2 = 0.0f;                     // state-variable integrators
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f; // ladder one-pole stages
};

// Cubic soft clipper: slope 1 at 0, exactly +-1 at +-3 and flat beyond. For a float
// or a GCC vector of lanes.
template <typename F>
inline F saturate (F u) noexcept
{
    // Selects rather than std::clamp, so loops over many filters vectorise.
    u = u < -3.0f ? F {} - 3.0f : u;
    u = u > 3.0f ? F {} + 3.0f : u;
    return u * (27.0f + u * u) / (27.0f + 9.0f * u * u);
}

// Prewarped integrator gain for a cutoff given as a MIDI note, at the voice rate.
// Limited to 10 Hz below and 0.45 fs_os above, where tan is still well-behaved.
float prewarp (float cutoffNote, float voiceRate) noexcept;

// Everything that depends on the per-sample resonance and drive but not on the channel,
// worked out once per sample and shared by the left and right filters.
struct FilterFrame
{
    FilterType type = FilterType::Ladder24;
    float g = 0.0f;           // prewarped coefficient
    float drive = 1.0f;       // linear gain, at least 1
    float trim = 1.0f;        // 1 / sqrt(drive), keeps loudness roughly level with drive
    float k = 0.0f;           // feedback (ladder) or damping (state-variable)
    // ladder
    float stageGain = 0.0f;   // G = g / (1 + g)
    float stageKeep = 0.0f;   // c = 1 / (1 + g) = 1 - G: the share of its state a stage keeps
    float inputScale = 0.0f;  // drive * (1 + k/2) / (1 + k G^4); 1 + k/2 makes up the pass-band loss of feedback
    float feedbackScale = 0.0f; // k / (1 + k G^4)
    float feedbackWeight[4] {}; // c, G c, G^2 c, G^3 c: the stages' share of the loop estimate
    // state-variable
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;

    static FilterFrame make (int32_t type, float g, float resonance, float drive) noexcept
    {
        FilterFrame f;
        f.type = static_cast<FilterType> (type);
        f.g = g;
        f.drive = drive;
        f.trim = 1.0f / std::sqrt (drive);
        if (f.type == FilterType::Ladder24)
        {
            f.k = 4.0f * resonance;
            f.stageGain = g / (1.0f + g);
            const float g2 = f.stageGain * f.stageGain;
            const float loopScale = 1.0f / (1.0f + f.k * g2 * g2);
            f.inputScale = drive * (1.0f + 0.5f * f.k) * loopScale;
            f.feedbackScale = f.k * loopScale;
            const float G = f.stageGain;
            const float c = 1.0f / (1.0f + g);
            f.stageKeep = c;
            f.feedbackWeight[0] = c;
            f.feedbackWeight[1] = G * c;
            f.feedbackWeight[2] = G * G * c;
            f.feedbackWeight[3] = G * G * G * c;
        }
        else
        {
            // Never quite 0 damping, so full resonance stays a narrow, stable peak.
            f.k = 2.0f - 1.96f * resonance;
            f.a1 = 1.0f / (1.0f + g * (g + f.k));
            f.a2 = g * f.a1;
            f.a3 = g * f.a2;
        }
        return f;
    }
};

// One one-pole stage of the ladder: v = (in - s) G, y = s + v, s <- y + v, arranged so
// that y, the next stage's input, is one multiply and one add behind `in`. The
// ladder's loop runs through all four stages every sample, so that chain sets its speed.
// For a float or a GCC vector of lanes.
template <typename F, typename Gain>
inline F ladderStage (F& state, F in, Gain G, Gain keep) noexcept
{
    const F y = state * keep + in * G;
    state = y + (in - state) * G;
    return y;
}

// Linear estimate of the loop output, the last stage added last: it is the one the
// loop waits for.
template <typename F, typename Weight>
inline F ladderFeedback (F s1, F s2, F s3, F s4, const Weight (&w)[4]) noexcept
{
    return ((w[3] * s1 + w[2] * s2) + w[1] * s3) + w[0] * s4;
}

inline float processLadder (FilterState& s, const FilterFrame& f, float x) noexcept
{
    const float G = f.stageGain;
    const float c = f.stageKeep;
    const float feedback = ladderFeedback (s.s1, s.s2, s.s3, s.s4, f.feedbackWeight);
    // The saturator goes on the solved input only.
    const float drivenInput = saturate (x * f.inputScale - feedback * f.feedbackScale);
    const float y1 = ladderStage (s.s1, drivenInput, G, c);
    const float y2 = ladderStage (s.s2, y1, G, c);
    const float y3 = ladderStage (s.s3, y2, G, c);
    const float y4 = ladderStage (s.s4, y3, G, c);
    return y4 * f.trim;
}

inline float processStateVariable (FilterState& s, const FilterFrame& f, float x) noexcept
{
    const float xs = saturate (x * f.drive) * f.trim;
    const float t = xs - s.ic2;
    const float band = f.a1 * s.ic1 + f.a2 * t;
    const float low = s.ic2 + f.a2 * s.ic1 + f.a3 * t;
    s.ic1 = 2.0f * band - s.ic1;
    s.ic2 = 2.0f * low - s.ic2;
    switch (f.type)
    {
        case FilterType::Lowpass12: return low;
        case FilterType::Bandpass12: return f.k * band; // unity gain at the centre
        case FilterType::Highpass12: return xs - f.k * band - low;
        case FilterType::Ladder24: break;
    }
    return 0.0f;
}

// One sample through one channel's filter.
inline float processFilter (FilterState& s, const FilterFrame& f, float x) noexcept
{
    return f.type == FilterType::Ladder24 ? processLadder (s, f, x) : processStateVariable (s, f, x);
}
} // namespace nimbra::dsp
