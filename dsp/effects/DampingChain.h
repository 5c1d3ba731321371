#pragma once

#include "dsp/blocks/FlushTiny.h"
#include "dsp/simd/AnyLane.h"
#include "dsp/simd/LaneVector.h"

#include <cstdint>
#include <type_traits>

namespace nimbra::dsp
{
// The one-pole low-passes in the feedback of the delay and the reverb,
// s = flushTiny (s + (x - s) * coef), worked over a span whose inputs are known ahead
// (the lines' reads). The span runs first without the flush to zero; its outputs are
// then checked for a value the flush would have changed (+0 it keeps), and only then
// is the span run again with it. That keeps the compares off the chain from sample to
// sample, and lets the engine run the chains of several stages in one loop, each waiting
// only on itself. For a float or a GCC vector of floats, one chain per lane. Only for
// the engine's library: its lane vectors pass only between inlined helpers.
template <typename V>
struct DampingChain
{
    V start; // the state before the span
    V state; // after the samples stepped so far
    float coef;

    DampingChain (const V& before, float coefficient) noexcept : start (before), state (before), coef (coefficient) {}

    [[gnu::always_inline]] V step (V x) noexcept
    {
        state = state + (x - state) * coef;
        return state;
    }

    // n samples of x into y, alone. X and Y: V, or V declared may_alias.
    template <typename X, typename Y>
    [[gnu::always_inline]] void run (const X* x, Y* y, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            y[i] = step (x[i]);
        settle (x, y, n);
    }

    // After stepping all n samples of x into y: where the flush would have changed one
    // of them, the span again from its start with it.
    template <typename X, typename Y>
    [[gnu::always_inline]] void settle (const X* x, Y* y, int n) noexcept
    {
        if (! flushWouldChange (y, n)) [[likely]]
            return;
        state = start;
        for (int i = 0; i < n; ++i)
        {
            state = state + (x[i] - state) * coef;
            state = (state < flushBelow && state > -flushBelow) ? V {} : state;
            y[i] = state;
        }
    }

private:
    template <typename Y>
    [[gnu::always_inline]] static bool flushWouldChange (const Y* y, int n) noexcept
    {
        if constexpr (std::is_same_v<V, float>)
        {
            bool changes = false;
            for (int i = 0; i < n; ++i)
                changes |= flushChanges (y[i]);
            return changes;
        }
        else
        {
            using Mask = decltype (V {} < 0.0f);
            Mask changes {};
            for (int i = 0; i < n; ++i)
            {
                const V s = y[i];
                changes |= s < flushBelow && s > -flushBelow && reinterpret_cast<Mask> (s) != 0;
            }
            return anyLane (changes);
        }
    }
};

// A lane vector over float arrays that are also read and written as floats.
using StoredLaneVector = float __attribute__ ((vector_size (sizeof (lanes::LaneVector)), may_alias));
} // namespace nimbra::dsp
