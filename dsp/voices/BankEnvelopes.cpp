#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/voices/BankEnvelopes.h"

#include "dsp/simd/LaneVector.h"

#include <algorithm>
#include <limits>

namespace nimbra::dsp
{
namespace
{
using lanes::LaneVector;
constexpr int group = lanes::group;
constexpr int controlInterval = Voice::controlInterval;

template <typename V>
using MaskOf = decltype (V {} < V {});

// A directed end no level reaches: sustaining and holding lanes never hand over.
constexpr float unreachable = std::numeric_limits<float>::infinity();

// The envelopes of `Groups` lane groups of vector type V: the amplitude envelopes of
// all slots, then their filter envelopes. Each lane steps its envelope's current stage; a
// lane whose segment ends hands over to the next stage (rare, so done lane by lane).
template <typename V, int Groups>
struct EnvelopeLanes
{
    static constexpr int width = lanes::widthOf<V>;

    EnvelopeState* envelope[Groups * width] {}; // null for spare lanes
    const EnvelopeShape* shape[Groups] {};      // the amplitude shape, then the filter's
    float sustain[Groups] {};
    int* sounding = nullptr; // per amplitude lane: samples before it came to rest in Idle

    // Per lane: the segment's coefficients, its direction (+1 rising, -1 falling) and
    // end times the direction, so one compare finds the lanes that got there.
    V coef[Groups] {}, add[Groups] {}, direction[Groups] {}, directedEnd[Groups] {};
    MaskOf<V> sustaining[Groups] {}, holding[Groups] {};
    bool anyStill = false; // some lane sustains or holds

    void setLane (int lane) noexcept
    {
        const int g = lane / width;
        const int l = lane % width;
        const EnvelopeState* e = envelope[lane];
        const EnvelopeSegment s = e != nullptr ? e->segment (*shape[g]) : EnvelopeSegment { 1.0f, 0.0f, 0.0f, false, EnvStage::Idle };
        const bool exponential = e != nullptr && e->exponential();
        const float sign = s.rising ? 1.0f : -1.0f;
        coef[g][l] = s.coef;
        add[g][l] = s.add;
        direction[g][l] = exponential ? sign : 1.0f;
        directedEnd[g][l] = exponential ? sign * s.end : unreachable;
        sustaining[g][l] = e != nullptr && e->stage == EnvStage::Sustain ? -1 : 0;
        holding[g][l] = exponential || sustaining[g][l] != 0 ? 0 : -1;
    }

    // After lanes were set.
    void refreshStill() noexcept
    {
        anyStill = false;
        for (int k = 0; k < Groups; ++k)
            anyStill = anyStill || anyLane (sustaining[k] | holding[k]);
    }

    // As EnvelopeState::process, sample i of group g from level `now`.
    [[gnu::always_inline]] V step (int g, V now, int i) noexcept
    {
        V next = EnvelopeSegment::step (now, coef[g], add[g]);
        if (anyStill)
        {
            next = sustaining[g] ? EnvelopeShape::sustainStep (now, sustain[g]) : next;
            next = holding[g] ? now : next;
        }
        // Multiplying by +-1 is exact: next * direction >= directedEnd is next >= end
        // rising and next <= end falling.
        const MaskOf<V> reached = next * direction[g] >= directedEnd[g];
        if (anyLane (reached)) [[unlikely]]
            handOver (g, reached, next, i);
        return next;
    }

    // Lanes whose segment ended hold its end and start the next stage. Out of line and
    // built once for both CPU versions, so the vectors cross by reference: their
    // by-value passing differs between the two.
    [[gnu::noinline]] void handOver (int g, const MaskOf<V>& reached, V& next, int i) noexcept
    {
        for (int l = 0; l < width; ++l)
            if (reached[l] != 0)
            {
                const int lane = g * width + l;
                const EnvelopeSegment s = envelope[lane]->segment (*shape[g]);
                next[l] = s.end;
                envelope[lane]->stage = s.next;
                if (s.next == EnvStage::Idle && g < Groups / 2)
                    sounding[lane] = i + 1;
                setLane (lane);
            }
        refreshStill();
    }
};

template <typename V, int Groups>
[[gnu::always_inline]] inline void runEnvelopeLanes (BankEnvelopes& bank, Voice* const* slots, int count,
                                                     const VoiceShape& shape, int n, int phase) noexcept
{
    constexpr int width = lanes::widthOf<V>;
    constexpr int ampGroups = Groups / 2;
    constexpr int voiceLanes = ampGroups * width;
    EnvelopeLanes<V, Groups> env;
    env.sounding = bank.sounding;
    for (int g = 0; g < Groups; ++g)
    {
        env.shape[g] = g < ampGroups ? &shape.amp : &shape.filter;
        env.sustain[g] = env.shape[g]->sustain;
    }
    for (int s = 0; s < count; ++s)
    {
        Voice& voice = *slots[s];
        env.envelope[s] = &voice.ampEnv;
        env.envelope[voiceLanes + s] = &voice.filterEnv;
        bank.sounding[s] = voice.ampEnv.stage == EnvStage::Idle ? 0 : n;
    }
    alignas (64) float start[Groups * width] {};
    for (int lane = 0; lane < Groups * width; ++lane)
    {
        start[lane] = env.envelope[lane] != nullptr ? env.envelope[lane]->level : 0.0f;
        env.setLane (lane);
    }
    env.refreshStill();
    // The levels stay in registers for the chunk.
    V level[Groups];
    for (int g = 0; g < Groups; ++g)
        level[g] = lanes::loadAs<V> (start + g * width);

    for (int g = ampGroups; g < Groups; ++g)
        lanes::store (bank.filterLevel[0] + (g - ampGroups) * width, level[g]);
    for (int i = 0; i < n; ++i)
    {
        for (int g = 0; g < Groups; ++g)
            level[g] = env.step (g, level[g], i);
        for (int g = 0; g < ampGroups; ++g)
            lanes::store (bank.ampLevel[i] + g * width, level[g]);
        // Sample i + 1 starts a control step: the levels now are the ones it reads.
        const int step = (i + 1 + phase) / controlInterval;
        if ((i + 1 + phase) % controlInterval == 0 && step < Voice::maxChunkSteps)
            for (int g = ampGroups; g < Groups; ++g)
                lanes::store (bank.filterLevel[step] + (g - ampGroups) * width, level[g]);
    }

    for (int g = 0; g < Groups; ++g)
        lanes::store (start + g * width, level[g]);
    for (int lane = 0; lane < Groups * width; ++lane)
        if (env.envelope[lane] != nullptr)
            env.envelope[lane]->level = start[lane];
}

// Whether an envelope keeps its level through the chunk: at rest in Idle, or sustaining
// at a level its sustain step keeps.
bool holdsLevel (const EnvelopeState& e, const EnvelopeShape& shape) noexcept
{
    return e.stage == EnvStage::Idle
           || (e.stage == EnvStage::Sustain && EnvelopeShape::sustainStep (e.level, shape.sustain) == e.level);
}

// Held notes spend most chunks with every envelope settled: then the levels are only
// written out (whole rows, spare lanes at 0), with no lanes to set up. Returns false,
// having written nothing, where one moves.
[[gnu::always_inline]] inline bool holdSettled (BankEnvelopes& bank, Voice* const* slots, int count,
                                                const VoiceShape& shape, int n, int phase) noexcept
{
    alignas (64) float amp[maxVoices] {}, filter[maxVoices] {};
    for (int s = 0; s < count; ++s)
    {
        const Voice& voice = *slots[s];
        if (! holdsLevel (voice.ampEnv, shape.amp) || ! holdsLevel (voice.filterEnv, shape.filter))
            return false;
        amp[s] = voice.ampEnv.level;
        filter[s] = voice.filterEnv.level;
    }
    for (int s = 0; s < count; ++s)
        bank.sounding[s] = slots[s]->ampEnv.stage == EnvStage::Idle ? 0 : n;
    // The rows the stepping would write: the first step's and each that starts after a sample.
    const int lastStep = std::min (Voice::maxChunkSteps - 1, (n + phase) / controlInterval);
    for (int i = 0; i < n; ++i)
        __builtin_memcpy (bank.ampLevel[i], amp, sizeof amp);
    for (int step = 0; step <= lastStep; ++step)
        __builtin_memcpy (bank.filterLevel[step], filter, sizeof filter);
    return true;
}

#if NIMBRA_HAS_WIDE_LANES
NIMBRA_WIDE_LANES [[gnu::noinline, gnu::flatten]] void runEnvelopeLanesWide (BankEnvelopes& bank, Voice* const* slots,
                                                                              int count, const VoiceShape& shape, int n,
                                                                              int phase) noexcept
{
    runEnvelopeLanes<lanes::WideLaneVector, 2> (bank, slots, count, shape, n, phase);
}
#endif
} // namespace

NIMBRA_HOT_CLONES void BankEnvelopes::process (Voice* const* slots, int count, const VoiceShape& shape, int n,
                                               int stepPhase, [[maybe_unused]] int laneWidth) noexcept
{
    n = std::min (n, maxChunkVoiceSamples);
    if (count <= 0 || n <= 0)
        return;
    if (holdSettled (*this, slots, count, shape, n, stepPhase))
        return;
#if NIMBRA_HAS_WIDE_LANES
    if (laneWidth == lanes::wideGroup)
        return runEnvelopeLanesWide (*this, slots, count, shape, n, stepPhase);
#endif
    if (count <= group)
        runEnvelopeLanes<LaneVector, 2> (*this, slots, count, shape, n, stepPhase);
    else
        runEnvelopeLanes<LaneVector, 4> (*this, slots, count, shape, n, stepPhase);
}
} // namespace nimbra::dsp
