#pragma once

#include "dsp/EngineConstants.h"
#include "dsp/simd/AnyLane.h"
#include "dsp/simd/WideLanes.h"
#include "dsp/blocks/Random.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#if NIMBRA_HAS_WIDE_LANES
    #include <immintrin.h>
#endif

// The waveforms take lane vectors (UnisonPhases' copies, the voice bank's lanes) only
// between always-inlined helpers, so no vector crosses a call whatever the including
// file's target.
#if defined(__GNUC__) && ! defined(__clang__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wpsabi"
#endif

// A lambda kept inline into the loop it is passed to: GCC reads the attribute after
// noexcept, clang before it.
#if defined(__clang__)
    #define NIMBRA_INLINE_LAMBDA __attribute__ ((always_inline)) noexcept
#else
    #define NIMBRA_INLINE_LAMBDA noexcept __attribute__ ((always_inline))
#endif

namespace nimbra::dsp
{
enum class Waveform : int32_t
{
    Saw = 0,
    Square = 1,
    Triangle = 2,
    Sine = 3
};

struct StereoSample
{
    float left = 0.0f;
    float right = 0.0f;
};

// The waveforms below are written for one float or, with GCC vector types, for a
// group of lanes at once (the engine's voice bank); constants enter the selects as
// F {} + c so both forms read the same. Always inlined: a lane group's code is then
// built for the CPU its caller is built for (the sixteen-lane path's AVX-512).

#if NIMBRA_HAS_WIDE_LANES
// Which of sixteen lanes lie within one increment of a step (t < dt or
// t > limit = 1 - dt), as one test of AVX-512 mask registers: the same test written for GCC
// vectors is built lane by lane and costs far more than the selects it would skip. Only
// for code that runs inside a NIMBRA_WIDE_LANES function, into which it is inlined; by
// reference, so a call that stays out of line passes no AVX-512 register.
template <typename F>
[[gnu::target ("arch=x86-64-v4")]] inline __mmask16 wideLanesNearStep (const F& t, const F& dt, const F& limit) noexcept
{
    static_assert (sizeof (F) == sizeof (__m512));
    const __m512 phase = reinterpret_cast<__m512> (t);
    const __mmask16 afterStep = _mm512_cmp_ps_mask (phase, reinterpret_cast<__m512> (dt), _CMP_LT_OQ);
    const __mmask16 beforeStep = _mm512_cmp_ps_mask (phase, reinterpret_cast<__m512> (limit), _CMP_GT_OQ);
    return afterStep | beforeStep;
}
#endif

// Whether any lane of t lies within one increment of a step (t < dt or t > limit, where
// limit = 1 - dt). A group of lanes mostly lies clear of every step; then the
// band-limiting adds nothing and one test skips it.
template <typename F>
[[gnu::always_inline]] inline bool anyLaneNearStep (F t, F dt, F limit) noexcept
{
#if NIMBRA_HAS_WIDE_LANES
    if constexpr (sizeof (F) == 16 * sizeof (float))
        return wideLanesNearStep (t, dt, limit) != 0;
    else
#endif
        return anyLane ((t < dt) | (t > limit));
}

// The same for either of two phases, as one test.
template <typename F>
[[gnu::always_inline]] inline bool anyLaneNearStep (F t, F t2, F dt, F limit) noexcept
{
#if NIMBRA_HAS_WIDE_LANES
    if constexpr (sizeof (F) == 16 * sizeof (float))
        return (wideLanesNearStep (t, dt, limit) | wideLanesNearStep (t2, dt, limit)) != 0;
    else
#endif
        return anyLane ((t < dt) | (t > limit) | (t2 < dt) | (t2 > limit));
}

// Band-limiting residual for a step at phase 0, t the phase, dt the increment (both in
// cycles), reciprocal = 1 / dt and limit = 1 - dt, worked out by the caller once per
// control step from the same increment. Selects without a branch: +0 where t lies clear
// of the step. Needs dt < 0.5, which the increment cap guarantees.
template <typename F>
[[gnu::always_inline]] inline F polyBlepResidual (F t, F dt, F reciprocal, F limit) noexcept
{
    const auto afterStep = t < dt;
    const auto beforeStep = t > limit;
    const F x = (afterStep ? t : t - 1.0f) * reciprocal;
    const F rising = 2.0f * x - x * x - 1.0f;
    const F falling = x * x + 2.0f * x + 1.0f;
    return afterStep ? rising : (beforeStep ? falling : F {} + 0.0f);
}

// The residual, where a group of lanes first tests whether it is needed at all (the
// selects would give +0 in every lane).
template <typename F>
[[gnu::always_inline]] inline F polyBlep (F t, F dt, F reciprocal, F limit) noexcept
{
    if constexpr (! std::is_same_v<F, float>)
        if (! anyLaneNearStep (t, dt, limit))
            return F {};
    return polyBlepResidual (t, dt, reciprocal, limit);
}

template <typename F>
[[gnu::always_inline]] inline F polyBlep (F t, F dt, F reciprocal) noexcept
{
    return polyBlep (t, dt, reciprocal, 1.0f - dt);
}

// One sample of each waveform at phase t (cycles) with increment dt, shared by the
// oscillator and the engine's voice bank.
template <typename F>
[[gnu::always_inline]] inline F sawWave (F t, F dt, F reciprocal, F limit) noexcept
{
    return 2.0f * t - 1.0f - polyBlep (t, dt, reciprocal, limit);
}

template <typename F>
[[gnu::always_inline]] inline F sawWave (F t, F dt, F reciprocal) noexcept
{
    return sawWave (t, dt, reciprocal, 1.0f - dt);
}

// width is already limited to 0.05..0.95.
template <typename F>
[[gnu::always_inline]] inline F pulseWave (F t, F dt, F reciprocal, F limit, F width) noexcept
{
    F t2 = t - width + 1.0f;
    t2 = t2 >= 1.0f ? t2 - 1.0f : t2;
    const F s = t < width ? F {} + 1.0f : F {} - 1.0f;
    // Subtracting 2 width - 1 removes the pulse's mean at every width.
    const F mean = 2.0f * width - 1.0f;
    // Lanes test both edges at once: then all lanes clear of both, s is +-1 and the two
    // residuals +0, so s alone gives the same bits.
    if constexpr (! std::is_same_v<F, float>)
        if (! anyLaneNearStep (t, t2, dt, limit))
            return s - mean;
    return s + polyBlepResidual (t, dt, reciprocal, limit) - polyBlepResidual (t2, dt, reciprocal, limit) - mean;
}

template <typename F>
[[gnu::always_inline]] inline F pulseWave (F t, F dt, F reciprocal, F width) noexcept
{
    return pulseWave (t, dt, reciprocal, 1.0f - dt, width);
}

template <typename F>
[[gnu::always_inline]] inline F triangleWave (F t) noexcept
{
    // |t - 0.5| as a select; a zero's sign cannot reach the result.
    const F d = t - 0.5f;
    return 1.0f - 4.0f * (d < 0.0f ? -d : d);
}

inline float sineWave (float t) noexcept
{
    return std::sin (6.2831855f * t);
}

// Phase step with a single wrap; the increment cap keeps it below one cycle.
template <typename F>
[[gnu::always_inline]] inline F advancePhase (F t, F dt) noexcept
{
    const F next = t + dt;
    return next >= 1.0f ? next - 1.0f : next;
}

// Phase step per sample at the voice rate is kept below half a cycle, as polyBlep needs.
constexpr float maxUnisonIncrement = 0.49f;

// The layout of a stack of up to eight detuned, stereo-spread copies of one waveform:
// how many, their frequency ratios and their gains. Worked out when the settings change
// and shared by every voice; each voice keeps only its UnisonPhases.
struct UnisonLayout
{
    alignas (32) std::array<float, maxUnison> ratio { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    alignas (32) std::array<float, maxUnison> gainLeft { 0.99999994f };
    alignas (32) std::array<float, maxUnison> gainRight { 0.99999994f };
    int32_t count = 1; // copies in use, 1..8; entries beyond keep what they held

    // Control rate. detuneCents is the total width of the stack; spread 0..1.
    void configure (int32_t unison, float detuneCents, float spread) noexcept;

    // Copy k's phase step for a note at frequencyHz; inverseRate = 1 / voiceRate. For one
    // voice (float) or a lane vector of voices.
    template <typename F>
    [[gnu::always_inline]] F increment (int k, F frequencyHz, float inverseRate) const noexcept
    {
        const F wanted = ratio[static_cast<std::size_t> (k)] * frequencyHz * inverseRate;
        return wanted < maxUnisonIncrement ? wanted : F {} + maxUnisonIncrement;
    }
};

// One sample of the first `count` copies at the given phases, increments and their
// reciprocals, summed in index order into left and right; each copy's phase moves on.
// shape (t, dt, 1 / dt) gives a copy's waveform value. For one voice (F = float) or a
// group of voices' lanes.
template <typename F, typename Shape>
[[gnu::always_inline]] inline void sumCopies (const UnisonLayout& layout, int count, F* phase, const F* increment,
                                              const F* reciprocal, Shape shape, F& left, F& right) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        const F t = phase[k];
        const F y = shape (t, increment[k], reciprocal[k]);
        phase[k] = advancePhase (t, increment[k]);
        left += y * layout.gainLeft[static_cast<std::size_t> (k)];
        right += y * layout.gainRight[static_cast<std::size_t> (k)];
    }
}

// 1 / increment of each copy, for the band-limiting. Taken from the increments when a
// control step's run starts, never kept beside them, so the two cannot disagree.
struct UnisonReciprocals
{
    alignas (32) std::array<float, maxUnison> value {};
};

// One voice's copies of a unison oscillator: their phases and phase steps. Only the
// first `count` entries of its layout are read or written; the rest keep what they held.
struct UnisonPhases
{
    alignas (32) std::array<float, maxUnison> phase {};     // cycles, 0 <= phase < 1
    alignas (32) std::array<float, maxUnison> increment {}; // cycles per sample at the voice rate

    // When a note starts on an idle voice. Random start phases keep a unison stack
    // from attacking as one loud, phase-aligned copy.
    void reset (bool randomise, XorShift32& rng) noexcept
    {
        for (auto& p : phase)
            p = randomise ? rng.nextUnit() : 0.0f;
    }

    // Every control step. inverseRate = 1 / voiceRate.
    void setFrequency (const UnisonLayout& layout, float frequencyHz, float inverseRate) noexcept
    {
        for (int k = 0; k < layout.count; ++k)
            increment[static_cast<std::size_t> (k)] = layout.increment (k, frequencyHz, inverseRate);
    }

    // Of the increments as they stand: once per control step, after setFrequency. Every
    // lane is divided (one vector division); an unused copy's quotient is never used.
    [[gnu::always_inline]] UnisonReciprocals reciprocals() const noexcept
    {
        UnisonReciprocals r;
        for (std::size_t k = 0; k < maxUnison; ++k)
            r.value[k] = 1.0f / increment[k];
        return r;
    }

    // One sample at the voice rate; width is the pulse width, already limited to 0.05..0.95.
    StereoSample process (const UnisonLayout& layout, int32_t waveform, float width) noexcept
    {
        StereoSample out;
        process (layout, waveform, width, reciprocals(), &unitLevel, &out.left, &out.right, 1);
        return out;
    }

    // `samples` samples at one width and one set of increments (a control step), each
    // scaled by its level and added to left[j] and right[j]. `reciprocal` holds
    // reciprocals() of the increments as they stand. The waveform is chosen once for
    // the whole run.
    [[gnu::always_inline]] void process (const UnisonLayout& layout, int32_t waveform, float width,
                                         const UnisonReciprocals& reciprocal, const float* level, float* left,
                                         float* right, int samples) noexcept
    {
        const float* r = reciprocal.value.data();
        // Each shape takes one copy (float) or a lane vector of copies (addCopies).
        switch (static_cast<Waveform> (waveform))
        {
            case Waveform::Saw:
                return addShape (layout, [] (auto t, auto dt, auto rdt) NIMBRA_INLINE_LAMBDA { return sawWave (t, dt, rdt); }, r,
                                 level, left, right, samples);
            case Waveform::Square:
                return addShape (layout,
                                 [width] (auto t, auto dt, auto rdt) NIMBRA_INLINE_LAMBDA
                                 { return pulseWave (t, dt, rdt, decltype (t) {} + width); },
                                 r, level, left, right, samples);
            case Waveform::Triangle:
                return addShape (layout, [] (auto t, auto, auto) NIMBRA_INLINE_LAMBDA { return triangleWave (t); }, r, level, left,
                                 right, samples);
            case Waveform::Sine:
                return addShape (layout,
                                 [] (auto t, auto, auto) NIMBRA_INLINE_LAMBDA
                                 {
                                     if constexpr (std::is_same_v<decltype (t), float>)
                                         return sineWave (t);
                                     else
                                     {
                                         decltype (t) y;
                                         for (std::size_t k = 0; k < sizeof (t) / sizeof (float); ++k)
                                             y[k] = sineWave (t[k]);
                                         return y;
                                     }
                                 },
                                 r, level, left, right, samples);
        }
    }

private:
    static constexpr float unitLevel = 1.0f;

    template <typename Shape>
    [[gnu::always_inline]] void addShape (const UnisonLayout& layout, Shape shape, const float* reciprocal,
                                          const float* level, float* left, float* right, int samples) noexcept
    {
        const int n = layout.count;
        if (n <= 2)
        {
            // A copy or two: straight scalar code beats running all eight lanes.
            for (int j = 0; j < samples; ++j)
            {
                float sumLeft = 0.0f;
                float sumRight = 0.0f;
                sumCopies (layout, n, phase.data(), increment.data(), reciprocal, shape, sumLeft, sumRight);
                left[j] += sumLeft * level[j];
                right[j] += sumRight * level[j];
            }
            return;
        }
        // Up to four copies fill one SSE vector; more take all eight lanes.
        if (n <= 4)
            addCopies<4> (layout, shape, reciprocal, level, left, right, samples);
        else
            addCopies<maxUnison> (layout, shape, reciprocal, level, left, right, samples);
    }

    // The first `lanes` copies run side by side in one lane vector, their phases held in
    // registers for the run; copies beyond `count` keep their phases and add nothing.
    template <int lanes>
    struct CopyLanes
    {
        typedef float Floats __attribute__ ((vector_size (lanes * sizeof (float))));
        typedef int32_t Ints __attribute__ ((vector_size (lanes * sizeof (int32_t))));
    };

    template <int lanes, typename Shape>
    [[gnu::always_inline]] void addCopies (const UnisonLayout& layout, Shape shape, const float* reciprocal,
                                           const float* level, float* left, float* right, int samples) noexcept
    {
        using Lanes = typename CopyLanes<lanes>::Floats;
        using Mask = typename CopyLanes<lanes>::Ints;
        const int n = layout.count;
        Mask index;
        for (int k = 0; k < lanes; ++k)
            index[k] = k;
        const Mask used = index < n;
        // An unused copy steps by 0: its phase stands still, and it never asks for the
        // band-limiting that a vector of copies can mostly skip.
        Lanes dt, rdt, toLeft, toRight, t;
        __builtin_memcpy (&dt, increment.data(), sizeof dt);
        __builtin_memcpy (&rdt, reciprocal, sizeof rdt);
        __builtin_memcpy (&toLeft, layout.gainLeft.data(), sizeof toLeft);
        __builtin_memcpy (&toRight, layout.gainRight.data(), sizeof toRight);
        __builtin_memcpy (&t, phase.data(), sizeof t);
        dt = used ? dt : Lanes {};
        for (int j = 0; j < samples; ++j)
        {
            const Lanes y = shape (t, dt, rdt);
            t = used ? advancePhase (t, dt) : t;
            // The stereo sum runs in index order, left and right side by side.
            sumPairs (y * toLeft, y * toRight, n, level[j], left[j], right[j], std::make_integer_sequence<int, lanes> {});
        }
        __builtin_memcpy (phase.data(), &t, sizeof t);
    }

    template <typename Lanes, int... k>
    [[gnu::always_inline]] static void sumPairs (Lanes toLeft, Lanes toRight, int n, float level, float& left,
                                                 float& right, std::integer_sequence<int, k...>) noexcept
    {
        constexpr int lanes = sizeof...(k);
        using Pair = float __attribute__ ((vector_size (4 * sizeof (float))));
        Pair sum {};
        ((k < n ? (void) (sum += __builtin_shufflevector (toLeft, toRight, k, k + lanes, k, k + lanes)) : (void) 0), ...);
        left += sum[0] * level;
        right += sum[1] * level;
    }
};
#if defined(__GNUC__) && ! defined(__clang__)
    #pragma GCC diagnostic pop
#endif
} // namespace nimbra::dsp
