#include "gui/browser/Browser.h"

#include "gui/browser/TextFieldStyle.h"
#include "plugin/NimbraFlurrProcessor.h"

#include <algorithm>

namespace nimbra::gui
{
namespace
{
using presets::PresetFilter;

constexpr int sideWidth = 180;
constexpr int searchHeight = 30;
constexpr int sidebarTop = 36;
constexpr int listLeft = 190;
constexpr int cardWidth = 262;
constexpr int listRightMargin = cardWidth + 10; // the gap before the card
constexpr int closeRightInset = 14;
constexpr int closeTop = 10;
constexpr int closeHeight = 22;
constexpr int searchTextLeft = 28;
constexpr int searchTextTop = 7;

// A magnifier in the placeholder's colour at the search field's left end.
void drawMagnifier (juce::Graphics& g, juce::Rectangle<float> field)
{
    const auto centre = juce::Point<float> (field.getX() + 15.0f, field.getCentreY() - 1.5f);
    constexpr float radius = 4.5f;
    g.setColour (juce::Colour (0xCCA3B0BC));
    g.drawEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, 1.5f);
    const auto handle = centre + juce::Point<float> (radius * 0.72f, radius * 0.72f);
    g.drawLine (handle.x, handle.y, handle.x + 3.5f, handle.y + 3.5f, 1.8f);
}

constexpr PresetFilter userFilter { PresetFilter::Kind::user, presets::Category::pad };
} // namespace

Browser::Browser (NimbraFlurrProcessor& owner, const ThemeSource& theme, std::function<void()> closeAction)
    : processor (owner),
      onClose (std::move (closeAction)),
      results (owner.library),
      sidebar (theme, [this] (PresetFilter chosen) { setFilter (chosen); }),
      list (theme, owner.library),
      card (owner, theme),
      // Inter has no heavy cross (U+2715) and no magnifier (U+2315): the close
      // button uses the multiplication sign and the browser draws the magnifier.
      closeButton (juce::String::fromUTF8 ("\xc3\x97  CLOSE"), theme, [] (const Palette& p) { return p.textDim; },
                   [this] { close(); })
{
    styleTextField (searchField, juce::String::fromUTF8 ("Search presets\xe2\x80\xa6"));
    searchField.setIndents (searchTextLeft, searchTextTop); // room for the magnifier
    searchField.setTitle ("Search presets");
    searchField.addListener (this);
    searchField.addKeyListener (this);

    addAndMakeVisible (searchField);
    addAndMakeVisible (sidebar);
    addAndMakeVisible (list);
    addAndMakeVisible (card);
    addAndMakeVisible (closeButton); // over the card's top-right corner, which the card leaves empty
    setWantsKeyboardFocus (true);

    list.onSelect = [this] (int row) { activateRow (row); };
    list.onToggleFavourite = [this] (int row)
    {
        const auto& rows = results.results();
        if (row >= 0 && row < static_cast<int> (rows.size()))
            toggleFavourite (rows[static_cast<std::size_t> (row)]);
    };
    card.onToggleFavourite = [this]
    {
        // The selected row's preset, or the current one when it is filtered out.
        const auto* shown = selectedPreset();
        toggleFavourite (shown != nullptr ? shown : processor.library.find (processor.currentPreset.getCurrentPresetKey()));
    };
    card.onSaveAs = [this] (const juce::String& name, presets::Category category) { saveCurrentSound (name, category); };
    // Both act on the selected row only; the card may show a current preset the
    // filter hides, with no row selected.
    card.onRename = [this] (const juce::String& name)
    {
        const auto* selected = selectedPreset();
        const bool renamed = processor.currentPreset.renameUserPreset (selected, name);
        finishOperation (renamed, selected == nullptr ? "Pick the preset in the list to rename it."
                                                      : "The preset could not be renamed.");
    };
    card.onDelete = [this]
    {
        const auto* selected = selectedPreset();
        const bool deleted = processor.currentPreset.deleteUserPreset (selected);
        finishOperation (deleted, selected == nullptr ? "Pick the preset in the list to delete it."
                                                      : "The preset could not be deleted.");
    };

    card.setMode (PresetCard::Mode::view);
    refresh (false);
}

Browser::~Browser()
{
    searchField.removeKeyListener (this);
    searchField.removeListener (this);
}

void Browser::refresh (bool reload)
{
    results.refresh (reload);
    redisplay (CardForm::refill);

    // Found while rereading the files: a damaged favourites file moved aside.
    if (reload && processor.library.hasNotice())
        card.showNotice (processor.library.takeNotice());
}

void Browser::setFilter (PresetFilter newFilter)
{
    results.setFilter (newFilter);
    card.setMode (PresetCard::Mode::view);
    redisplay (CardForm::refill);
}

// The search texts are kept from the last refresh, so a keystroke only compares
// bytes. An open save form keeps the name being typed there, and the focus stays
// in the search field.
void Browser::textEditorTextChanged (juce::TextEditor& editor)
{
    results.setQuery (editor.getText());
    redisplay (CardForm::keep);
}

void Browser::redisplay (CardForm form)
{
    for (const auto& item : sidebar.getItems())
    {
        item->count = results.count (item->filter);
        item->selected = item->filter == results.filter();
        item->repaint();
    }

    const auto key = processor.currentPreset.getCurrentPresetKey();
    const auto& rows = results.results();
    const auto current = results.lastIndexOf (key);
    list.setItems (rows, current);
    showOnCard (current >= 0 ? rows[static_cast<std::size_t> (current)] : processor.library.find (key), form);
}

void Browser::showOnCard (const presets::Preset* preset, CardForm form)
{
    card.setPreset (preset);
    const bool saving = card.getMode() == PresetCard::Mode::saveAs;
    if (saving && form == CardForm::keep)
        return;
    card.setMode (saving ? PresetCard::Mode::saveAs : PresetCard::Mode::view);
}

void Browser::activateRow (int row)
{
    const auto& rows = results.results();
    if (rows.empty())
        return;

    const auto index = juce::jlimit (0, static_cast<int> (rows.size()) - 1, row);
    const auto* preset = rows[static_cast<std::size_t> (index)];
    // Applying calls back into the editor, which refreshes this browser while it
    // is open; the library's lists stay as they are, so `preset` stays valid.
    processor.currentPreset.applyPreset (*preset);

    list.setItems (results.results(), index);
    showOnCard (preset, CardForm::refill);
}

const presets::Preset* Browser::selectedPreset() const
{
    const auto row = list.getSelectedRow();
    const auto& rows = results.results();
    return row >= 0 && row < static_cast<int> (rows.size()) ? rows[static_cast<std::size_t> (row)] : nullptr;
}

void Browser::toggleFavourite (const presets::Preset* preset)
{
    if (preset == nullptr)
        return;
    finishOperation (processor.currentPreset.toggleFavourite (preset), "The favourite could not be saved.");
}

void Browser::saveCurrentSound (const juce::String& name, presets::Category category)
{
    const bool saved = processor.currentPreset.saveAsUserPreset (name, category);
    const auto notice = processor.library.takeNotice();
    refresh (false);

    // A new preset the filter or search hides: show the user presets, keep the search.
    if (saved && results.lastIndexOf (processor.currentPreset.getCurrentPresetKey()) < 0)
    {
        results.setFilter (userFilter);
        card.setMode (PresetCard::Mode::view);
        refresh (false);
    }
    reportOutcome (saved, notice, "The preset could not be saved.");
}

void Browser::finishOperation (bool succeeded, const juce::String& failure)
{
    const auto notice = processor.library.takeNotice();
    refresh (false); // the library's lists may be new: nothing may point into the old ones
    reportOutcome (succeeded, notice, failure);
}

// After the refresh, which would otherwise replace the card's notice with the preset.
void Browser::reportOutcome (bool succeeded, const juce::String& notice, const juce::String& failure)
{
    if (notice.isNotEmpty())
        card.showNotice (notice);
    else if (! succeeded)
        card.showNotice (failure);
}

void Browser::close()
{
    if (onClose)
        onClose();
}

bool Browser::keyPressed (const juce::KeyPress& key)
{
    return browserKey (key) || typeIntoSearch (key);
}

// Typing while another part of the browser has the keys goes to the search.
bool Browser::typeIntoSearch (const juce::KeyPress& key)
{
    const auto character = key.getTextCharacter();
    const auto modifiers = key.getModifiers();
    if (character < ' ' || character == 0x7F || modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return false;

    searchField.grabKeyboardFocus();
    searchField.moveCaretToEnd();
    searchField.insertTextAtCaret (juce::String::charToString (character));
    return true;
}

bool Browser::browserKey (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        const auto selected = list.getSelectedRow();
        activateRow (selected < 0 ? 0 : selected + (code == juce::KeyPress::upKey ? -1 : 1));
        return true;
    }
    return false;
}

// The search field's keys come here first, so the browser's keys work while typing.
bool Browser::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return browserKey (key);
}

void Browser::visibilityChanged()
{
    if (isVisible())
    {
        refresh (true);
        if (isShowing())
            searchField.grabKeyboardFocus();
    }
    else
    {
        card.setMode (PresetCard::Mode::view);
    }
}

void Browser::paintOverChildren (juce::Graphics& g)
{
    drawMagnifier (g, searchField.getBounds().toFloat());
}

void Browser::resized()
{
    const auto w = getWidth(), h = getHeight();
    searchField.setBounds (0, 0, sideWidth, searchHeight);
    sidebar.setBounds (0, sidebarTop, sideWidth, std::max (0, h - sidebarTop));
    list.setBounds (listLeft, 0, std::max (0, w - listLeft - listRightMargin), h);
    card.setBounds (w - cardWidth, 0, cardWidth, h);

    const auto closeWidth = pillButtonWidth (closeButton.label);
    closeButton.setBounds (w - closeRightInset - closeWidth, closeTop, closeWidth, closeHeight);
}
} // namespace nimbra::gui
