#pragma once

#include "gui/Knob.h"
#include "gui/SectionFrame.h"
#include "gui/pages/PanelBuilder.h"

#include <memory>
#include <vector>

namespace nimbra::gui
{
// The dark PERFORM strip's title and its nine macro knobs (compact look), one
// per part of the sound, bound to the parameters they duplicate.
void buildPerformStrip (SectionFrame& perform, std::vector<std::unique_ptr<Knob>>& knobs, const PageContext& context);

// Spreads the knobs over the strip right of its title, the last one ending a
// margin before the strip's right edge. Call after the strip got its bounds.
void layoutPerformKnobs (const SectionFrame& perform, const std::vector<std::unique_ptr<Knob>>& knobs);
} // namespace nimbra::gui
