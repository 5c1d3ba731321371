/*
 * Turns command-line words into browser filters and card modes, and arranges an editor's preset
 * browser as a BrowserView asks. arrangeBrowser opens the browser, sets the filter and passes the
 * search text straight to the browser's change handler. For rename or confirm-delete it loads the
 * first listed user preset when the card lacks one, then sets the card's mode. It returns an error
 * line only when no listed preset is a user preset.
 */
#include "tools/shot/BrowserView.h"

#include "gui/EditorContent.h"

#include <array>

namespace nimbra::shot
{
namespace
{
using presets::PresetFilter;
using Mode = gui::PresetCard::Mode;

struct NamedMode
{
    const char* name;
    Mode mode;
};

// The error in arrangeBrowser indexes this array by the mode's underlying value, so the entries
// must stay in that order.
constexpr std::array<NamedMode, 4> cardModes { { { "view", Mode::view },
                                                 { "saveAs", Mode::saveAs },
                                                 { "rename", Mode::rename },
                                                 { "confirmDelete", Mode::confirmDelete } } };

bool needsUserPreset (Mode mode)
{
    return mode == Mode::rename || mode == Mode::confirmDelete;
}

// The row of the first user preset in the results, or -1.
int firstUserRow (const std::vector<const presets::Preset*>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->isUser)
            return static_cast<int> (i);
    return -1;
}
} // namespace

std::optional<PresetFilter> browserFilterNamed (const juce::String& name)
{
    const auto text = name.trim();
    // The three kinds without a category still fill the category field, with pad.
    if (text.equalsIgnoreCase ("all"))
        return PresetFilter { PresetFilter::Kind::all, presets::Category::pad };
    if (text.equalsIgnoreCase ("favourites"))
        return PresetFilter { PresetFilter::Kind::favourites, presets::Category::pad };
    if (text.equalsIgnoreCase ("user"))
        return PresetFilter { PresetFilter::Kind::user, presets::Category::pad };
    if (const auto category = presets::categoryFromText (text))
        return PresetFilter { PresetFilter::Kind::category, *category };
    return std::nullopt;
}

std::optional<Mode> cardModeNamed (const juce::String& name)
{
    for (const auto& named : cardModes)
        if (name.trim().equalsIgnoreCase (named.name))
            return named.mode;
    return std::nullopt;
}

juce::String arrangeBrowser (EditorContent& content, const BrowserView& view)
{
    content.showBrowser (true);
    auto& browser = content.getBrowser();
    browser.setFilter (view.filter);

    // What typing delivers to the browser, without waiting for the message loop.
    auto& field = browser.getSearchField();
    // false sends no change message, so the next line makes the browser react now rather than on a
    // later message-loop pass.
    field.setText (view.search, false);
    browser.textEditorTextChanged (field);

    auto& card = browser.getCard();
    if (needsUserPreset (view.card))
    {
        const auto* shown = card.getPreset();
        // A user preset already on the card is kept only while the list also has a row selected.
        if (shown == nullptr || ! shown->isUser || browser.getList().getSelectedRow() < 0)
        {
            const auto row = firstUserRow (browser.getResults());
            if (row < 0)
                return "--card " + juce::String (cardModes[static_cast<std::size_t> (view.card)].name)
                       + " needs a user preset among the listed presets (see --help)";
            browser.activateRow (row);
        }
    }
    card.setMode (view.card);
    return {};
}
} // namespace nimbra::shot
