#pragma once

#include "dsp/blocks/NoteToHz.h"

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
    // Selects rather than std::clamp, so loops over many filters vectorise. The square
    // of the limited u is the square of u limited to 9, which need not wait for the limit.
    F square = u * u;
    square = square > 9.0f ? F {} + 9.0f : square;
    u = u < -3.0f ? F {} - 3.0f : u;
    u = u > 3.0f ? F {} + 3.0f : u;
    return u * (27.0f + square) / (27.0f + 9.0f * square);
}

// The ladder's per-sample coefficients from the prewarped g, the feedback k = 4r and the
// drive, for a float or a GCC vector of lanes (one voice per lane). With G = g / (1 + g),
// c = 1 - G and the linear one-pole stages (v = (in - s) G, y = s + v, s <- y + v), every
// stage's new state is a sum of the states at the start of the sample and the saturated
// input u': s1 <- K s1 + H u', s2 <- K s2 + H c s1 + H G u', ..., K = 1 - 2G, H = 2G.
template <typename F>
struct LadderCoefficients
{
    F inputScale {};      // D (1 + k/2) / (1 + k G^4); 1 + k/2 makes up the pass-band loss of feedback
    F feedbackWeight[4] {}; // k / (1 + k G^4) times G^3 c, G^2 c, G c, c: the loop estimate's weights of s1..s4
    F stateKeep {};       // K = (1 - g) / (1 + g) = 1 - 2 G
    F carry[3] {};        // H c, H G c, H G^2 c: a state's share of the next stages' new states
    F inputGain[4] {};    // H, H G, H G^2, H G^3: u''s share of s1..s4

    static LadderCoefficients make (F g, float k, float drive) noexcept
    {
        LadderCoefficients f;
        const F G = g / (1.0f + g);
        const F c = 1.0f / (1.0f + g);
        const F g2 = G * G;
        const F loopScale = 1.0f / (1.0f + k * g2 * g2);
        const F feedbackScale = k * loopScale;
        const F H = 2.0f * G;
        f.inputScale = drive * (1.0f + 0.5f * k) * loopScale;
        f.feedbackWeight[3] = feedbackScale * c;
        f.feedbackWeight[2] = feedbackScale * (G * c);
        f.feedbackWeight[1] = feedbackScale * (G * G * c);
        f.feedbackWeight[0] = feedbackScale * (G * G * G * c);
        f.stateKeep = (1.0f - g) * c;
        f.carry[0] = H * c;
        f.carry[1] = H * (G * c);
        f.carry[2] = H * (G * G * c);
        f.inputGain[0] = H;
        f.inputGain[1] = H * G;
        f.inputGain[2] = H * (G * G);
        f.inputGain[3] = H * (G * G * G);
        return f;
    }
};

// One sample through the ladder, before the output trim. The loop is solved for the four
// linear one-pole stages and the saturator goes on the solved input only. The serial
// chain from the states back to themselves sets the filter's speed, so it is kept short:
// the feedback sum is a balanced tree, and each new state is one multiply and one add
// behind the saturator (its other terms come from the old states meanwhile). The last
// stage's output is the mean of its old and new state.
template <typename F, typename C>
inline F ladderStep (F& s1, F& s2, F& s3, F& s4, const LadderCoefficients<C>& f, F x) noexcept
{
    const C* w = f.feedbackWeight;
    const C* a = f.carry;
    const C* b = f.inputGain;
    const F u = (x * f.inputScale - (w[0] * s1 + w[1] * s2)) - (w[2] * s3 + w[3] * s4);
    const F held1 = s1 * f.stateKeep;
    const F held2 = s2 * f.stateKeep + s1 * a[0];
    const F held3 = (s3 * f.stateKeep + s2 * a[0]) + s1 * a[1];
    const F held4 = (s4 * f.stateKeep + s3 * a[0]) + (s2 * a[1] + s1 * a[2]);
    const F in = saturate (u);
    const F last = s4;
    s1 = held1 + in * b[0];
    s2 = held2 + in * b[1];
    s3 = held3 + in * b[2];
    s4 = held4 + in * b[3];
    return 0.5f * (last + s4);
}

// Prewarped integrator gain for a cutoff given as a MIDI note, at the voice rate, for a
// float or a GCC vector of lanes. Limited to 10 Hz below (also for NaN) and 0.45 voiceRate
// above, where tan is still well-behaved.
template <typename F>
[[gnu::always_inline]] inline F prewarp (F cutoffNote, float voiceRate) noexcept
{
    const F hz = noteToHz (cutoffNote);
    const float highest = 0.45f * voiceRate;
    const F limited = hz < highest ? hz : F {} + highest;
    const F theta = hz >= 10.0f ? 3.1415927f * limited / voiceRate : F {} + 31.415928f / voiceRate;
    return tanApprox (theta);
}

// The state-variable filter's coefficients: a1..a3 from the voice's g (a float or a
// GCC vector of lanes), the damping k and the drive shared.
template <typename C>
struct StateVariableCoefficients
{
    C a1 {}, a2 {}, a3 {};
    float k = 2.0f;     // damping
    float drive = 1.0f; // linear gain, at least 1
    float trim = 1.0f;  // 1 / sqrt(drive)

    static StateVariableCoefficients make (C g, float resonance, float driveGain) noexcept
    {
        StateVariableCoefficients f;
        // Never quite 0 damping, so full resonance stays a narrow, stable peak.
        f.k = 2.0f - 1.96f * resonance;
        f.drive = driveGain;
        f.trim = 1.0f / std::sqrt (driveGain);
        f.a1 = 1.0f / (1.0f + g * (g + f.k));
        f.a2 = g * f.a1;
        f.a3 = g * f.a2;
        return f;
    }
};

// One sample through the state-variable filter, the output chosen by type (silence
// for a type it does not know). For a float, a GCC vector of channels or lanes.
template <typename F, typename C>
inline F stateVariableStep (F& ic1, F& ic2, const StateVariableCoefficients<C>& f, FilterType type, F x) noexcept
{
    const F xs = saturate (x * f.drive) * f.trim;
    const F t = xs - ic2;
    const F band = f.a1 * ic1 + f.a2 * t;
    const F low = ic2 + f.a2 * ic1 + f.a3 * t;
    ic1 = 2.0f * band - ic1;
    ic2 = 2.0f * low - ic2;
    switch (type)
    {
        case FilterType::Lowpass12: return low;
        case FilterType::Bandpass12: return f.k * band; // unity gain at the centre
        case FilterType::Highpass12: return xs - f.k * band - low;
        case FilterType::Ladder24: break;
    }
    return F {};
}

// Everything that depends on the per-sample resonance and drive but not on the channel,
// worked out once per sample and shared by the left and right filters.
struct FilterFrame
{
    FilterType type = FilterType::Ladder24;
    float g = 0.0f;           // prewarped coefficient
    float drive = 1.0f;       // linear gain, at least 1
    float trim = 1.0f;        // 1 / sqrt(drive), keeps loudness roughly level with drive
    LadderCoefficients<float> ladder;
    StateVariableCoefficients<float> stateVariable;

    static FilterFrame make (int32_t type, float g, float resonance, float drive) noexcept
    {
        FilterFrame f;
        f.type = static_cast<FilterType> (type);
        f.g = g;
        f.drive = drive;
        f.trim = 1.0f / std::sqrt (drive);
        if (f.type == FilterType::Ladder24)
            f.ladder = LadderCoefficients<float>::make (g, 4.0f * resonance, drive);
        else
            f.stateVariable = StateVariableCoefficients<float>::make (g, resonance, drive);
        return f;
    }
};

// One sample through one channel's filter, or through a GCC vector of channels that
// share the frame.
template <typename F>
inline F processFilter (F& ic1, F& ic2, F& s1, F& s2, F& s3, F& s4, const FilterFrame& f, F x) noexcept
{
    if (f.type == FilterType::Ladder24)
        return ladderStep (s1, s2, s3, s4, f.ladder, x) * f.trim;
    return stateVariableStep (ic1, ic2, f.stateVariable, f.type, x);
}

inline float processFilter (FilterState& s, const FilterFrame& f, float x) noexcept
{
    return processFilter (s.ic1, s.ic2, s.s1, s.s2, s.s3, s.s4, f, x);
}
} // namespace nimbra::dsp
