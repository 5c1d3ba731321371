/*
 * Shows the current preset's category, its name and, when the preset is dirty, a dot in the
 * category colour, with two square step arrows at the right end. paint only draws the stored
 * texts, so the owner must call refresh to pick up a new preset or a dirty change. The arrows are
 * child buttons that send -1 or +1 to onStep. A press elsewhere on the bar calls onOpen.
 */
#include "gui/browser/PresetBar.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "gui/PressableAccessibility.h"
#include "gui/browser/CategoryColours.h"
#include "plugin/NimbraFlurrProcessor.h"

#include <algorithm>

namespace nimbra::gui
{
namespace
{
constexpr float categoryLeft = 14.0f;
constexpr float categoryGap = 10.0f; // between the category and the name
constexpr float dotRoom = 14.0f;     // kept free after the name while the dot shows
constexpr float dotOffset = 8.0f;    // from the name's end to the dot's centre
constexpr float arrowGap = 2.0f;     // between the two arrow squares
constexpr float nameToArrows = 6.0f;
constexpr Rgb fallbackColour { 0xA3, 0xB0, 0xBC };
constexpr Rgb nameColour = rgbOf (0xFF4FD2FF);

juce::Font categoryFont() { return font (Weight::bold, 9.0f); }
juce::Font nameFont() { return font (Weight::bold, 12.0f); }
} // namespace

// step is negative for the previous preset and positive for the next, and it is passed unchanged
// to the owner's onStep.
PresetBar::StepArrow::StepArrow (PresetBar& owner, int direction) : step (direction), bar (owner)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (step < 0 ? "Previous preset" : "Next preset");
}

void PresetBar::StepArrow::press()
{
    // With no step action set, pressing does nothing.
    if (bar.onStep)
        bar.onStep (step);
}

void PresetBar::StepArrow::paint (juce::Graphics& g)
{
    const auto rgb = bar.theme.palette().text;
    const auto area = getLocalBounds().toFloat();
    drawButtonBody (g, false, rgb, false, area.reduced (1.5f));
    // Single guillemets, U+2039 and U+203A.
    const auto glyph = juce::String::fromUTF8 (step < 0 ? "\xe2\x80\xb9" : "\xe2\x80\xba");
    drawShadowedText (g, glyph, Weight::bold, area.translated (0.0f, -1.0f), 15.0f, rgb);

    if (showsFocusRing())
        drawFocusRing (g, rgb, area.reduced (1.5f), 2.5f);
}

std::unique_ptr<juce::AccessibilityHandler> PresetBar::StepArrow::createAccessibilityHandler()
{
    // Assistive technology presses through the same press as the mouse and keys.
    return std::make_unique<PressableAccessibility> (*this, juce::AccessibilityRole::button, [this] { press(); });
}

PresetBar::PresetBar (NimbraFlurrProcessor& owner, const ThemeSource& themeSource, std::function<void()> openAction,
                      std::function<void (int)> stepAction)
    : processor (owner), theme (themeSource), onOpen (std::move (openAction)), onStep (std::move (stepAction))
{
    setTitle ("Presets");
    // The hand promises a click; without anything to open, the bar outside the arrows is plain.
    if (onOpen)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (previous);
    addAndMakeVisible (next);
}

PresetBar::~PresetBar() = default;

void PresetBar::refresh()
{
    const auto key = processor.currentPreset.getCurrentPresetKey();
    if (const auto* preset = processor.library.find (key))
    {
        nameText = preset->name;
        categoryText = juce::String (presets::categoryName (preset->category)).toUpperCase();
        colour = categoryColour (preset->category);
    }
    else
    {
        // A preset gone from the library (a deleted user preset) keeps its name.
        nameText = key.containsChar ('/') ? key.fromFirstOccurrenceOf ("/", false, false) : juce::String ("Init");
        categoryText = {};
        colour = fallbackColour;
    }
    // presetDirty is read atomically and copied here, so paint uses this snapshot until the next
    // refresh.
    dirty = processor.currentPreset.presetDirty.load();
    repaint();
}

void PresetBar::resized()
{
    const auto h = getHeight();
    const auto w = getWidth();
    // The arrows are h-by-h squares at the right end. With w 300 and h 24, next starts at 276 and
    // previous at 300 - 48 - 2 = 250.
    previous.setBounds (w - 2 * h - static_cast<int> (arrowGap), 0, h, h);
    next.setBounds (w - h, 0, h, h);
}

float PresetBar::nameLeft() const
{
    if (categoryText.isEmpty())
        return categoryLeft;
    // The name starts after the category text and a 10-pixel gap, or at the category's own left
    // edge when there is no category.
    return categoryLeft + textWidth (categoryFont(), categoryText) + categoryGap;
}

juce::Point<float> PresetBar::dotCentre() const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // In the same example, the name may reach 300 - 48 - 2 - 6 = 244.
    const auto nameRight = w - 2.0f * h - arrowGap - nameToArrows;
    // The dot follows the name's end, but the min holds it at 238 in that example, so a long name
    // cannot push it onto the arrows.
    const auto x = std::min (nameRight - 6.0f, nameLeft() + textWidth (nameFont(), nameText) + dotOffset);
    return { x, h / 2.0f };
}

void PresetBar::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF101418), 0.0f, 0.0f, juce::Colour (0xFF1C232A), 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
    g.setColour (juce::Colour (0xCC000000));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), 3.0f, 1.0f);
    g.setColour (juce::Colour (0x12FFFFFF));
    g.fillRect (juce::Rectangle<float> (3.0f, h - 1.0f, std::max (0.0f, w - 6.0f), 1.0f));

    if (categoryText.isNotEmpty())
    {
        const auto f = categoryFont();
        g.setFont (f);
        g.setColour (colour.withAlpha());
        g.drawText (categoryText, juce::Rectangle<float> (categoryLeft, 0.0f, textWidth (f, categoryText) + 2.0f, h),
                    juce::Justification::centredLeft, false);
    }

    const auto x = nameLeft();
    const auto nameRight = w - 2.0f * h - arrowGap - nameToArrows;
    g.setFont (nameFont());
    g.setColour (nameColour.withAlpha());
    // While the dot shows, the name's box loses 14 pixels so the text is clipped before the dot.
    g.drawText (nameText, juce::Rectangle<float> (x, 0.0f, std::max (0.0f, nameRight - x - (dirty ? dotRoom : 0.0f)), h),
                juce::Justification::centredLeft, false);

    if (dirty)
    {
        const auto centre = dotCentre();
        g.setColour (colour.withAlpha());
        g.fillEllipse (centre.x - 3.0f, centre.y - 3.0f, 6.0f, 6.0f);
    }
}

void PresetBar::mouseDown (const juce::MouseEvent& e)
{
    // The arrows are children and take their own presses; the rest of the bar opens.
    if (e.mods.isLeftButtonDown() && onOpen)
        onOpen();
}
} // namespace nimbra::gui
