// The header's preset bar: what it shows for factory, user and missing presets,
// the modified dot, and the arrows stepping through the library.
#include "EditorTestRig.h"

#include "gui/browser/CategoryColours.h"

namespace nimbra
{
namespace
{
using namespace testing;

// Fixture that builds a real editor on the rig's processor. `bar` is a reference into that
// editor's content, so `editor` must be declared first to be constructed before it, and the
// reference is only valid while the editor lives.
class PresetBarTest : public EditorRig
{
protected:
    NimbraFlurrEditor editor { processor };
    gui::PresetBar& bar = editor.getContent().getPresetBar();

    // Looks the key up in the library and loads it. A failed lookup returns from this helper only:
    // the calling test keeps running with the failure recorded and the key printed.
    void apply (const juce::String& key)
    {
        const auto* preset = processor.library.find (key);
        ASSERT_NE (preset, nullptr) << key;
        processor.currentPreset.applyPreset (*preset);
    }

    // The pixel under the dot's centre, painted at 1x.
    juce::Colour pixelAtDot()
    {
        // Snapshots the bar with its children at scale 1, so the dot's local coordinates map
        // directly to pixel indices.
        const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
        const auto centre = bar.dotCentre();
        // The float centre is truncated toward zero to pick the pixel.
        return image.getPixelAt (static_cast<int> (centre.x), static_cast<int> (centre.y));
    }
};

// Compares red, green and blue with a tolerance of 2 per channel, so small rounding in painting
// still matches; alpha is not compared.
bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
        && std::abs (a.getBlue() - b.getBlue()) <= 2;
}

TEST_F (PresetBarTest, SitsInTheHeaderAndNamesItsControls)
{
    // The bar's bounds are in the header's coordinates, the arrows' in the bar's own. 272+28 =
    // 300, a 2-pixel gap, then 302+28 = 330, so the next arrow ends at the bar's right edge.
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (232, 16, 330, 28));
    EXPECT_EQ (bar.getTitle(), "Presets");
    EXPECT_EQ (bar.getArrow (-1).getBounds(), juce::Rectangle<int> (272, 0, 28, 28));
    EXPECT_EQ (bar.getArrow (+1).getBounds(), juce::Rectangle<int> (302, 0, 28, 28));
    for (int step : { -1, +1 })
    {
        auto& arrow = bar.getArrow (step);
        EXPECT_TRUE (arrow.getWantsKeyboardFocus()) << "reached by Tab";
        EXPECT_EQ (arrow.getTitle(), step < 0 ? "Previous preset" : "Next preset");
        const auto handler = arrow.createAccessibilityHandler();
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::button);
        EXPECT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::press));
    }
}

TEST_F (PresetBarTest, ShowsCategoryInItsColourAndName)
{
    // No refresh is called here: the name must reach the bar from the save alone.
    ASSERT_TRUE (processor.currentPreset.saveAsUserPreset ("Night Bass", presets::Category::bass));
    EXPECT_EQ (bar.nameText, "Night Bass") << "saving refreshes the bar through the editor";

    // Grey shown for any key that does not resolve to a preset in the library.
    const gui::Rgb fallback { 0xA3, 0xB0, 0xBC };
    const struct
    {
        const char* key;
        const char* category;
        const char* name;
        gui::Rgb colour;
    } cases[] = {
        { "factory/Vizi Classic", "PAD", "Vizi Classic", gui::categoryColour (presets::Category::pad) },
        { "factory/Honey Lead", "LEAD", "Honey Lead", gui::rgbOf (0xFFFF7A52) },
        { "user/Night Bass", "BASS", "Night Bass", gui::rgbOf (0xFFFF5D9E) },
        { "user/Deleted Pad", "", "Deleted Pad", fallback }, // gone from the library: the name stays
        { "factory/a/b", "", "a/b", fallback },              // the name is after the first slash
        { "", "", "Init", fallback },
        { "Stray", "", "Init", fallback },
    };
    // Each case sets the key directly and refreshes by hand. "factory/a/b" shows "a/b" because
    // only the first slash splits; both "" and the slashless "Stray" show "Init".
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        processor.currentPreset.setCurrentPresetKey (c.key);
        bar.refresh();
        EXPECT_EQ (bar.categoryText, c.category);
        EXPECT_EQ (bar.nameText, c.name);
        EXPECT_EQ (bar.colour, c.colour);
    }
}

TEST_F (PresetBarTest, CategoryColoursFollowTheCategoriesAndFallBackToWhite)
{
    EXPECT_EQ (gui::categoryColour (presets::Category::strings), gui::rgbOf (0xFF6FC3FF));
    EXPECT_EQ (gui::categoryColour (presets::Category::percussion), gui::rgbOf (0xFFFFA36B));
    // -1 and categoryCount lie just outside the valid range, one on each side.
    for (int outside : { -1, presets::categoryCount })
        EXPECT_EQ (gui::categoryColour (static_cast<presets::Category> (outside)), gui::rgbOf (0xFFFFFFFF)) << outside;
}

TEST_F (PresetBarTest, ModifiedDotFollowsAParameterChangeAndClearsOnLoad)
{
    apply ("factory/Vizi Classic");
    EXPECT_FALSE (bar.dirty);
    const auto dotColour = gui::categoryColour (presets::Category::pad).withAlpha();
    EXPECT_FALSE (near (pixelAtDot(), dotColour)) << "no dot on a clean preset";

    // The bar only turns dirty after the message loop runs; checking before `runMessageLoop` would
    // still see a clean preset.
    automate (processor, "cutoff", 440.0f);
    runMessageLoop();
    EXPECT_TRUE (bar.dirty) << "the host's change reaches the bar through the message loop";
    EXPECT_TRUE (near (pixelAtDot(), dotColour));

    apply ("factory/Honey Lead");
    EXPECT_FALSE (bar.dirty) << "a load clears the dot";
    EXPECT_EQ (bar.nameText, "Honey Lead");
}

TEST_F (PresetBarTest, DotStaysClearOfTheArrowsForALongName)
{
    processor.currentPreset.setCurrentPresetKey ("user/A name far too long to fit between the category and the arrows");
    processor.currentPreset.presetDirty = true;
    bar.refresh();
    // The dot is pushed left to stay clear of the arrows: 330 − 2×28 − 8 − 6 = 260.
    EXPECT_FLOAT_EQ (bar.dotCentre().x, 330.0f - 2.0f * 28.0f - 8.0f - 6.0f);
    // The key is not in the library, so the dot takes the fallback grey.
    EXPECT_TRUE (near (pixelAtDot(), juce::Colour (0xFFA3B0BC)));
}

TEST_F (PresetBarTest, ArrowsStepThroughTheLibraryAndWrap)
{
    const auto order = processor.library.inLibraryOrder();
    ASSERT_GE (order.size(), 3u);
    // The message loop is run after the load so pending updates reach the bar before any arrow is
    // pressed.
    processor.currentPreset.applyPreset (*order.front());
    runMessageLoop();

    const struct
    {
        int step;
        const presets::Preset* expected;
    } presses[] = { { -1, order.back() }, { +1, order.front() }, { +1, order[1] }, { -1, order.front() } };
    for (const auto& press : presses)
    {
        SCOPED_TRACE (press.expected->name);
        // Return on an arrow steps the library; `true` means the key was consumed.
        EXPECT_TRUE (bar.getArrow (press.step).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), presets::presetKey (*press.expected));
        EXPECT_EQ (bar.nameText, press.expected->name);
        // A load by arrow leaves the bar clean.
        EXPECT_FALSE (bar.dirty);
    }
}
} // namespace
} // namespace nimbra
