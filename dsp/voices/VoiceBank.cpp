#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/voices/VoiceBank.h"

#include "dsp/simd/LaneVector.h"

#include <algorithm>
#include <cmath>

namespace nimbra::dsp
{
namespace
{
constexpr int controlInterval = Voice::controlInterval;
constexpr int rightColumn = maxVoices; // signal column of a slot's right channel

using StepArray = float[Voice::maxChunkSteps][maxVoices];
using CopyArray = float[maxUnison][maxVoices];

using lanes::LaneVector;
constexpr int group = lanes::group; // lanes run in whole groups of this many

// Whether two lane vectors hold the same bits in every lane (-0 and +0 differ), so a
// function of them gives the same results.
[[gnu::always_inline]] inline bool sameBits (LaneVector a, LaneVector b) noexcept
{
    return ! anyLane (reinterpret_cast<lanes::LaneInts> (a) != reinterpret_cast<lanes::LaneInts> (b));
}

// Where a chunk's samples fall on the voices' control steps.
struct StepGrid
{
    int phase; // samples of the first step that came before the chunk

    int stepOf (int i) const noexcept { return (i + phase) / controlInterval; }
    bool startsStep (int i) const noexcept { return (i + phase) % controlInterval == 0; }
    int endOf (int step) const noexcept { return (step + 1) * controlInterval - phase; } // one past its last sample
};

// One unison oscillator of every slot, added into the signal over the samples in which
// it sounds: each sample's copies summed in index order (sumCopies, as a lone voice),
// then scaled by the level. A group of lanes of vector type V at a time, its phases and
// each sample's sums held in registers.
template <typename V, typename Shape>
[[gnu::always_inline]] inline void addOscillator (VoiceBank& bank, CopyArray& phase, const StepArray& frequency,
                                                  const StepArray& width, const UnisonLayout& layout,
                                                  const float* level, SampleSpan span, StepGrid grid, int lanes,
                                                  float inverseRate, Shape shape) noexcept
{
    constexpr int laneCount = lanes::widthOf<V>;
    const int count = layout.count;
    for (int base = 0; base < lanes; base += laneCount)
    {
        V ph[maxUnison];
        V dt[maxUnison];
        V reciprocal[maxUnison];
        for (int k = 0; k < count; ++k)
            ph[k] = lanes::loadAs<V> (phase[k] + base);
        for (int first = span.begin; first < span.end;)
        {
            // One control step at a time (cut to the span): one width, one set of increments.
            const int step = grid.stepOf (first);
            const int last = std::min (span.end, grid.endOf (step));
            const V w = lanes::loadAs<V> (width[step] + base);
            const V f = lanes::loadAs<V> (frequency[step] + base);
            for (int k = 0; k < count; ++k)
            {
                dt[k] = layout.increment (k, f, inverseRate);
                reciprocal[k] = 1.0f / dt[k];
            }
            const auto copy = [&shape, w] (V t, V d, V r) noexcept { return shape (t, d, r, w); };
            for (int i = first; i < last; ++i)
            {
                V sumLeft {};
                V sumRight {};
                sumCopies (layout, count, ph, dt, reciprocal, copy, sumLeft, sumRight);
                float* x = bank.signal[i] + base;
                lanes::store (x, lanes::loadAs<V> (x) + sumLeft * level[i]);
                lanes::store (x + rightColumn, lanes::loadAs<V> (x + rightColumn) + sumRight * level[i]);
            }
            first = last;
        }
        for (int k = 0; k < count; ++k)
            lanes::store (phase[k] + base, ph[k]);
    }
}

template <typename V>
[[gnu::always_inline]] inline void addOscillator (VoiceBank& bank, int32_t waveform, CopyArray& phase,
                                                  const StepArray& frequency, const StepArray& width,
                                                  const UnisonLayout& layout, const float* level, SampleSpan span,
                                                  StepGrid grid, int lanes, float inverseRate) noexcept
{
    switch (static_cast<Waveform> (waveform))
    {
        case Waveform::Saw:
            return addOscillator<V> (bank, phase, frequency, width, layout, level, span, grid, lanes, inverseRate,
                                     [] (V t, V dt, V r, V) noexcept { return sawWave (t, dt, r); });
        case Waveform::Square:
            return addOscillator<V> (bank, phase, frequency, width, layout, level, span, grid, lanes, inverseRate,
                                     [] (V t, V dt, V r, V w) noexcept { return pulseWave (t, dt, r, w); });
        case Waveform::Triangle:
            return addOscillator<V> (bank, phase, frequency, width, layout, level, span, grid, lanes, inverseRate,
                                     [] (V t, V, V, V) noexcept { return triangleWave (t); });
        case Waveform::Sine:
            return addOscillator<V> (bank, phase, frequency, width, layout, level, span, grid, lanes, inverseRate,
                                     [] (V t, V, V, V) noexcept
                                     {
                                         V y;
                                         for (int l = 0; l < lanes::widthOf<V>; ++l)
                                             y[l] = sineWave (t[l]);
                                         return y;
                                     });
    }
}

// The sub of every slot plus the noise the voices left, into `mono`. As the sub and
// noise of Voice::render: the phase runs on also while the sub is silent.
template <bool runSub, bool runNoise>
[[gnu::always_inline]] inline void addSub (VoiceBank& bank, const float* level, SampleSpan span, StepGrid grid, int n,
                                           int lanes) noexcept
{
    alignas (64) float phase[maxVoices] {};
    for (int s = 0; s < bank.slotCount; ++s)
        phase[s] = bank.slots[s]->sub.phase;
    for (int i = 0; i < n; ++i)
    {
        const float* __restrict step = bank.subIncrement[grid.stepOf (i)];
        const float* __restrict noise = bank.steps.noise[i];
        float* __restrict mono = bank.mono[i];
        const float gain = span.contains (i) ? level[i] : 0.0f;
        alignas (64) float next[maxVoices];
        int beyondOneCycle = 0;
        for (int l = 0; l < lanes; ++l)
        {
            const float p = phase[l];
            float out = 0.0f;
            if constexpr (runSub)
                out = fastSine (p) * gain;
            if constexpr (runNoise)
                out = out + noise[l];
            mono[l] = out;
            next[l] = p + step[l];
            // Below two cycles, subtracting 1 is what SubOscillator::advance does.
            phase[l] = next[l] >= 1.0f ? next[l] - 1.0f : next[l];
            beyondOneCycle |= next[l] >= 2.0f ? 1 : 0;
        }
        if (beyondOneCycle != 0) // only at extreme transpositions
            for (int l = 0; l < lanes; ++l)
                if (next[l] >= 2.0f)
                    phase[l] = next[l] - std::floor (next[l]);
    }
    for (int s = 0; s < bank.slotCount; ++s)
        bank.slots[s]->sub.phase = phase[s];
}

[[gnu::always_inline]] inline void addSub (VoiceBank& bank, const float* level, SampleSpan span, bool runNoise,
                                           StepGrid grid, int n, int lanes) noexcept
{
    if (! span.empty())
        runNoise ? addSub<true, true> (bank, level, span, grid, n, lanes) : addSub<true, false> (bank, level, span, grid, n, lanes);
    else
        runNoise ? addSub<false, true> (bank, level, span, grid, n, lanes) : addSub<false, false> (bank, level, span, grid, n, lanes);
}

// One oscillator of every slot: its phases moved into the lanes, rendered (lane vector V),
// moved back.
struct OscillatorRun
{
    UnisonPhases Voice::*which;
    const UnisonLayout& layout;
    int32_t waveform;
    const StepArray& frequency;
    const StepArray& width;
    const float* level;
    SampleSpan span;
    StepGrid grid;
    int lanes;
    float inverseRate;
};

template <typename V>
[[gnu::always_inline]] inline void runOscillator (VoiceBank& bank, const OscillatorRun& run) noexcept
{
    const auto copies = static_cast<std::size_t> (run.layout.count);
    for (int s = 0; s < bank.slotCount; ++s)
        for (std::size_t k = 0; k < copies; ++k)
            bank.phase[k][s] = (bank.slots[s]->*run.which).phase[k];
    addOscillator<V> (bank, run.waveform, bank.phase, run.frequency, run.width, run.layout, run.level, run.span,
                      run.grid, run.lanes, run.inverseRate);
    for (int s = 0; s < bank.slotCount; ++s)
        for (std::size_t k = 0; k < copies; ++k)
            (bank.slots[s]->*run.which).phase[k] = bank.phase[k][s];
}

#if NIMBRA_HAS_WIDE_LANES
// The same sixteen lanes at a time, for CPUs with AVX-512 (see VoiceBank::laneWidthFor).
NIMBRA_WIDE_LANES [[gnu::noinline]] void runOscillatorWide (VoiceBank& bank, const OscillatorRun& run) noexcept
{
    runOscillator<lanes::WideLaneVector> (bank, run);
}
#endif

// One channel's filter memories for a group of lanes.
struct LaneFilterState
{
    LaneVector ic1, ic2, s1, s2, s3, s4;
};

// Filter memories of `Groups` lane groups starting at lane `base`, both channels.
template <int Groups>
struct LaneFilterMemory
{
    LaneFilterState channel[Groups][2];

    void load (const VoiceBank& bank, int base) noexcept
    {
        alignas (32) float memory[6][group] {};
        for (int g = 0; g < Groups; ++g)
            for (int side = 0; side < 2; ++side)
            {
                const int first = base + g * group;
                const int used = std::clamp (bank.slotCount - first, 0, group);
                for (int l = 0; l < used; ++l)
                {
                    const Voice& voice = *bank.slots[first + l];
                    const FilterState& s = side == 0 ? voice.filterLeft : voice.filterRight;
                    const float values[6] { s.ic1, s.ic2, s.s1, s.s2, s.s3, s.s4 };
                    for (int m = 0; m < 6; ++m)
                        memory[m][l] = values[m];
                }
                for (int l = used; l < group; ++l)
                    for (int m = 0; m < 6; ++m)
                        memory[m][l] = 0.0f;
                channel[g][side] = { lanes::load (memory[0]), lanes::load (memory[1]), lanes::load (memory[2]),
                                     lanes::load (memory[3]), lanes::load (memory[4]), lanes::load (memory[5]) };
            }
    }

    void store (VoiceBank& bank, int base) const noexcept
    {
        alignas (32) float memory[6][group] {};
        for (int g = 0; g < Groups; ++g)
            for (int side = 0; side < 2; ++side)
            {
                const LaneFilterState& c = channel[g][side];
                const LaneVector values[6] { c.ic1, c.ic2, c.s1, c.s2, c.s3, c.s4 };
                for (int m = 0; m < 6; ++m)
                    lanes::store (memory[m], values[m]);
                const int first = base + g * group;
                const int used = std::clamp (bank.slotCount - first, 0, group);
                for (int l = 0; l < used; ++l)
                {
                    Voice& voice = *bank.slots[first + l];
                    FilterState& s = side == 0 ? voice.filterLeft : voice.filterRight;
                    s = { memory[0][l], memory[1][l], memory[2][l], memory[3][l], memory[4][l], memory[5][l] };
                }
            }
    }
};

// Runs one filter structure over both channels of every slot and applies each voice's
// output gain and envelope, `Groups` groups of lanes at a time with their memories in
// registers: the groups' serial chains are independent, so they overlap. The
// structure's coefficients depend on the voice's cutoff and the shared resonance and
// drive; they are rebuilt at control steps and whenever resonance or drive moved.
template <typename Lanes, int Groups>
[[gnu::always_inline]] inline void runFilterGroups (VoiceBank& bank, const float* resonance, const float* driveGain,
                                                    StepGrid grid, int n, int base) noexcept
{
    LaneFilterMemory<Groups> state;
    state.load (bank, base);
    LaneVector amplitude[Groups];
    for (int g = 0; g < Groups; ++g)
        amplitude[g] = lanes::load (bank.steps.amplitude + base + g * group);
    Lanes filter[Groups];
    for (int i = 0; i < n; ++i)
    {
        if (i == 0 || grid.startsStep (i) || resonance[i] != resonance[i - 1] || driveGain[i] != driveGain[i - 1])
            for (int g = 0; g < Groups; ++g)
                filter[g].configure (lanes::load (bank.coefficient[grid.stepOf (i)] + base + g * group), resonance[i],
                                     driveGain[i]);
        for (int g = 0; g < Groups; ++g)
        {
            const int at = base + g * group;
            float* x = bank.signal[i] + at;
            const LaneVector m = lanes::load (bank.mono[i] + at);
            const LaneVector e = lanes::load (bank.envelopes.ampLevel[i] + at);
            LaneFilterState* channel = state.channel[g];
            lanes::store (x, filter[g].process (channel[0], lanes::load (x) + m) * amplitude[g] * e);
            lanes::store (x + rightColumn, filter[g].process (channel[1], lanes::load (x + rightColumn) + m) * amplitude[g] * e);
        }
    }
    state.store (bank, base);
}

template <typename Lanes>
[[gnu::always_inline]] inline void runFilter (VoiceBank& bank, const float* resonance, const float* driveGain,
                                              StepGrid grid, int n, int lanes) noexcept
{
    int base = 0;
    for (; base + 2 * group <= lanes; base += 2 * group)
        runFilterGroups<Lanes, 2> (bank, resonance, driveGain, grid, n, base);
    if (base < lanes)
        runFilterGroups<Lanes, 1> (bank, resonance, driveGain, grid, n, base);
}

// FilterFrame::make and processLadder, lane by lane.
struct LadderLanes
{
    LadderCoefficients<LaneVector> coefficients;
    float trim = 1.0f;

    [[gnu::always_inline]] void configure (LaneVector g, float resonance, float drive) noexcept
    {
        trim = 1.0f / std::sqrt (drive);
        coefficients = LadderCoefficients<LaneVector>::make (g, 4.0f * resonance, drive);
    }

    [[gnu::always_inline]] LaneVector process (LaneFilterState& st, LaneVector x) const noexcept
    {
        return ladderStep (st.s1, st.s2, st.s3, st.s4, coefficients, x) * trim;
    }
};

// FilterFrame::make and processStateVariable, lane by lane.
template <FilterType type>
struct StateVariableLanes
{
    StateVariableCoefficients<LaneVector> coefficients;

    [[gnu::always_inline]] void configure (LaneVector g, float resonance, float driveGain) noexcept
    {
        coefficients = StateVariableCoefficients<LaneVector>::make (g, resonance, driveGain);
    }

    [[gnu::always_inline]] LaneVector process (LaneFilterState& st, LaneVector x) const noexcept
    {
        return stateVariableStep (st.ic1, st.ic2, coefficients, type, x);
    }
};
} // namespace

void VoiceBank::render (const EngineSettings& settings, const VoiceShape& shape, const ChunkControls& controls,
                        float* mixLeft, float* mixRight, int n, float voiceRate) noexcept
{
    n = std::min (n, maxChunkVoiceSamples);
    if (slotCount <= 0 || n <= 0)
        return;
    envelopes.process (slots, slotCount, shape, n, controls.stepPhase);
    steps.process (slots, slotCount, envelopes, settings, shape, controls, n, voiceRate);
    renderSignal (settings, shape, controls, mixLeft, mixRight, n, voiceRate);
}

int VoiceBank::laneWidthFor (int voices) const noexcept
{
    return wideLanes && voices >= wideFromVoices ? lanes::wideGroup : group;
}

NIMBRA_HOT_CLONES void VoiceBank::renderSignal (const EngineSettings& settings, const VoiceShape& shape,
                                                const ChunkControls& controls, float* mixLeft, float* mixRight, int n,
                                                float voiceRate) noexcept
{
    const float inverseRate = 1.0f / voiceRate;
    const int used = slotCount;
    const int lanes = (used + group - 1) / group * group;
    const StepGrid grid { controls.stepPhase };
    const int stepCount = grid.stepOf (n - 1) + 1;

    // Notes to coefficients and frequencies (the same kernels as a lone voice's). Held
    // notes under settled envelopes ask for the same values step after step: a lane group
    // whose notes are bit for bit those of the step before takes that step's results.
    for (int step = 0; step < stepCount; ++step)
        for (int base = 0; base < lanes; base += group)
        {
            const LaneVector pitch1 = lanes::load (steps.pitch1[step] + base);
            const LaneVector pitch2 = lanes::load (steps.pitch2[step] + base);
            const LaneVector cutoffNote = lanes::load (steps.cutoffNote[step] + base);
            if (step > 0 && sameBits (pitch1, lanes::load (steps.pitch1[step - 1] + base))
                && sameBits (pitch2, lanes::load (steps.pitch2[step - 1] + base))
                && sameBits (cutoffNote, lanes::load (steps.cutoffNote[step - 1] + base)))
            {
                for (auto* results : { frequency1, frequency2, subIncrement, coefficient })
                    lanes::store (results[step] + base, lanes::load (results[step - 1] + base));
                continue;
            }
            const LaneVector f1 = noteToHz (pitch1);
            lanes::store (frequency1[step] + base, f1);
            lanes::store (frequency2[step] + base, noteToHz (pitch2));
            lanes::store (subIncrement[step] + base, f1 * 0.5f * inverseRate);
            lanes::store (coefficient[step] + base, prewarp (cutoffNote, voiceRate));
        }

    // The spare lanes of the last group run on quiet, finite values.
    for (int l = used; l < (laneWidthFor (used) == lanes::wideGroup ? maxVoices : lanes); ++l)
    {
        steps.amplitude[l] = 0.0f;
        for (int i = 0; i < n; ++i)
            steps.noise[i][l] = envelopes.ampLevel[i][l] = 0.0f;
        for (int step = 0; step < stepCount; ++step)
        {
            coefficient[step][l] = 0.0f;
            steps.width1[step][l] = steps.width2[step][l] = 0.5f;
            frequency1[step][l] = frequency2[step][l] = subIncrement[step][l] = 0.0f;
        }
        for (int k = 0; k < maxUnison; ++k)
            phase[k][l] = 0.0f;
    }
    for (int i = 0; i < n; ++i)
        for (int l = 0; l < lanes; ++l)
            signal[i][l] = signal[i][rightColumn + l] = 0.0f;

    const float* level1 = controls[ChunkControls::Osc1Level];
    const float* level2 = controls[ChunkControls::Osc2Level];
    const SampleSpan span1 = Voice::sourceSpan (level1, n);
    const SampleSpan span2 = Voice::sourceSpan (level2, n);
    // Written out, not as a lambda: a lambda would be built for the baseline CPU only,
    // outside this function's clones.
    const bool wide = laneWidthFor (used) == lanes::wideGroup;
    const int oscillatorLanes = wide ? maxVoices : lanes;
    const OscillatorRun runs[2] { { &Voice::osc1, shape.osc1, settings.osc1.wave, frequency1, steps.width1, level1, span1,
                                    grid, oscillatorLanes, inverseRate },
                                  { &Voice::osc2, shape.osc2, settings.osc2.wave, frequency2, steps.width2, level2, span2,
                                    grid, oscillatorLanes, inverseRate } };
    for (const OscillatorRun& run : runs)
    {
        if (run.span.empty())
            continue;
#if NIMBRA_HAS_WIDE_LANES
        if (wide)
        {
            runOscillatorWide (*this, run);
            continue;
        }
#endif
        runOscillator<LaneVector> (*this, run);
    }

    const float* subLevel = controls[ChunkControls::SubLevel];
    addSub (*this, subLevel, Voice::sourceSpan (subLevel, n),
            ! Voice::sourceSpan (controls[ChunkControls::NoiseLevel], n).empty(), grid, n, lanes);

    const float* resonance = controls[ChunkControls::Resonance];
    const float* driveGain = controls[ChunkControls::DriveGain];
    switch (static_cast<FilterType> (settings.filterType))
    {
        case FilterType::Ladder24: runFilter<LadderLanes> (*this, resonance, driveGain, grid, n, lanes); break;
        case FilterType::Lowpass12: runFilter<StateVariableLanes<FilterType::Lowpass12>> (*this, resonance, driveGain, grid, n, lanes); break;
        case FilterType::Bandpass12: runFilter<StateVariableLanes<FilterType::Bandpass12>> (*this, resonance, driveGain, grid, n, lanes); break;
        case FilterType::Highpass12: runFilter<StateVariableLanes<FilterType::Highpass12>> (*this, resonance, driveGain, grid, n, lanes); break;
        default: runFilter<StateVariableLanes<static_cast<FilterType> (-1)>> (*this, resonance, driveGain, grid, n, lanes); break;
    }

    // Slot order is voice order, as the voices one by one would add themselves.
    for (int i = 0; i < n; ++i)
    {
        float left = mixLeft[i];
        float right = mixRight[i];
        for (int s = 0; s < used; ++s)
        {
            left += signal[i][s];
            right += signal[i][rightColumn + s];
        }
        mixLeft[i] = left;
        mixRight[i] = right;
    }
}
} // namespace nimbra::dsp
