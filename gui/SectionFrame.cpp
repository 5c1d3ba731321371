/*
 * Paints a rounded panel with a title tab, a role-coloured lamp and the title through a
 * PaintCache, so the body is drawn once per key and copied afterwards. The key holds the title,
 * dark, role and the palette's address, which covers the non-size inputs paintPanel reads.
 * Changing any of them and repainting redraws the picture.
 */
#include "gui/SectionFrame.h"

#include "gui/Fonts.h"

namespace nimbra::gui
{
namespace
{
constexpr float cornerSize = 5.0f;
} // namespace

SectionFrame::SectionFrame (const ThemeSource& themeSource) : theme (themeSource)
{
    // The frame takes no clicks itself, but its children still do.
    setInterceptsMouseClicks (false, true);
}

SectionFrame::~SectionFrame() = default;

void SectionFrame::paint (juce::Graphics& g)
{
    // The palette's address in hex is part of the key, so a different Palette object gives a new
    // key.
    const auto key = title + (dark ? "|dark|" : "|light|") + juce::String (static_cast<int> (role)) + "|"
                     + juce::String::toHexString (reinterpret_cast<juce::pointer_sized_int> (&theme.palette()));
    picture.draw (g, *this, key, [this] (juce::Graphics& cg) { paintPanel (cg); });
}

juce::Rectangle<int> SectionFrame::coveredArea() const
{
    // Inside the rounded corners, with a pixel to spare for edges that fall between device pixels.
    return getBounds().reduced (static_cast<int> (cornerSize) + 1);
}

void SectionFrame::paintPanel (juce::Graphics& g) const
{
    const auto& palette = theme.palette();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const auto titleFont = font (Weight::bold, 11.5f);

    // The dark strip uses fixed colours instead of the palette's panel colours.
    const auto top = dark ? juce::Colour (0xFF2C3339) : palette.panelTop.withAlpha();
    const auto bottom = dark ? juce::Colour (0xFF1B2024) : palette.panelBottom.withAlpha();
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, h, false));
    g.fillRoundedRectangle ({ 0.0f, 0.0f, w, h }, cornerSize);

    const float tabWidth = std::max (0.0f, textWidth (titleFont, title) + 36.0f);
    g.setColour (juce::Colour (dark ? 0x14FFFFFFu : 0x47FFFFFFu));
    g.fillRoundedRectangle ({ 4.0f, 3.0f, tabWidth, 20.0f }, 2.0f);

    g.setColour (juce::Colour (dark ? 0x14FFFFFFu : 0x38FFFFFFu));
    g.fillRect (juce::Rectangle<float> (5.0f, 0.0f, std::max (0.0f, w - 10.0f), 1.0f));

    g.setColour (juce::Colour (0x99000000));
    // The half-pixel offset centres the 1-pixel outline on whole pixel rows.
    g.drawRoundedRectangle ({ 0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f) }, cornerSize, 1.0f);

    g.setColour (juce::Colour (0xFF1A222A));
    // A 10x10 dark square with the 6x6 accent lamp inset 2 pixels inside it.
    g.fillRect (juce::Rectangle<float> (9.0f, 8.0f, 10.0f, 10.0f));
    g.setColour (accentFor (palette, role).withAlpha());
    g.fillRect (juce::Rectangle<float> (11.0f, 10.0f, 6.0f, 6.0f));

    g.setColour (dark ? palette.text.withAlpha() : juce::Colour (0xFF1A242E));
    g.setFont (titleFont);
    // The title starts at x 26, just right of the lamp.
    g.drawText (title, juce::Rectangle<float> (26.0f, 0.0f, w - 36.0f, 26.0f), juce::Justification::centredLeft, false);
}
} // namespace nimbra::gui
