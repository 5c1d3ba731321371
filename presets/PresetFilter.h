#pragma once

#include "presets/Category.h"

#include <cstdint>

namespace nimbra::presets
{
// The browser's filter. `category` only narrows when kind is `category`, but it
// still takes part in equality, so the non-category filters carry Pad.
struct PresetFilter
{
    enum class Kind : int32_t
    {
        all,
        favourites,
        user,
        category
    };

    Kind kind = Kind::all;
    Category category = Category::pad;

    bool operator== (const PresetFilter&) const = default;
};
} // namespace nimbra::presets
