#pragma once

#include "clap/ClapAbi.h"

#include <string_view>

namespace nimbra::clap
{
// The host stores automation by parameter id, so the id is derived from the
// parameter's ID text alone (32-bit FNV-1a) and never from its position: ids
// stay the same when parameters are added in later versions. The one value
// CLAP reserves as "invalid" is folded onto 0.
constexpr clap_id stableParameterId (std::string_view idText) noexcept
{
    uint32_t hash = 2166136261u;
    for (const char c : idText)
    {
        hash ^= static_cast<uint8_t> (c);
        hash *= 16777619u;
    }
    return hash == CLAP_INVALID_ID ? 0u : hash;
}
} // namespace nimbra::clap
