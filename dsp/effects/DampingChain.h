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
// (the lines' reads). The span runs first without the flush to zero, noting only whether
// the flush would have changed a state (+0 it keeps), and again with it only then. That
// keeps the compares off the chain from sample to sample, and lets the engine run the
// chains of several stages in one loop, each waiting only on itself. For a float or a
// GCC vector of floats, one chain per lane. Only for the engine's library: its lane
// vectors pass only between inlined helpers.
template <typename V>
struct DampingChain
{
    V start;         // the state before the span
    V state;         // after the samples stepped so far
    float coef;
    decltype (V {} < 0.0f) flushed {}; // where the flush would have changed a state

    DampingChain (V before, float coefficient) noexcept : start (before), state (before), coef (coefficient) {}

    [[gnu::always_inline]] V step (V x) noexcept
    {
        state = state + (x - state) * coef;
        if constexpr (std::is_same_v<V, float>)
            flushed |= flushChanges (state);
        else
            flushed |= state < flushBelow && state > -flushBelow
                       && reinterpret_cast<decltype (V {} < 0.0f)> (state) != 0;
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

    // After stepping all n samples of x into y: where the flush would have changed
    // something, the span again from its start with it.
    template <typename X, typename Y>
    [[gnu::always_inline]] void settle (const X* x, Y* y, int n) noexcept
    {
        if (! anyLane (flushed)) [[likely]]
            return;
        state = start;
        for (int i = 0; i < n; ++i)
        {
            state = state + (x[i] - state) * coef;
            state = (state < flushBelow && state > -flushBelow) ? V {} : state;
            y[i] = state;
        }
    }
};

// A lane vector over float arrays that are also read and written as floats.
using StoredLaneVector = float __attribute__ ((vector_size (sizeof (lanes::LaneVector)), may_alias));
} // namespace nimbra::dsp
