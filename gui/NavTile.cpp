/*
 * Paints one navigation tile and routes its presses to onClick. The owner-set selected flag drives
 * the border colour, the lamp, the title's brightness and the background, which also lightens on
 * hover. The title sits bottom-aligned in the upper half and the subtitle top-aligned in the lower
 * half, both in a column starting at x 28. Presses from PressableControl and from the
 * accessibility handler both go through press.
 */
#include "gui/NavTile.h"

#include "gui/Drawing.h"
#include "gui/PressableAccessibility.h"

namespace nimbra::gui
{
NavTile::NavTile (const juce::String& titleText, const ThemeSource& themeSource, Role tileRole, std::function<void()> clickAction)
    : title (titleText), theme (themeSource), role (tileRole), onClick (std::move (clickAction))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The title also serves as the component's accessible title.
    setTitle (title);
}

NavTile::~NavTile() = default;

void NavTile::press()
{
    // With no onClick set, a press does nothing.
    if (onClick)
        onClick();
}

void NavTile::paint (juce::Graphics& g)
{
    const auto& palette = theme.palette();
    const auto accent = accentFor (palette, role);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());

    // Selected (0.1) outranks hover (0.05); a tile that is neither uses the base gradient.
    const float t = selected ? 0.1f : (isMouseOver (false) ? 0.05f : 0.0f);
    g.setGradientFill (juce::ColourGradient (lighten (rgbOf (0xFF2A3036), t).withAlpha(), 0.0f, 0.0f,
                                             lighten (rgbOf (0xFF15191D), t).withAlpha(), 0.0f, h, false));
    g.fillRoundedRectangle ({ 0.0f, 0.0f, w, h }, 3.0f);

    g.setColour (juce::Colour (0x14FFFFFF));
    g.fillRect (juce::Rectangle<float> (3.0f, 0.0f, std::max (0.0f, w - 6.0f), 1.0f));

    g.setColour (juce::Colour (0x59000000));
    // A dark 23-unit column on the left, with a 1-unit edge at x 24, forms the lamp's well.
    g.fillRect (juce::Rectangle<float> (1.0f, 1.0f, 23.0f, h - 2.0f));
    g.setColour (juce::Colour (0xB2000000));
    g.fillRect (juce::Rectangle<float> (24.0f, 1.0f, 1.0f, h - 2.0f));

    g.setColour (selected ? accent.withAlpha() : juce::Colour (0xCC000000));
    g.drawRoundedRectangle ({ 0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f) }, 3.0f, 1.0f);

    // The lamp is centred at x 12: a translucent halo and a solid dot when selected, an outline
    // ring otherwise.
    const float cy = h / 2.0f;
    if (selected)
    {
        g.setColour (accent.withAlpha (0x40));
        g.fillEllipse (5.5f, cy - 6.5f, 13.0f, 13.0f);
        g.setColour (accent.withAlpha());
        g.fillEllipse (8.5f, cy - 3.5f, 7.0f, 7.0f);
    }
    else
    {
        g.setColour (accent.withAlpha (0x73));
        g.drawEllipse (8.5f, cy - 3.5f, 7.0f, 7.0f, 1.2f);
    }

    // The title glows: four faint copies around it, then the title itself.
    const float titleWidth = w - 32.0f, titleHeight = std::max (0.0f, cy - 1.0f);
    g.setFont (font (Weight::bold, 11.5f));
    g.setColour (accent.withAlpha (selected ? 0x38 : 0x1A));
    // The copies are one unit left, right, above and below the title's own position (28, 2), so
    // they form a faint outline.
    for (const auto offset : { juce::Point<float> (27.0f, 2.0f), { 29.0f, 2.0f }, { 28.0f, 1.0f }, { 28.0f, 3.0f } })
        g.drawText (title, juce::Rectangle<float> (offset.x, offset.y, titleWidth, titleHeight), juce::Justification::centredBottom, false);
    g.setColour ((selected ? lighten (accent, 0.35f) : accent).withAlpha());
    g.drawText (title, juce::Rectangle<float> (28.0f, 2.0f, titleWidth, titleHeight), juce::Justification::centredBottom, false);

    g.setColour (palette.textDim.withAlpha (selected ? 0xFF : 0xBF));
    g.setFont (font (Weight::regular, 9.0f));
    g.drawText (subtitle, juce::Rectangle<float> (28.0f, cy + 3.0f, w - 32.0f, std::max (0.0f, cy - 3.0f)),
                juce::Justification::centredTop, false);

    if (showsFocusRing())
        drawFocusRing (g, accent, getLocalBounds().toFloat(), 3.0f);
}

std::unique_ptr<juce::AccessibilityHandler> NavTile::createAccessibilityHandler()
{
    // The handler gets the press action, the selected flag and the subtitle through lambdas that
    // read this tile each time they run.
    return std::make_unique<PressableAccessibility> (
        *this, juce::AccessibilityRole::button, [this] { press(); }, [this] { return selected; }, [this] { return subtitle; });
}
} // namespace nimbra::gui
