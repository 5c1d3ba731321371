#pragma once

#include "gui/Theme.h"
#include "presets/Category.h"

namespace nimbra::gui
{
// The colour that marks a preset category wherever presets are shown (preset bar,
// browser sidebar, list and card); white for a value outside the categories.
Rgb categoryColour (presets::Category category) noexcept;
} // namespace nimbra::gui
