#include "dsp/blocks/UnisonOscillator.h"

#include <algorithm>

namespace nimbra::dsp
{
void UnisonLayout::configure (int32_t unison, float detuneCents, float spread) noexcept
{
    const int n = std::clamp (unison, int32_t { 1 }, int32_t { maxUnison });
    // Equal-power pan law scaled so one centred copy keeps unit gain and a stack keeps
    // its total power.
    const float rootCount = std::sqrt (static_cast<float> (n));
    for (int k = 0; k < n; ++k)
    {
        const float position = unison < 2 ? 0.0f : 2.0f * static_cast<float> (k) / static_cast<float> (n - 1) - 1.0f;
        ratio[k] = std::exp2 (detuneCents * position * 0.5f / 1200.0f);
        const float angle = (position * spread + 1.0f) * 0.7853982f;
        gainLeft[k] = std::cos (angle) * 1.4142135f / rootCount;
        gainRight[k] = std::sin (angle) * 1.4142135f / rootCount;
    }
    count = n;
}
} // namespace nimbra::dsp
