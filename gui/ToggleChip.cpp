/*
 * Shows a bool parameter as a lit or unlit chip and flips it on each press, from the mouse, Return
 * or Space, or a screen reader's press or toggle action. The state drawn is read from the
 * parameter on every paint, and the attachment calls showNewValue when the parameter changes.
 */
#include "gui/ToggleChip.h"

#include "gui/Drawing.h"
#include "gui/PressableAccessibility.h"

namespace nimbra::gui
{
ToggleChip::ToggleChip (juce::AudioParameterBool& parameter, const ThemeSource& themeSource, Role chipRole, juce::String caption)
    : param (parameter),
      theme (themeSource),
      role (chipRole),
      label (std::move (caption)),
      attachment (parameter, [this] (float) { showNewValue(); }, nullptr)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (param.getName (64));
}

ToggleChip::~ToggleChip() = default;

// Each press sends one complete gesture to the opposite of the parameter's current value.
void ToggleChip::press() { attachment.setValueAsCompleteGesture (param.get() ? 0.0f : 1.0f); }

void ToggleChip::paint (juce::Graphics& g)
{
    const bool on = param.get();
    const auto accent = accentFor (theme.palette(), role);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());

    drawButtonBody (g, on, accent, false, { 0.0f, 0.0f, w, h });
    // The lamp is centred vertically 9 pixels from the left edge, and the caption area starts at
    // 12.
    drawLed (g, on, accent, { 9.0f, h / 2.0f });

    const juce::Rectangle<float> caption (12.0f, 0.0f, std::max (0.0f, w - 12.0f), h);
    if (on)
        drawLitCaption (g, label, accent, caption);
    else
        drawShadowedText (g, label, Weight::bold, caption, 10.0f);

    if (showsFocusRing())
        drawFocusRing (g, accent, getLocalBounds().toFloat(), 2.5f);
}

std::unique_ptr<juce::AccessibilityHandler> ToggleChip::createAccessibilityHandler()
{
    // Passing isOn gives the handler its toggle action and checked state.
    return std::make_unique<PressableAccessibility> (*this, juce::AccessibilityRole::toggleButton, [this] { press(); }, [this] { return param.get(); });
}
} // namespace nimbra::gui
