// The lane loops clamp with selects; GCC only turns them into vector blends when it may
// assume that float compares raise no trap. Neither option changes a result: no
// contraction into fused multiply-adds keeps both CPU versions equal.
#if defined(__GNUC__) && ! defined(__clang__)
    #pragma GCC optimize("no-trapping-math", "fp-contract=off")
#endif

#include "dsp/VoiceFilterBank.h"

#include "dsp/CpuDispatch.h"

#include <cmath>

namespace nimbra::dsp
{
namespace
{
// The lane count the bank's per-sample arrays are sized for; `lanes` in the loops below never
// exceeds it.
constexpr int maxLanes = VoiceFilterBank::maxLanes;
constexpr int controlInterval = Voice::controlInterval;

// The lanes' filter memories for one chunk, held apart from the bank so the compiler
// can see that they alias nothing.
struct LaneStates
{
    // State-variable integrator memories, read and written only by runStateVariable.
    alignas (64) float ic1[maxLanes], ic2[maxLanes];
    // The ladder's four stage memories. Both sets are loaded and stored each chunk whatever the
    // filter type, so switching type keeps the other set untouched.
    alignas (64) float s1[maxLanes], s2[maxLanes], s3[maxLanes], s4[maxLanes];
};

// Resonance and drive are shared by all lanes; the coefficients that also depend on
// the voice's cutoff are rebuilt at control steps and whenever either of them moved.
bool frameChanges (int i, const float* resonance, const float* driveGain) noexcept
{
    // At i == 0 the first test is true and short-circuits, so resonance[-1] and driveGain[-1] are
    // never read.
    return i % controlInterval == 0 || resonance[i] != resonance[i - 1] || driveGain[i] != driveGain[i - 1];
}

[[gnu::always_inline]] inline void runLadder (VoiceFilterBank& bank, LaneStates& st, const float* resonance, const float* driveGain, int n, int lanes) noexcept
{
    alignas (64) float stageGain[maxLanes], loopScale[maxLanes];
    alignas (64) float w0[maxLanes], w1[maxLanes], w2[maxLanes], w3[maxLanes];
    // Placeholders only: frameChanges is true at i == 0, so the frame is built before the first
    // sample uses it.
    float k = 0.0f, inputGain = 0.0f, trim = 1.0f;
    for (int i = 0; i < n; ++i)
    {
        if (frameChanges (i, resonance, driveGain))
        {
            // As FilterFrame::make, lane by lane.
            k = 4.0f * resonance[i];
            // Drive gain rises with resonance to make up for the level the feedback takes away;
            // resonance 0.5 gives k = 2 and inputGain = 2 * driveGain.
            inputGain = driveGain[i] * (1.0f + 0.5f * k);
            // Undoes the drive's level after the ladder; a drive gain of 4 gives a trim of 0.5.
            trim = 1.0f / std::sqrt (driveGain[i]);
            // One coefficient row per control step, with one entry per lane.
            const float* g = bank.coefficient[i / controlInterval];
            for (int l = 0; l < lanes; ++l)
            {
                // With g = 1: G = 0.5, c = 0.5, and w0..w3 come to 0.5, 0.25, 0.125 and 0.0625.
                const float G = g[l] / (1.0f + g[l]);
                const float g2 = G * G;
                // Solves the zero-delay feedback loop in closed form; with k = 2 and G = 0.5 this
                // is 1 / (1 + 2 * 0.0625) ≈ 0.889.
                loopScale[l] = 1.0f / (1.0f + k * g2 * g2);
                const float c = 1.0f / (1.0f + g[l]);
                stageGain[l] = G;
                w0[l] = c;
                w1[l] = G * c;
                w2[l] = G * G * c;
                w3[l] = G * G * G * c;
            }
        }

        float* x = bank.signal[i];
        const float* e = bank.envelope[i];
        for (int l = 0; l < lanes; ++l)
        {
            // As processLadder.
            const float G = stageGain[l];
            // The four stage memories, weighted to give the part of the output that does not
            // depend on this sample's input.
            const float feedback = w0[l] * st.s4[l] + w1[l] * st.s3[l] + w2[l] * st.s2[l] + w3[l] * st.s1[l];
            const float u = (x[l] * inputGain - k * feedback) * loopScale[l];
            const float w = saturate (u);
            const float v1 = (w - st.s1[l]) * G;
            const float y1 = st.s1[l] + v1;
            // Trapezoidal integrator update: the new memory is the stage output plus the same step
            // again.
            st.s1[l] = y1 + v1;
            const float v2 = (y1 - st.s2[l]) * G;
            const float y2 = st.s2[l] + v2;
            st.s2[l] = y2 + v2;
            const float v3 = (y2 - st.s3[l]) * G;
            const float y3 = st.s3[l] + v3;
            st.s3[l] = y3 + v3;
            const float v4 = (y3 - st.s4[l]) * G;
            const float y4 = st.s4[l] + v4;
            st.s4[l] = y4 + v4;
            // Written in place over the input, scaled by the trim, the lane's amplitude and this
            // sample's envelope.
            x[l] = y4 * trim * bank.amplitude[l] * e[l];
        }
    }
}

template <FilterType type>
[[gnu::always_inline]] inline void runStateVariable (VoiceFilterBank& bank, LaneStates& st, const float* resonance, const float* driveGain, int n, int lanes) noexcept
{
    alignas (64) float a1[maxLanes], a2[maxLanes], a3[maxLanes];
    float k = 0.0f, drive = 1.0f, trim = 1.0f;
    for (int i = 0; i < n; ++i)
    {
        if (frameChanges (i, resonance, driveGain))
        {
            // Damping falls as resonance rises: resonance 0 gives k = 2, resonance 1 gives k =
            // 0.04.
            k = 2.0f - 1.96f * resonance[i];
            drive = driveGain[i];
            trim = 1.0f / std::sqrt (drive);
            const float* g = bank.coefficient[i / controlInterval];
            for (int l = 0; l < lanes; ++l)
            {
                // With g = 1 and k = 2, a1 = 1 / 4 and a2 = a3 = 0.25.
                a1[l] = 1.0f / (1.0f + g[l] * (g[l] + k));
                a2[l] = g[l] * a1[l];
                a3[l] = g[l] * a2[l];
            }
        }

        float* x = bank.signal[i];
        const float* e = bank.envelope[i];
        for (int l = 0; l < lanes; ++l)
        {
            // As processStateVariable.
            const float xs = saturate (x[l] * drive) * trim;
            const float t = xs - st.ic2[l];
            const float band = a1[l] * st.ic1[l] + a2[l] * t;
            const float low = st.ic2[l] + a2[l] * st.ic1[l] + a3[l] * t;
            // Both integrator memories move to twice their output minus their old value, as in a
            // trapezoidal integrator.
            st.ic1[l] = 2.0f * band - st.ic1[l];
            st.ic2[l] = 2.0f * low - st.ic2[l];
            // For a type that matches no branch, y stays 0, so the lane outputs silence while its
            // memories still advance.
            float y = 0.0f;
            if constexpr (type == FilterType::Lowpass12)
                y = low;
            else if constexpr (type == FilterType::Bandpass12)
                y = k * band;
            else if constexpr (type == FilterType::Highpass12)
                y = xs - k * band - low;
            x[l] = y * bank.amplitude[l] * e[l];
        }
    }
}
} // namespace

NIMBRA_HOT_CLONES void VoiceFilterBank::process (int32_t type, const float* resonance, const float* driveGain, int n) noexcept
{
    n = std::min (n, maxChunkVoiceSamples);
    if (slotCount <= 0 || n <= 0)
        return;
    // Two lanes per voice slot, left and right, interleaved.
    const int used = 2 * slotCount;
    // Rounded up to a whole number of lane blocks; with a laneBlock of 4, three slots give 6 used
    // lanes and 8 in all.
    const int lanes = (used + laneBlock - 1) / laneBlock * laneBlock;

    // The voices wrote their envelope and coefficient to the left lane only; the spare
    // lanes of the last group run on silence.
    for (int i = 0; i < n; ++i)
    {
        // The right lane takes its envelope from the left lane of the same voice.
        for (int lane = 0; lane < used; lane += 2)
            envelope[i][lane + 1] = envelope[i][lane];
        for (int lane = used; lane < lanes; ++lane)
            signal[i][lane] = envelope[i][lane] = 0.0f;
    }
    // Covers a partial last control step, because step * controlInterval < n still holds for it.
    for (int step = 0; step * controlInterval < n; ++step)
    {
        for (int lane = 0; lane < used; lane += 2)
            coefficient[step][lane + 1] = coefficient[step][lane];
        for (int lane = used; lane < lanes; ++lane)
            coefficient[step][lane] = 0.0f;
    }
    // A zero amplitude keeps the spare lanes' output at 0 whatever their memories hold.
    for (int lane = used; lane < lanes; ++lane)
        amplitude[lane] = 0.0f;

    // Zero-initialised, so the spare lanes start from zero memories; only the used lanes are
    // stored back at the end.
    LaneStates st {};
    for (int lane = 0; lane < used; ++lane)
    {
        const FilterState& s = *states[lane];
        st.ic1[lane] = s.ic1;
        st.ic2[lane] = s.ic2;
        st.s1[lane] = s.s1;
        st.s2[lane] = s.s2;
        st.s3[lane] = s.s3;
        st.s4[lane] = s.s4;
    }

    // The int from the caller is cast here, so values outside the enum go to the default branch.
    switch (static_cast<FilterType> (type))
    {
        case FilterType::Ladder24: runLadder (*this, st, resonance, driveGain, n, lanes); break;
        case FilterType::Lowpass12: runStateVariable<FilterType::Lowpass12> (*this, st, resonance, driveGain, n, lanes); break;
        case FilterType::Bandpass12: runStateVariable<FilterType::Bandpass12> (*this, st, resonance, driveGain, n, lanes); break;
        case FilterType::Highpass12: runStateVariable<FilterType::Highpass12> (*this, st, resonance, driveGain, n, lanes); break;
        default: runStateVariable<static_cast<FilterType> (-1)> (*this, st, resonance, driveGain, n, lanes); break;
    }

    // Writes each used lane's memories back through its own pointer, ready for the next chunk.
    for (int lane = 0; lane < used; ++lane)
    {
        FilterState& s = *states[lane];
        s.ic1 = st.ic1[lane];
        s.ic2 = st.ic2[lane];
        s.s1 = st.s1[lane];
        s.s2 = st.s2[lane];
        s.s3 = st.s3[lane];
        s.s4 = st.s4[lane];
    }
}
} // namespace nimbra::dsp
