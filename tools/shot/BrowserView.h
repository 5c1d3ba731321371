#pragma once

#include "gui/browser/PresetCard.h"
#include "presets/PresetFilter.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace nimbra
{
class EditorContent;
}

namespace nimbra::shot
{
// How flurr-shot shows the preset browser: opened, with a search typed, a
// sidebar filter chosen and the card in one of its modes.
struct BrowserView
{
    bool open = false;                 // --browser, or any option below
    juce::String search;               // --search
    presets::PresetFilter filter {};   // --filter; ALL, as the browser starts
    gui::PresetCard::Mode card = gui::PresetCard::Mode::view; // --card
};

// "all", "favourites", "user" or a category's name (any case; "piano" is Synth Piano).
std::optional<presets::PresetFilter> browserFilterNamed (const juce::String& name);

// "view", "saveAs", "rename" or "confirmDelete" (any case).
std::optional<gui::PresetCard::Mode> cardModeNamed (const juce::String& name);

// Opens the browser of `content` as `view` asks. RENAME and DELETE need a user
// preset on the card: when the current preset is none, the first user preset
// in the results is loaded (as a click on its row would). Returns an error
// line, or nothing when the browser shows what was asked.
juce::String arrangeBrowser (EditorContent& content, const BrowserView& view);
} // namespace nimbra::shot
