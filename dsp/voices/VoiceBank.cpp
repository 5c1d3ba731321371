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
template <typename V>
[[gnu::always_inline]] inline bool sameBits (V a, V b) noexcept
{
    using Bits = decltype (a < b);
    return ! anyLane (reinterpret_cast<Bits> (a) != reinterpret_cast<Bits> (b));
}

// Where a chunk's samples fall on the voices' control steps.
struct StepGrid
{
    int phase; // samples of the first step that came before the chunk

    int stepOf (int i) const noexcept { return (i + phase) / controlInterval; }
    bool startsStep (int i) const noexcept { return (i + phase) % controlInterval == 0; }
    int endOf (int step) const noexcept { return (step + 1) * controlInterval - phase; } // one past its last sample
};

// One oscillator of every slot: its layout, waveform and per-step frequencies and
// widths, its level and the samples in which it sounds, and its copies' phases, moved
// into the lanes for the chunk.
struct OscillatorRun
{
    UnisonPhases Voice::*which;
    CopyArray& phase;
    const UnisonLayout& layout;
    int32_t waveform;
    const StepArray& frequency;
    const StepArray& width;
    const float* level;
    SampleSpan span;
};

// One control step of one oscillator, samples [first, last), added into the signal of
// the lanes from `base`: each sample's copies summed in index order (sumCopies, as a lone
// voice), then scaled by the level. A group of lanes of vector type V at a time, its
// phases and each sample's sums held in registers.
// The phase steps of one oscillator's copies in a group of lanes, with what the
// band-limiting takes from them, and the frequencies they were worked out for. Kept from
// one control step to the next: held notes ask for the same frequencies again, and the
// division need not run again.
template <typename V>
struct CopyIncrements
{
    V dt[maxUnison], reciprocal[maxUnison], limit[maxUnison];
    V frequency;
    bool valid = false;
};

template <typename V, int count, typename Shape>
[[gnu::always_inline]] inline void addCopiesStep (VoiceBank& bank, const OscillatorRun& run, int step, int first,
                                                  int last, int base, float inverseRate, CopyIncrements<V>& increments,
                                                  Shape shape) noexcept
{
    const UnisonLayout& layout = run.layout;
    const V w = lanes::loadAs<V> (run.width[step] + base);
    V ph[count];
    for (int k = 0; k < count; ++k)
        ph[k] = lanes::loadAs<V> (run.phase[k] + base);
    const V f = lanes::loadAs<V> (run.frequency[step] + base);
    if (! increments.valid || ! sameBits (f, increments.frequency))
    {
        increments.frequency = f;
        increments.valid = true;
        for (int k = 0; k < count; ++k)
        {
            increments.dt[k] = layout.increment (k, f, inverseRate);
            increments.reciprocal[k] = 1.0f / increments.dt[k];
            increments.limit[k] = 1.0f - increments.dt[k];
        }
    }
    const V* dt = increments.dt;
    const V* reciprocal = increments.reciprocal;
    const V* limit = increments.limit;
    for (int i = first; i < last; ++i)
    {
        // The copies summed in index order, as sumCopies does for a lone voice.
        V sumLeft {};
        V sumRight {};
        for (int k = 0; k < count; ++k)
        {
            const V t = ph[k];
            const V y = shape (t, dt[k], reciprocal[k], limit[k], w);
            ph[k] = advancePhase (t, dt[k]);
            sumLeft += y * layout.gainLeft[static_cast<std::size_t> (k)];
            sumRight += y * layout.gainRight[static_cast<std::size_t> (k)];
        }
        float* x = bank.signal[i] + base;
        lanes::store (x, lanes::loadAs<V> (x) + sumLeft * run.level[i]);
        lanes::store (x + rightColumn, lanes::loadAs<V> (x + rightColumn) + sumRight * run.level[i]);
    }
    for (int k = 0; k < count; ++k)
        lanes::store (run.phase[k] + base, ph[k]);
}

// The copy count as a constant, so the copies' phases and increments stay in registers.
template <typename V, typename Shape>
[[gnu::always_inline]] inline void addOscillatorStep (VoiceBank& bank, const OscillatorRun& run, int step, int first,
                                                      int last, int base, float inverseRate, CopyIncrements<V>& increments,
                                                      Shape shape) noexcept
{
    switch (run.layout.count)
    {
        case 1: return addCopiesStep<V, 1> (bank, run, step, first, last, base, inverseRate, increments, shape);
        case 2: return addCopiesStep<V, 2> (bank, run, step, first, last, base, inverseRate, increments, shape);
        case 3: return addCopiesStep<V, 3> (bank, run, step, first, last, base, inverseRate, increments, shape);
        case 4: return addCopiesStep<V, 4> (bank, run, step, first, last, base, inverseRate, increments, shape);
        case 5: return addCopiesStep<V, 5> (bank, run, step, first, last, base, inverseRate, increments, shape);
        case 6: return addCopiesStep<V, 6> (bank, run, step, first, last, base, inverseRate, increments, shape);
        case 7: return addCopiesStep<V, 7> (bank, run, step, first, last, base, inverseRate, increments, shape);
        default: return addCopiesStep<V, maxUnison> (bank, run, step, first, last, base, inverseRate, increments, shape);
    }
}

template <typename V>
[[gnu::always_inline]] inline void addOscillatorStep (VoiceBank& bank, const OscillatorRun& run, int step, int first,
                                                      int last, int base, float inverseRate,
                                                      CopyIncrements<V>& increments) noexcept
{
    switch (static_cast<Waveform> (run.waveform))
    {
        case Waveform::Saw:
            return addOscillatorStep<V> (bank, run, step, first, last, base, inverseRate, increments,
                                         [] (V t, V dt, V r, V limit, V) noexcept { return sawWave (t, dt, r, limit); });
        case Waveform::Square:
            return addOscillatorStep<V> (bank, run, step, first, last, base, inverseRate, increments,
                                         [] (V t, V dt, V r, V limit, V w) noexcept { return pulseWave (t, dt, r, limit, w); });
        case Waveform::Triangle:
            return addOscillatorStep<V> (bank, run, step, first, last, base, inverseRate, increments,
                                         [] (V t, V, V, V, V) noexcept { return triangleWave (t); });
        case Waveform::Sine:
            return addOscillatorStep<V> (bank, run, step, first, last, base, inverseRate, increments,
                                         [] (V t, V, V, V, V) noexcept
                                         {
                                             V y;
                                             for (int l = 0; l < lanes::widthOf<V>; ++l)
                                                 y[l] = sineWave (t[l]);
                                             return y;
                                         });
    }
}

// The notes of the chunk's steps to filter coefficients, oscillator frequencies and the
// sub's phase steps (the same kernels as a lone voice's), a group of lanes of vector
// type V at a time. Held notes ask for the same values step after step, and a filter
// envelope often moves the cutoff alone: each note of a lane group that is bit for bit
// that of the step before takes that step's results.
template <typename V>
[[gnu::always_inline]] inline void convertNotes (VoiceBank& bank, int stepCount, int lanes, float voiceRate,
                                                 float inverseRate) noexcept
{
    const BankControls& steps = bank.steps;
    const auto repeats = [] (const StepArray& notes, int step, int base) noexcept
    { return step > 0 && sameBits (lanes::loadAs<V> (notes[step] + base), lanes::loadAs<V> (notes[step - 1] + base)); };
    const auto carry = [] (StepArray& results, int step, int base) noexcept
    { lanes::store (results[step] + base, lanes::loadAs<V> (results[step - 1] + base)); };
    for (int step = 0; step < stepCount; ++step)
        for (int base = 0; base < lanes; base += lanes::widthOf<V>)
        {
            if (repeats (steps.pitch1, step, base))
            {
                carry (bank.frequency1, step, base);
                carry (bank.subIncrement, step, base);
            }
            else
            {
                const V f1 = noteToHz (lanes::loadAs<V> (steps.pitch1[step] + base));
                lanes::store (bank.frequency1[step] + base, f1);
                lanes::store (bank.subIncrement[step] + base, f1 * 0.5f * inverseRate);
            }
            if (repeats (steps.pitch2, step, base))
                carry (bank.frequency2, step, base);
            else
                lanes::store (bank.frequency2[step] + base, noteToHz (lanes::loadAs<V> (steps.pitch2[step] + base)));
            if (repeats (steps.cutoffNote, step, base))
                carry (bank.coefficient, step, base);
            else
                lanes::store (bank.coefficient[step] + base,
                              prewarp (lanes::loadAs<V> (steps.cutoffNote[step] + base), voiceRate));
        }
}

// How far the sub's phases may get within a control step: below one cycle (nothing to
// wrap), below two (subtracting 1 wraps) or further (only at extreme transpositions).
enum class SubReach
{
    belowOne,
    belowTwo,
    further
};

// Samples [first, last) of one control step of the sub plus noise of the lanes from
// `base`, the phases `p` stepped by `increment`, as SubOscillator::render.
template <typename V, bool runSub, bool runNoise, SubReach reach>
[[gnu::always_inline]] inline void addSubStep (VoiceBank& bank, V& p, V increment, const float* level, SampleSpan span,
                                               int first, int last, int base) noexcept
{
    for (int i = first; i < last; ++i)
    {
        V out {};
        if constexpr (runSub)
            out = fastSine (p) * (span.contains (i) ? level[i] : 0.0f);
        if constexpr (runNoise)
            out = out + lanes::loadAs<V> (bank.steps.noise[i] + base);
        lanes::store (bank.mono[i] + base, out);
        const V next = p + increment;
        if constexpr (reach == SubReach::belowOne)
            p = next;
        else
        {
            // Below two cycles, subtracting 1 is what SubOscillator::advance does.
            p = next >= 1.0f ? next - 1.0f : next;
            if constexpr (reach == SubReach::further)
                if (anyLane (next >= 2.0f)) [[unlikely]]
                    for (int l = 0; l < lanes::widthOf<V>; ++l)
                        if (next[l] >= 2.0f)
                            p[l] = next[l] - std::floor (next[l]);
        }
    }
}

// The sub of every slot plus the noise the voices left, into `mono`, a group of lanes
// of vector type V at a time with its phases in registers. As the sub and noise of
// Voice::render: the phase runs on also while the sub is silent. A phase can step to two
// cycles or more only where `someFast`. Each phase wraps once in hundreds of samples, so
// most steps need no wrapping at all: a step that starts a whole step's increments (and
// more than any rounding of them) below one cycle in every lane skips it, and the phases'
// chain from sample to sample is a single add.
template <typename V, bool runSub, bool runNoise, bool someFast>
[[gnu::always_inline]] inline void addSub (VoiceBank& bank, float* phase, const float* level, SampleSpan span,
                                           StepGrid grid, int n, int lanes) noexcept
{
    for (int base = 0; base < lanes; base += lanes::widthOf<V>)
    {
        V p = lanes::loadAs<V> (phase + base);
        for (int first = 0; first < n;)
        {
            const int step = grid.stepOf (first);
            const int last = std::min (n, grid.endOf (step));
            const V increment = lanes::loadAs<V> (bank.subIncrement[step] + base);
            if constexpr (someFast)
                addSubStep<V, runSub, runNoise, SubReach::further> (bank, p, increment, level, span, first, last, base);
            else if (anyLane (p + static_cast<float> (controlInterval) * increment >= 0.99999f))
                addSubStep<V, runSub, runNoise, SubReach::belowTwo> (bank, p, increment, level, span, first, last, base);
            else
                addSubStep<V, runSub, runNoise, SubReach::belowOne> (bank, p, increment, level, span, first, last, base);
            first = last;
        }
        lanes::store (phase + base, p);
    }
}

template <typename V, bool runSub, bool runNoise>
[[gnu::always_inline]] inline void addSub (VoiceBank& bank, float* phase, const float* level, SampleSpan span,
                                           StepGrid grid, int n, int lanes) noexcept
{
    // A phase below one cycle stepped by less than one stays below two (the sum is at
    // most 2 - 2^-23). NaN counts as fast.
    bool someFast = false;
    for (int base = 0; base < lanes; base += lanes::widthOf<V>)
    {
        auto slow = lanes::loadAs<V> (phase + base) < 1.0f;
        for (int step = 0; step <= grid.stepOf (n - 1); ++step)
            slow &= lanes::loadAs<V> (bank.subIncrement[step] + base) < 1.0f;
        someFast = someFast || anyLane (slow == 0);
    }
    someFast ? addSub<V, runSub, runNoise, true> (bank, phase, level, span, grid, n, lanes)
             : addSub<V, runSub, runNoise, false> (bank, phase, level, span, grid, n, lanes);
}

template <typename V>
[[gnu::always_inline]] inline void addSub (VoiceBank& bank, const float* level, SampleSpan span, bool runNoise,
                                           StepGrid grid, int n, int lanes) noexcept
{
    alignas (64) float phase[maxVoices] {};
    for (int s = 0; s < bank.slotCount; ++s)
        phase[s] = bank.slots[s]->sub.phase;
    if (! span.empty())
        runNoise ? addSub<V, true, true> (bank, phase, level, span, grid, n, lanes)
                 : addSub<V, true, false> (bank, phase, level, span, grid, n, lanes);
    else
        runNoise ? addSub<V, false, true> (bank, phase, level, span, grid, n, lanes)
                 : addSub<V, false, false> (bank, phase, level, span, grid, n, lanes);
    for (int s = 0; s < bank.slotCount; ++s)
        bank.slots[s]->sub.phase = phase[s];
}

// One channel's filter memories for a group of lanes.
template <typename V>
struct LaneFilterState
{
    V ic1, ic2, s1, s2, s3, s4;
};

// Filter memories of the lanes from `base`, both channels.
template <typename V>
struct LaneFilterMemory
{
    static constexpr int width = lanes::widthOf<V>;
    LaneFilterState<V> channel[2];

    void load (const VoiceBank& bank, int base) noexcept
    {
        alignas (64) float memory[6][width] {};
        const int used = std::clamp (bank.slotCount - base, 0, width);
        for (int side = 0; side < 2; ++side)
        {
            for (int l = 0; l < used; ++l)
            {
                const Voice& voice = *bank.slots[base + l];
                const FilterState& s = side == 0 ? voice.filterLeft : voice.filterRight;
                const float values[6] { s.ic1, s.ic2, s.s1, s.s2, s.s3, s.s4 };
                for (int m = 0; m < 6; ++m)
                    memory[m][l] = values[m];
            }
            for (int l = used; l < width; ++l)
                for (int m = 0; m < 6; ++m)
                    memory[m][l] = 0.0f;
            channel[side] = { lanes::loadAs<V> (memory[0]), lanes::loadAs<V> (memory[1]), lanes::loadAs<V> (memory[2]),
                              lanes::loadAs<V> (memory[3]), lanes::loadAs<V> (memory[4]), lanes::loadAs<V> (memory[5]) };
        }
    }

    void store (VoiceBank& bank, int base) const noexcept
    {
        alignas (64) float memory[6][width] {};
        const int used = std::clamp (bank.slotCount - base, 0, width);
        for (int side = 0; side < 2; ++side)
        {
            const LaneFilterState<V>& c = channel[side];
            const V values[6] { c.ic1, c.ic2, c.s1, c.s2, c.s3, c.s4 };
            for (int m = 0; m < 6; ++m)
                lanes::store (memory[m], values[m]);
            for (int l = 0; l < used; ++l)
            {
                Voice& voice = *bank.slots[base + l];
                FilterState& s = side == 0 ? voice.filterLeft : voice.filterRight;
                s = { memory[0][l], memory[1][l], memory[2][l], memory[3][l], memory[4][l], memory[5][l] };
            }
        }
    }
};

// FilterFrame::make and processLadder, lane by lane.
template <typename V>
struct LadderLanes
{
    LadderCoefficients<V> coefficients;
    float trim = 1.0f;

    [[gnu::always_inline]] void configure (V g, float resonance, float drive) noexcept
    {
        trim = 1.0f / std::sqrt (drive);
        coefficients = LadderCoefficients<V>::make (g, 4.0f * resonance, drive);
    }

    [[gnu::always_inline]] V process (LaneFilterState<V>& st, V x) const noexcept
    {
        return ladderStep (st.s1, st.s2, st.s3, st.s4, coefficients, x) * trim;
    }
};

// FilterFrame::make and processStateVariable, lane by lane.
template <typename V, FilterType type>
struct StateVariableLanes
{
    StateVariableCoefficients<V> coefficients;

    [[gnu::always_inline]] void configure (V g, float resonance, float driveGain) noexcept
    {
        coefficients = StateVariableCoefficients<V>::make (g, resonance, driveGain);
    }

    [[gnu::always_inline]] V process (LaneFilterState<V>& st, V x) const noexcept
    {
        return stateVariableStep (st.ic1, st.ic2, coefficients, type, x);
    }
};

// What the filters of every slot need besides their memories.
struct FilterRun
{
    int32_t type;
    const float* resonance;
    const float* driveGain;
};

// One control step, samples [first, last), of one filter structure over both channels
// of the lanes from `base`, with the voices' output gain and envelope. The structure's
// coefficients depend on the voice's cutoff and the shared resonance and drive; they are
// built at the step's start and again whenever resonance or drive moved.
template <typename V, typename Lanes>
[[gnu::always_inline]] inline void filterStep (VoiceBank& bank, LaneFilterMemory<V>& state, V amplitude,
                                               const FilterRun& run, int step, int first, int last, int base) noexcept
{
    Lanes filter;
    for (int i = first; i < last; ++i)
    {
        if (i == first || run.resonance[i] != run.resonance[i - 1] || run.driveGain[i] != run.driveGain[i - 1])
            filter.configure (lanes::loadAs<V> (bank.coefficient[step] + base), run.resonance[i], run.driveGain[i]);
        float* x = bank.signal[i] + base;
        const V m = lanes::loadAs<V> (bank.mono[i] + base);
        const V e = lanes::loadAs<V> (bank.envelopes.ampLevel[i] + base);
        lanes::store (x, filter.process (state.channel[0], lanes::loadAs<V> (x) + m) * amplitude * e);
        lanes::store (x + rightColumn, filter.process (state.channel[1], lanes::loadAs<V> (x + rightColumn) + m) * amplitude * e);
    }
}

template <typename V>
[[gnu::always_inline]] inline void filterStep (VoiceBank& bank, LaneFilterMemory<V>& state, V amplitude,
                                               const FilterRun& run, int step, int first, int last, int base) noexcept
{
    switch (static_cast<FilterType> (run.type))
    {
        case FilterType::Ladder24:
            return filterStep<V, LadderLanes<V>> (bank, state, amplitude, run, step, first, last, base);
        case FilterType::Lowpass12:
            return filterStep<V, StateVariableLanes<V, FilterType::Lowpass12>> (bank, state, amplitude, run, step, first, last, base);
        case FilterType::Bandpass12:
            return filterStep<V, StateVariableLanes<V, FilterType::Bandpass12>> (bank, state, amplitude, run, step, first, last, base);
        case FilterType::Highpass12:
            return filterStep<V, StateVariableLanes<V, FilterType::Highpass12>> (bank, state, amplitude, run, step, first, last, base);
    }
    filterStep<V, StateVariableLanes<V, static_cast<FilterType> (-1)>> (bank, state, amplitude, run, step, first, last, base);
}

// The oscillators and filters of every slot, `lanes` lanes in groups of vector type V.
// Each control step runs both oscillators and then the filters over its samples, so the
// filters' serial chain of one step overlaps with the oscillators' work on the next.
template <typename V>
[[gnu::always_inline]] inline void renderVoices (VoiceBank& bank, const OscillatorRun (&oscillators)[2],
                                                 const FilterRun& filter, StepGrid grid, int n, int lanes,
                                                 float inverseRate) noexcept
{
    for (int base = 0; base < lanes; base += lanes::widthOf<V>)
    {
        LaneFilterMemory<V> state;
        state.load (bank, base);
        const V amplitude = lanes::loadAs<V> (bank.steps.amplitude + base);
        CopyIncrements<V> increments[2];
        for (int first = 0; first < n;)
        {
            const int step = grid.stepOf (first);
            const int last = std::min (n, grid.endOf (step));
            for (int o = 0; o < 2; ++o)
            {
                const OscillatorRun& run = oscillators[o];
                const int from = std::max (first, run.span.begin);
                const int to = std::min (last, run.span.end);
                if (from < to)
                    addOscillatorStep<V> (bank, run, step, from, to, base, inverseRate, increments[o]);
            }
            filterStep<V> (bank, state, amplitude, filter, step, first, last, base);
            first = last;
        }
        state.store (bank, base);
    }
}

#if NIMBRA_HAS_WIDE_LANES
// The same sixteen lanes at a time, for CPUs with AVX-512 (see VoiceBank::laneWidthFor).
// Flattened: the band-limiting's AVX-512 step test can only be inlined here, and left
// out of line it costs a call per copy and sample.
NIMBRA_WIDE_LANES [[gnu::noinline, gnu::flatten]] void renderVoicesWide (VoiceBank& bank, const OscillatorRun (&oscillators)[2],
                                                          const FilterRun& filter, StepGrid grid, int n,
                                                          float inverseRate) noexcept
{
    renderVoices<lanes::WideLaneVector> (bank, oscillators, filter, grid, n, maxVoices, inverseRate);
}

NIMBRA_WIDE_LANES [[gnu::noinline, gnu::flatten]] void addSubWide (VoiceBank& bank, const float* level, SampleSpan span,
                                                                    bool runNoise, StepGrid grid, int n) noexcept
{
    addSub<lanes::WideLaneVector> (bank, level, span, runNoise, grid, n, maxVoices);
}

NIMBRA_WIDE_LANES [[gnu::noinline, gnu::flatten]] void convertNotesWide (VoiceBank& bank, int stepCount, float voiceRate,
                                                                          float inverseRate) noexcept
{
    convertNotes<lanes::WideLaneVector> (bank, stepCount, maxVoices, voiceRate, inverseRate);
}
#endif
} // namespace

void VoiceBank::render (const EngineSettings& settings, const VoiceShape& shape, const ChunkControls& controls,
                        float* mixLeft, float* mixRight, int n, float voiceRate) noexcept
{
    n = std::min (n, maxChunkVoiceSamples);
    if (slotCount <= 0 || n <= 0)
        return;
    const int laneWidth = laneWidthFor (slotCount);
    envelopes.process (slots, slotCount, shape, n, controls.stepPhase, laneWidth);
    steps.process (slots, slotCount, envelopes, settings, shape, controls, n, voiceRate, laneWidth);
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

    // Notes to coefficients and frequencies.
#if NIMBRA_HAS_WIDE_LANES
    if (laneWidthFor (used) == lanes::wideGroup)
        convertNotesWide (*this, stepCount, voiceRate, inverseRate);
    else
#endif
        convertNotes<LaneVector> (*this, stepCount, lanes, voiceRate, inverseRate);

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
            phase1[k][l] = phase2[k][l] = 0.0f;
    }
    // Whole rows, columns no lane reads included: one run of memory.
    std::fill_n (&signal[0][0], n * 2 * maxVoices, 0.0f);

    // The sub and noise first: the filters take them in with the oscillators.
    const float* subLevel = controls[ChunkControls::SubLevel];
    const SampleSpan subSpan = Voice::sourceSpan (subLevel, n);
    const bool withNoise = ! Voice::sourceSpan (controls[ChunkControls::NoiseLevel], n).empty();
#if NIMBRA_HAS_WIDE_LANES
    if (laneWidthFor (used) == lanes::wideGroup)
        addSubWide (*this, subLevel, subSpan, withNoise, grid, n);
    else
#endif
        addSub<LaneVector> (*this, subLevel, subSpan, withNoise, grid, n, lanes);

    const float* level1 = controls[ChunkControls::Osc1Level];
    const float* level2 = controls[ChunkControls::Osc2Level];
    const OscillatorRun oscillators[2] { { &Voice::osc1, phase1, shape.osc1, settings.osc1.wave, frequency1, steps.width1,
                                           level1, Voice::sourceSpan (level1, n) },
                                         { &Voice::osc2, phase2, shape.osc2, settings.osc2.wave, frequency2, steps.width2,
                                           level2, Voice::sourceSpan (level2, n) } };
    for (const OscillatorRun& run : oscillators)
        for (int s = 0; s < used; ++s)
            for (int k = 0; k < run.layout.count; ++k)
                run.phase[k][s] = (slots[s]->*run.which).phase[static_cast<std::size_t> (k)];

    const FilterRun filter { settings.filterType, controls[ChunkControls::Resonance], controls[ChunkControls::DriveGain] };
    // Written out, not as a lambda: a lambda would be built for the baseline CPU only,
    // outside this function's clones.
#if NIMBRA_HAS_WIDE_LANES
    if (laneWidthFor (used) == lanes::wideGroup)
        renderVoicesWide (*this, oscillators, filter, grid, n, inverseRate);
    else
#endif
        renderVoices<LaneVector> (*this, oscillators, filter, grid, n, lanes, inverseRate);

    for (const OscillatorRun& run : oscillators)
        for (int s = 0; s < used; ++s)
            for (int k = 0; k < run.layout.count; ++k)
                (slots[s]->*run.which).phase[static_cast<std::size_t> (k)] = run.phase[k][s];

    // Slot order is voice order, as the voices one by one would add themselves. Eight
    // samples at a time: their rows of eight slots turned into one vector per slot, added
    // in slot order, so the eight samples' sums run side by side.
    int i = 0;
    for (; i + group <= n; i += group)
    {
        LaneVector left = lanes::load (mixLeft + i);
        LaneVector right = lanes::load (mixRight + i);
        for (int base = 0; base < used; base += group)
        {
            LaneVector leftSlots[group], rightSlots[group];
            for (int k = 0; k < group; ++k)
            {
                leftSlots[k] = lanes::load (signal[i + k] + base);
                rightSlots[k] = lanes::load (signal[i + k] + rightColumn + base);
            }
            lanes::transpose (leftSlots);
            lanes::transpose (rightSlots);
            for (int k = 0; k < std::min (group, used - base); ++k)
            {
                left += leftSlots[k];
                right += rightSlots[k];
            }
        }
        lanes::store (mixLeft + i, left);
        lanes::store (mixRight + i, right);
    }
    for (; i < n; ++i)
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
