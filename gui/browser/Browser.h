#pragma once

#include "gui/PillButton.h"
#include "gui/Theme.h"
#include "gui/browser/BrowserResults.h"
#include "gui/browser/BrowserSidebar.h"
#include "gui/browser/PresetCard.h"
#include "gui/browser/PresetList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace nimbra
{
class NimbraFlurrProcessor;
}

namespace nimbra::gui
{
// The preset browser that covers the pages: a search field and the sidebar's
// filters narrow the library, the list loads presets with a click or the arrow
// keys, and the card shows one preset and runs the user-preset operations. Its
// current results are also what the preset bar's arrows step through; it keeps
// them while hidden. Every showing rereads the user folder and the favourites.
// Message thread only.
class Browser : public juce::Component,
                public juce::TextEditor::Listener,
                public juce::KeyListener
{
public:
    Browser (NimbraFlurrProcessor& processor, const ThemeSource& theme, std::function<void()> closeAction);
    ~Browser() override;

    // With `reload`, rereads the user folder and the favourites file first; then
    // lists, counts, selects the current preset and puts it on the card.
    void refresh (bool reload);

    // Loads row `row` (clamped) of the results; nothing when there are none.
    void activateRow (int row);

    void setFilter (presets::PresetFilter newFilter);
    const presets::PresetFilter& getFilter() const noexcept { return results.filter(); }
    const std::vector<const presets::Preset*>& getResults() const noexcept { return results.results(); }

    void textEditorTextChanged (juce::TextEditor& editor) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void visibilityChanged() override;
    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

    juce::TextEditor& getSearchField() noexcept { return searchField; }
    BrowserSidebar& getSidebar() noexcept { return sidebar; }
    PresetList& getList() noexcept { return list; }
    PresetCard& getCard() noexcept { return card; }
    PillButton& getCloseButton() noexcept { return closeButton; }

private:
    // Return, Escape and the arrows, wherever the keys are in the browser.
    bool browserKey (const juce::KeyPress& key);
    bool typeIntoSearch (const juce::KeyPress& key);

    // Whether an open save form is filled anew (its proposal follows the current
    // preset) or left as the user is typing it.
    enum class CardForm
    {
        refill,
        keep
    };

    // Counts, selections, list and card from the current results; no library work.
    void redisplay (CardForm form);
    void showOnCard (const presets::Preset* preset, CardForm form);
    const presets::Preset* selectedPreset() const;

    void toggleFavourite (const presets::Preset* preset);
    void saveCurrentSound (const juce::String& name, presets::Category category);
    // Redisplays after a user-preset operation and tells on the card what went wrong.
    void finishOperation (bool succeeded, const juce::String& failure);
    void reportOutcome (bool succeeded, const juce::String& notice, const juce::String& failure);
    void close();

    NimbraFlurrProcessor& processor;
    std::function<void()> onClose;
    BrowserResults results;
    juce::TextEditor searchField;
    BrowserSidebar sidebar;
    PresetList list;
    PresetCard card;
    PillButton closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Browser)
};
} // namespace nimbra::gui
