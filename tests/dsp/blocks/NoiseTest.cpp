#include "dsp/blocks/Noise.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace nimbra::dsp
{
namespace
{
// The voice bank makes its noise from the generator's bits with the level scaled once;
// a lone voice goes through the unit value. Both must give the same bits, at the ends of
// the generator's range, at its middle (where the noise is 0) and along a sequence, for
// levels from just above the source threshold up to full.
TEST (Noise, FromCentredBitsMatchesFromUnitBitForBit)
{
    std::vector<uint32_t> states { 1u, 0xFFu, 0x100u, 0x7FFFFFFFu, 0x80000000u, 0x800000FFu, 0xFFFFFFFFu, 0x7FFFFF00u };
    XorShift32 rng = XorShift32::seeded (0x9E3779B9u);
    for (int k = 0; k < 20000; ++k)
        states.push_back (rng.next());

    for (const float level : { 1.0001e-5f, 0.0123f, 0.3f, 0.5f, 0.7071f, 0.999999f, 1.0f })
        for (const uint32_t state : states)
        {
            const float expected = noiseFromUnit (XorShift32::unitOf (state), level);
            const int32_t centred = static_cast<int32_t> (state >> 8) - (1 << 23);
            const float got = noiseFromCentred<float> (centred, level * noiseLevelScale);
            ASSERT_EQ (std::bit_cast<uint32_t> (got), std::bit_cast<uint32_t> (expected))
                << "state " << state << " level " << level;
        }
}
} // namespace
} // namespace nimbra::dsp
