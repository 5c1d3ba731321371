#pragma once

#include "gui/pages/PanelBuilder.h"
#include "gui/pages/Section.h"

#include <array>

namespace nimbra::gui
{
inline constexpr int numPages = 6;

// The pictures and controls of the six pages (OSC 1, OSC 2, FILTER, ENVELOPES,
// LFO, EFFECTS), each bound to its parameters; a page's picture fills its
// section's displayArea.
void buildPages (std::array<Section, numPages>& sections, const PageContext& context);

// One oscillator page; oscillator 0 or 1.
void buildOscPage (Section& section, const PageContext& context, int oscillator);
} // namespace nimbra::gui
