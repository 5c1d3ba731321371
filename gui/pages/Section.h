#pragma once

#include "gui/NavTile.h"
#include "gui/displays/ParamView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace nimbra::gui
{
// One editor page with its navigation tile. The page takes no clicks itself,
// only its children do.
struct Section
{
    Section() { page.setInterceptsMouseClicks (false, true); }

    std::unique_ptr<NavTile> nav;
    juce::Component page;

    // Where the page's picture sits: above the control strip on pages that have
    // one, the page's full height on the others.
    juce::Rectangle<int> displayArea;

    // The picture itself, a child of the page; null until the page is built.
    std::unique_ptr<ParamView> display;

    // Everything else built for the page, in creation order: the controls under the
    // picture and the frames (children of the page), the knobs and the selector in
    // a frame (children of that frame).
    std::vector<std::unique_ptr<juce::Component>> controls;
};
} // namespace nimbra::gui
