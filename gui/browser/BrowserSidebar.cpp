/*
 * Builds the browser's sidebar: one SidebarItem per filter from BrowserResults::sidebarFilters,
 * stacked in a column with the categories set lower and a divider line above them. Each item
 * paints a swatch, its label and its count. A left press passes the item's filter to the shared
 * chooseFilter callback. The owner writes count and selected and then repaints; the items never
 * update these fields themselves.
 */
#include "gui/browser/BrowserSidebar.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "gui/browser/BrowserResults.h"
#include "gui/browser/CategoryColours.h"
#include "gui/browser/InsetPanel.h"

namespace nimbra::gui
{
namespace
{
constexpr int itemInset = 6;
constexpr int itemHeight = 19;
constexpr int itemPitch = 20;
// The fixed items sit at y 6, 26 and 46, so the third ends at 65. With an item pitch of 20 the
// next would start at 66, so starting the categories at 73 adds 7 pixels.
constexpr int categoriesTop = 73; // a 7-pixel gap sets the categories apart
constexpr std::size_t firstCategoryItem = 3;

juce::String sidebarLabel (const presets::PresetFilter& filter)
{
    switch (filter.kind)
    {
        case presets::PresetFilter::Kind::all: return "ALL";
        case presets::PresetFilter::Kind::favourites: return juce::String::fromUTF8 ("\xe2\x98\x85 FAVOURITES");
        case presets::PresetFilter::Kind::user: return "USER";
        case presets::PresetFilter::Kind::category: break;
    }
    // Categories show their display name in upper case.
    return juce::String (presets::categoryName (filter.category)).toUpperCase();
}

Rgb sidebarColour (const presets::PresetFilter& filter)
{
    switch (filter.kind)
    {
        case presets::PresetFilter::Kind::all: return rgbOf (0xFFE8EFF3);
        case presets::PresetFilter::Kind::favourites: return rgbOf (0xFF4FD2FF);
        case presets::PresetFilter::Kind::user: return rgbOf (0xFFA3B0BC);
        case presets::PresetFilter::Kind::category: break;
    }
    return categoryColour (filter.category);
}
} // namespace

SidebarItem::SidebarItem (const ThemeSource& themeSource, presets::PresetFilter itemFilter, const juce::String& labelText,
                          Rgb itemColour, std::function<void (presets::PresetFilter)> clickAction)
    : filter (itemFilter), label (labelText), colour (itemColour), theme (themeSource), onClick (std::move (clickAction))
{
    setTitle (label);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setMouseClickGrabsKeyboardFocus (false); // the search field keeps the keys
}

SidebarItem::~SidebarItem() = default;

void SidebarItem::paint (juce::Graphics& g)
{
    const auto& palette = theme.palette();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());

    // A selected item gets the button body in its own colour; the faint hover fill shows only on
    // unselected items.
    if (selected)
        drawButtonBody (g, true, colour, false, { 0.0f, 0.0f, w, h });
    else if (isMouseOver (false))
    {
        g.setColour (juce::Colour (0x0DFFFFFF));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 2.5f);
    }

    g.setColour (colour.withAlpha());
    // A 6-by-6 swatch, centred vertically at x 9, left of the label that starts at x 24.
    g.fillRect (9.0f, h / 2.0f - 3.0f, 6.0f, 6.0f);

    g.setColour ((selected ? palette.text : colour).withAlpha());
    g.setFont (font (Weight::bold, 10.5f));
    // The label stops at w - 36 and the count is right-aligned to end 8 pixels from the edge, so a
    // long label is clipped before the number.
    g.drawText (label, juce::Rectangle<float> (24.0f, 0.0f, std::max (0.0f, w - 60.0f), h), juce::Justification::centredLeft, false);

    g.setColour (palette.textDim.withAlpha());
    g.setFont (font (Weight::regular, 10.0f));
    g.drawText (juce::String (count), juce::Rectangle<float> (w - 40.0f, 0.0f, 32.0f, h), juce::Justification::centredRight, false);
}

void SidebarItem::mouseDown (const juce::MouseEvent& e)
{
    // Only the left button chooses, and the item does not take focus, so the keys stay where they
    // were.
    if (e.mods.isLeftButtonDown() && onClick)
        onClick (filter);
}

void SidebarItem::mouseEnter (const juce::MouseEvent&)
{
    // Repaints on entering and leaving so the hover fill appears and disappears.
    repaint();
}

void SidebarItem::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

BrowserSidebar::BrowserSidebar (const ThemeSource& themeSource, std::function<void (presets::PresetFilter)> chooseFilter)
    : theme (themeSource)
{
    const auto addItem = [&] (presets::PresetFilter filter, const juce::String& label, Rgb colour)
    {
        // Each item gets its own copy of chooseFilter.
        items.push_back (std::make_unique<SidebarItem> (theme, filter, label, colour, chooseFilter));
        addAndMakeVisible (*items.back());
    };
    for (const auto& filter : BrowserResults::sidebarFilters())
        addItem (filter, sidebarLabel (filter), sidebarColour (filter));
}

BrowserSidebar::~BrowserSidebar() = default;

void BrowserSidebar::resized()
{
    // Clamped so a sidebar narrower than the two insets gives zero-width items, not negative ones.
    const auto width = std::max (0, getWidth() - 2 * itemInset);
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const auto index = static_cast<int> (i);
        const auto y = i < firstCategoryItem ? itemInset + itemPitch * index
                                             : categoriesTop + itemPitch * (index - static_cast<int> (firstCategoryItem));
        items[i]->setBounds (itemInset, y, width, itemHeight);
    }
}

void BrowserSidebar::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    drawInsetPanel (g, { 0.0f, 0.0f, w, h });

    // The divider is drawn 4 pixels above the first category item, inside the 7-pixel gap; with
    // three or fewer items there is none.
    if (items.size() > firstCategoryItem)
    {
        const auto t = static_cast<float> (items[firstCategoryItem]->getY());
        g.setColour (juce::Colour (0x1FFFFFFF));
        g.fillRect (12.0f, t - 4.0f, std::max (0.0f, w - 24.0f), 1.0f);
    }
}
} // namespace nimbra::gui
