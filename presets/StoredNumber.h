#pragma once

#include <cmath>
#include <limits>

namespace nimbra::presets
{
// Whether a number read from a preset file or a state block can become a
// parameter value. Text such as 1e999 reads as infinity, and a double beyond the
// float range has no float at all, so such values count as absent.
inline bool fitsAFloat (double value) noexcept
{
    return std::isfinite (value) && std::abs (value) <= static_cast<double> (std::numeric_limits<float>::max());
}
} // namespace nimbra::presets
