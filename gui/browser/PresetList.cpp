/*
 * Draws the browser's scrolling list of presets as rows inside an inset well and turns clicks into
 * selection or favourite toggles. `setItems` supplies the row pointers and the selected index, and
 * `scroll` is a pixel offset kept between 0 and `largestScroll`. `paint`, `rowAt` and `mouseDown`
 * all place row r at topMargin + rowPitch·r − scroll. The list changes nothing itself: clicks
 * leave through `onSelect` and `onToggleFavourite` as row indices into `items`, and the library is
 * read only to draw the stars.
 */
#include "gui/browser/PresetList.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "gui/browser/CategoryColours.h"
#include "gui/browser/InsetPanel.h"

#include <algorithm>
#include <cmath>

namespace nimbra::gui
{
namespace
{
constexpr float sideMargin = 6.0f;   // rows keep this far from the left and right edges
constexpr float starRight = 8.0f;    // the star's hit area ends this far from the right edge
constexpr float starSize = 24.0f;
constexpr float nameShare = 0.42f;   // of the row width, for the name
constexpr float categoryWidth = 76.0f;
constexpr float wheelPixels = 78.0f;       // three rows per unit of a notched wheel
constexpr float smoothWheelPixels = 300.0f; // a trackpad's deltas are small and many
constexpr int cornerRows = 3;              // rows of the well its rounded corners reach into

const juce::String filledStar = juce::String::fromUTF8 ("\xe2\x98\x85"); // U+2605
const juce::String hollowStar = juce::String::fromUTF8 ("\xe2\x98\x86"); // U+2606

// The rows fit into the height less the top and bottom margins.
float contentHeight (float listHeight) noexcept { return listHeight - 2.0f * PresetList::topMargin; }
} // namespace

// The library is held by pointer and is used only for `isFavourite` while painting.
PresetList::PresetList (const ThemeSource& themeSource, const presets::PresetLibrary& presetLibrary)
    : theme (themeSource), library (&presetLibrary)
{
    setTitle ("Presets");
    // A click loads a row and leaves the keys where they were (the search field),
    // so typing and the arrows go on working.
    setMouseClickGrabsKeyboardFocus (false);
}

PresetList::~PresetList() = default;

// When all rows fit, their total height is at most the content height and the result is 0, so the
// wheel cannot move the list.
float PresetList::largestScroll() const noexcept
{
    const auto rows = static_cast<float> (items.size());
    return std::max (0.0f, rowPitch * rows - contentHeight (static_cast<float> (getHeight())));
}

// `selected` indexes `newItems`, or is negative for none. The scroll is first clamped for the new
// row count, then moved as little as possible to show the selected row whole: a row above the view
// brings its top to the top, and a row below brings its bottom to the bottom. This step is skipped
// while the list has no usable height.
void PresetList::setItems (std::vector<const presets::Preset*> newItems, int selected)
{
    items = std::move (newItems);
    selectedRow = selected;
    scroll = std::clamp (scroll, 0.0f, largestScroll());

    const auto visible = contentHeight (static_cast<float> (getHeight()));
    if (selected >= 0 && visible > 0.0f)
    {
        const auto top = rowPitch * static_cast<float> (selected);
        if (scroll > top)
            scroll = top;
        else if (top + rowPitch > scroll + visible)
            scroll = top + rowPitch - visible;
        scroll = std::clamp (scroll, 0.0f, largestScroll());
    }
    repaint();
}

void PresetList::resized()
{
    const auto h = static_cast<float> (getHeight());
    // The scroll is reset to the smallest value that shows the selected row, not kept. Example:
    // selectedRow 9 with room for 5 pitches gives 10 − 5 = 5 pitches, while a row within the first
    // screenful gives 0. Heights under 13 px leave the scroll as it was.
    if (selectedRow >= 0 && h >= 13.0f)
        scroll = std::clamp (std::max (0.0f, rowPitch * static_cast<float> (selectedRow + 1) - contentHeight (h)), 0.0f,
                             largestScroll());
    else if (selectedRow < 0)
        scroll = 0.0f;
}

// Example: a user preset tagged a, b, c gives "user", separator, "a", separator, "b"; a factory
// preset with no tags gives an empty string.
juce::String PresetList::summaryOf (const presets::Preset& preset)
{
    juce::String text = preset.isUser ? "user" : "";
    for (std::size_t i = 0; i < std::min<std::size_t> (2, preset.tags.size()); ++i)
        text += (text.isEmpty() ? juce::String() : narrowSeparator) + preset.tags[i];
    return text;
}

// Points in the top or bottom margin return -1 before the row is computed, so a row scrolled
// partly under a margin cannot be hit there. Points past the last row also return -1.
int PresetList::rowAt (juce::Point<float> position) const noexcept
{
    const auto h = static_cast<float> (getHeight());
    if (position.y < topMargin || position.y >= h - topMargin)
        return -1;
    const auto row = static_cast<int> (std::floor ((position.y - topMargin + scroll) / rowPitch));
    return row >= 0 && row < static_cast<int> (items.size()) ? row : -1;
}

void PresetList::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // The well is opaque but for its rounded corners, where the browser shows
    // through: its middle band is copied from an opaque image, the two ends are
    // painted as they are.
    const auto paintWell = [w, h] (juce::Graphics& pg) { drawInsetPanel (pg, { 0.0f, 0.0f, w, h }); };
    const juce::Rectangle<int> middle (0, cornerRows, getWidth(), getHeight() - 2 * cornerRows);
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (middle);
        panelMiddle.draw (g, *this, "well", paintWell);
    }
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion (middle);
        paintWell (g);
    }
    // Rows scrolled partly past the ends are cut at this inner rectangle rather than at the
    // component's edge.
    g.reduceClipRegion (juce::Rectangle<float> (2.0f, 4.0f, w - 4.0f, h - 8.0f).toNearestInt());

    const juce::Colour dimText (0xFFA3B0BC);
    if (items.empty())
    {
        g.setColour (dimText);
        g.setFont (font (Weight::regular, 12.0f));
        g.drawText ("No presets match.", juce::Rectangle<float> (0.0f, 0.0f, w, h), juce::Justification::centred, false);
        return;
    }

    const auto nameFont = font (Weight::semiBold, 12.0f);
    const auto categoryFont = font (Weight::bold, 8.5f);
    const auto summaryFont = font (Weight::regular, 9.5f);
    const auto starFont = font (Weight::regular, 13.0f);

    const auto rowWidth = w - 2.0f * sideMargin;
    const auto nameWidth = nameShare * rowWidth;
    // Columns: the swatch at 15, the name from 30, the category at 36 + nameWidth for 76 px, the
    // summary 4 px after that, and the summary ends 4 px before the star column at w − 32.
    const auto summaryLeft = 116.0f + nameWidth;

    const auto count = static_cast<int> (items.size());
    // Only rows that can be on screen are drawn: a screenful plus two for the partial rows at each
    // end. Example: a scroll of 2.5 pitches with room for 10 whole rows draws rows 2 to 13.
    const auto wholeRows = std::max (1, static_cast<int> (std::floor (contentHeight (h) / rowPitch)));
    const auto first = std::max (0, static_cast<int> (std::floor (scroll / rowPitch)));
    const auto end = std::min (count, first + wholeRows + 2);

    for (int row = first; row < end; ++row)
    {
        const auto& preset = *items[static_cast<std::size_t> (row)];
        const auto top = topMargin + rowPitch * static_cast<float> (row) - scroll;
        const auto colour = categoryColour (preset.category);
        const juce::Rectangle<float> rowArea (sideMargin, top, rowWidth, rowHeight);

        // The selected row gets a button body in its category colour. Other rows get a faint band
        // on even rows, and a stronger one while hovered.
        if (row == selectedRow)
        {
            drawButtonBody (g, true, colour, false, rowArea);
        }
        else if (row == hoveredRow || row % 2 == 0)
        {
            g.setColour (juce::Colour (row == hoveredRow ? 0x0FFFFFFFu : 0x06FFFFFFu));
            g.fillRect (rowArea);
        }

        g.setColour (colour.withAlpha());
        g.fillRect (juce::Rectangle<float> (15.0f, top + 9.0f, 6.0f, 6.0f));

        g.setFont (nameFont);
        g.setColour (juce::Colour (0xFFE8EEF3));
        g.drawText (preset.name, juce::Rectangle<float> (30.0f, top, nameWidth, rowHeight), juce::Justification::centredLeft, false);

        g.setFont (categoryFont);
        g.setColour (colour.withAlpha());
        g.drawText (juce::String (presets::categoryName (preset.category)).toUpperCase(),
                    juce::Rectangle<float> (36.0f + nameWidth, top, categoryWidth, rowHeight), juce::Justification::centredLeft,
                    false);

        g.setFont (summaryFont);
        g.setColour (dimText);
        g.drawText (summaryOf (preset), juce::Rectangle<float> (summaryLeft, top, std::max (0.0f, w - 36.0f - summaryLeft), rowHeight),
                    juce::Justification::centredLeft, false);

        // Favourite state is read from the library at each paint, so the star follows the library
        // without the list storing it.
        const bool favourite = library->isFavourite (presets::presetKey (preset));
        g.setFont (starFont);
        g.setColour (juce::Colour (favourite ? 0xFF4FD2FFu : 0x99A3B0BCu));
        g.drawText (favourite ? filledStar : hollowStar, juce::Rectangle<float> (w - 32.0f, top, starSize, starSize),
                    juce::Justification::centred, false);
    }
}

// Only the left button acts. The star's hit area runs from w − 32 to w − `starRight`, within
// `rowHeight` of the row's top; the rest of the row, including that column outside `rowHeight`,
// selects.
void PresetList::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;
    const auto position = e.position;
    const auto row = rowAt (position);
    if (row < 0)
        return;

    const auto w = static_cast<float> (getWidth());
    const auto top = topMargin + rowPitch * static_cast<float> (row) - scroll;
    const bool onStar = position.x >= w - 32.0f && position.x < w - starRight && position.y >= top && position.y < top + rowHeight;
    if (onStar)
    {
        if (onToggleFavourite)
            onToggleFavourite (row);
    }
    else if (onSelect)
    {
        onSelect (row);
    }
}

void PresetList::mouseMove (const juce::MouseEvent& e)
{
    // Repaints only when the hovered row changes, not on every move.
    const auto row = rowAt (e.position);
    if (row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void PresetList::mouseExit (const juce::MouseEvent&)
{
    hoveredRow = -1;
    repaint();
}

// A positive `deltaY` scrolls toward the top, so it is subtracted. A smooth device's many small
// deltas get the larger factor so that a gesture covers a similar distance.
void PresetList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto step = wheel.isSmooth ? smoothWheelPixels : wheelPixels;
    scroll = std::clamp (scroll - step * wheel.deltaY, 0.0f, largestScroll());
    repaint();
}
} // namespace nimbra::gui
