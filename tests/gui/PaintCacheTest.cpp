#include "gui/PaintCache.h"

#include <gtest/gtest.h>

namespace nimbra::gui
{
namespace
{
// A panel whose picture has soft edges and a gradient, so a copy that landed
// between device pixels or at the wrong density could not match.
struct CachedPanel : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        cache.draw (g, *this, key, [this] (juce::Graphics& cg) { paintPicture (cg); });
    }

    void paintPicture (juce::Graphics& g)
    {
        ++picturesPainted;
        const auto area = getLocalBounds().toFloat();
        g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::navy, 0.0f, area.getHeight(), false));
        g.fillRoundedRectangle (area.reduced (0.5f), 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.drawEllipse (area.reduced (3.3f), 1.3f);
    }

    PaintCache cache;
    juce::String key { "first" };
    int picturesPainted = 0;
};

struct Window : juce::Component
{
    Window()
    {
        setBounds (0, 0, 80, 60);
        addAndMakeVisible (panel);
    }

    juce::Image paintAt (float scale)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (80 * scale), juce::roundToInt (60 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintEntireComponent (g, false);
        return image;
    }

    CachedPanel panel;
};

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Where the panel starts and ends on whole device pixels the picture is painted
// once and copied; elsewhere it is painted every time. Either way the window
// shows exactly what painting the picture directly shows.
TEST (PaintCache, CopiesOnlyWhatLandsOnWholePixelsAndLooksLikeDirectPainting)
{
    const struct
    {
        float scale;
        juce::Rectangle<int> bounds;
        int picturesForTwoPaints;
    } cases[] = {
        { 1.0f, { 7, 5, 41, 23 }, 1 },
        { 2.0f, { 7, 5, 41, 23 }, 1 },
        { 1.5f, { 8, 6, 40, 22 }, 1 },
        { 1.5f, { 7, 6, 40, 22 }, 2 }, // starts half a device pixel in
        { 1.5f, { 8, 6, 41, 22 }, 2 }, // ends half a device pixel in
    };
    for (const auto& c : cases)
    {
        Window cached;
        cached.panel.setBounds (c.bounds);
        cached.paintAt (c.scale);
        const auto shown = cached.paintAt (c.scale);
        EXPECT_EQ (cached.panel.picturesPainted, c.picturesForTwoPaints) << c.scale << " " << c.bounds.toString();

        struct Direct : CachedPanel
        {
            void paint (juce::Graphics& g) override { paintPicture (g); }
        };
        Window reference;
        Direct direct;
        direct.setBounds (c.bounds);
        reference.removeChildComponent (&reference.panel);
        reference.addAndMakeVisible (direct);
        EXPECT_TRUE (samePixels (shown, reference.paintAt (c.scale))) << c.scale << " " << c.bounds.toString();
    }
}

// A new key, size or density paints the picture again; the same ones reuse it.
TEST (PaintCache, RepaintsThePictureWhenItsKeySizeOrDensityChanges)
{
    Window window;
    window.panel.setBounds (10, 10, 30, 20);
    auto& painted = window.panel.picturesPainted;

    window.paintAt (1.0f);
    window.paintAt (1.0f);
    EXPECT_EQ (painted, 1);

    window.panel.key = "second";
    window.paintAt (1.0f);
    EXPECT_EQ (painted, 2);

    window.paintAt (2.0f);
    EXPECT_EQ (painted, 3);

    window.panel.setBounds (10, 10, 32, 20);
    window.paintAt (2.0f);
    window.paintAt (2.0f);
    EXPECT_EQ (painted, 4);

    window.panel.cache.clear();
    window.paintAt (2.0f);
    EXPECT_EQ (painted, 5);
}
} // namespace
} // namespace nimbra::gui
