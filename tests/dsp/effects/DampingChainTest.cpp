// The chain's lane vectors are the engine library's own, built without the note about
// how they would pass between functions compiled for other CPUs.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "dsp/effects/DampingChain.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace nimbra::dsp
{
namespace
{
constexpr int span = 32;
constexpr float coef = 0.3f;

// Lanes of different fates: a sound that never comes near the flush, tails that cross
// it within the span (from above, from below zero, at the first step) and a lane at +0
// throughout.
struct Lane
{
    const char* name;
    float start;
    float input; // scales a tone that dies away within the span, or 0
};
constexpr std::array<Lane, lanes::group> cases { {
    { "sound", 0.2f, 1.0f },
    { "tail from above", 1.0e-13f, 0.0f },
    { "tail from below", -3.0e-14f, 0.0f },
    { "flushed at once", 5.0e-16f, 0.0f },
    { "at +0", 0.0f, 0.0f },
    { "sound to a tail", 0.0f, 1.0e-12f },
    { "loud", -0.9f, -2.0f },
    { "tiny sound", 2.0e-15f, 3.0e-15f },
} };

float input (const Lane& lane, int i)
{
    return lane.input * std::sin (0.7f * static_cast<float> (i)) * std::pow (0.5f, static_cast<float> (i));
}

// flushTiny (s + (x - s) * coef) sample after sample: what the chain must give, bit for bit.
std::array<float, span> reference (const Lane& lane)
{
    std::array<float, span> out {};
    float s = lane.start;
    for (int i = 0; i < span; ++i)
        out[static_cast<std::size_t> (i)] = s = flushTiny (s + (input (lane, i) - s) * coef);
    return out;
}

TEST (DampingChain, GivesTheBitsOfTheFlushedFilterForEveryFateOfALane)
{
    lanes::LaneVector start {}, vectorInput[span] {}, vectorOutput[span] {};
    for (int l = 0; l < lanes::group; ++l)
    {
        const Lane& lane = cases[static_cast<std::size_t> (l)];
        SCOPED_TRACE (lane.name);
        std::array<float, span> x {}, y {};
        for (int i = 0; i < span; ++i)
            x[static_cast<std::size_t> (i)] = vectorInput[i][l] = input (lane, i);
        start[l] = lane.start;

        DampingChain<float> alone (lane.start, coef);
        alone.run (x.data(), y.data(), span);
        const auto expected = reference (lane);
        for (std::size_t i = 0; i < span; ++i)
            ASSERT_EQ (std::bit_cast<uint32_t> (y[i]), std::bit_cast<uint32_t> (expected[i])) << "sample " << i;
        EXPECT_EQ (std::bit_cast<uint32_t> (alone.state), std::bit_cast<uint32_t> (expected.back()));
    }

    // All eight side by side: a lane that needs the flush must not change the others.
    DampingChain<lanes::LaneVector> together (start, coef);
    together.run (vectorInput, vectorOutput, span);
    for (int l = 0; l < lanes::group; ++l)
    {
        const auto expected = reference (cases[static_cast<std::size_t> (l)]);
        for (int i = 0; i < span; ++i)
            ASSERT_EQ (std::bit_cast<uint32_t> (vectorOutput[i][l]), std::bit_cast<uint32_t> (expected[static_cast<std::size_t> (i)]))
                << cases[static_cast<std::size_t> (l)].name << ", sample " << i;
    }
}
} // namespace
} // namespace nimbra::dsp
