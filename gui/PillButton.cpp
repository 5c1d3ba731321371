/*
 * Paints a pill button in an accent from the owner's function, or in the palette's text colour
 * when no function is set. Presses from the mouse, the keyboard and screen readers all reach the
 * click action through press. pillButtonWidth gives owners a width to lay the button out with.
 */
#include "gui/PillButton.h"

#include "gui/Drawing.h"
#include "gui/PressableAccessibility.h"

#include <cmath>

namespace nimbra::gui
{
namespace
{
constexpr float captionInset = 6.0f;
}

PillButton::PillButton (const juce::String& labelText, const ThemeSource& themeSource, std::function<Rgb (const Palette&)> accentFunction,
                        std::function<void()> clickAction)
    : label (labelText), theme (themeSource), accent (std::move (accentFunction)), onClick (std::move (clickAction))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (label);
}

PillButton::~PillButton() = default;

void PillButton::press()
{
    // Without a click action a press does nothing.
    if (onClick)
        onClick();
}

void PillButton::paint (juce::Graphics& g)
{
    const auto rgb = accent ? accent (theme.palette()) : theme.palette().text;
    const auto area = getLocalBounds().toFloat();
    // The body is never drawn lit; only hover changes its look.
    drawButtonBody (g, false, rgb, isMouseOver (false), area);
    // A caption wider than the button (the category chips' "SYNTH PIANO") is
    // narrowed to keep clear of the rounded ends.
    drawShadowedText (g, label, Weight::bold, area.reduced (captionInset, 0.0f), 11.0f, rgb);

    if (showsFocusRing())
        drawFocusRing (g, rgb, area, 2.5f);
}

std::unique_ptr<juce::AccessibilityHandler> PillButton::createAccessibilityHandler()
{
    // A screen reader's press runs the same path as a mouse press.
    return std::make_unique<PressableAccessibility> (*this, juce::AccessibilityRole::button, [this] { press(); });
}

int pillButtonWidth (const juce::String& label)
{
    // For example, a label measuring 53.2 pixels gives 54 + 20 = 74.
    return static_cast<int> (std::ceil (textWidth (font (Weight::semiBold, 11.0f), label))) + 20;
}
} // namespace nimbra::gui
