// The editor's header and navigation: page switching, the mode button, the
// tiles' summaries under automation, and the processor's preset callback.
#include "EditorTestRig.h"

namespace nimbra
{
namespace
{
using namespace testing;

class EditorContentTest : public EditorRig
{
protected:
    NimbraFlurrEditor editor { processor };
    // A reference into the editor member above. It is declared after the editor, so it is
    // initialised once the editor exists.
    EditorContent& content = editor.getContent();
};

TEST_F (EditorContentTest, TileClickShowsOnlyItsPageAndStoresIt)
{
    // The focus value is checked before any click, so the default page is pinned.
    EXPECT_EQ (content.getFocus(), 2) << "a new instance opens on FILTER";
    // The clicks go out of order and include the first and last tiles, so each round also checks
    // that the previous page was hidden again.
    for (int clicked : { 0, 5, 3 })
    {
        SCOPED_TRACE (clicked);
        content.getNavTile (clicked).onClick();
        // The click writes the index to the processor's focus, which the saved state later
        // carries.
        EXPECT_EQ (processor.focus.load(), clicked);
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_EQ (content.getSection (k).page.isVisible(), k == clicked) << "page " << k;
            EXPECT_EQ (content.getNavTile (k).selected, k == clicked) << "tile " << k;
        }
    }
}

TEST_F (EditorContentTest, ModeButtonTogglesTheVoiceModeAndKeepsItsRightEdge)
{
    auto& button = content.getModeButton();
    auto& mode = *processor.apvts.getParameter ("mode");
    const struct
    {
        float modeAfterClick;
        const char* text;
    } clicks[] = { { 1.0f, "MONO" }, { 0.0f, "POLY" } };

    std::vector<int> lefts;
    for (const auto& click : clicks)
    {
        SCOPED_TRACE (click.text);
        button.onClick();
        EXPECT_EQ (mode.getValue(), click.modeAfterClick);
        // The label is the text, a space and a UTF-8 arrow. It is set inside onClick itself,
        // before any message-loop run.
        EXPECT_EQ (button.label, click.text + juce::String::fromUTF8 (" \xe2\x96\xba")) << "at once, without waiting for the update";
        EXPECT_EQ (button.getTitle(), button.label);
        // The right edge stays at 884 while the width follows the text.
        EXPECT_EQ (button.getRight(), 884);
        lefts.push_back (button.getX());
    }
    EXPECT_NE (lefts[0], lefts[1]) << "the two texts differ in width, so the left edge moves";

    // The host switching the mode changes the button once the message loop runs.
    automate (processor, "mode", 1.0f);
    // Right after automation from another thread, the label still shows the old mode. Only the
    // dispatched update changes it.
    EXPECT_TRUE (button.label.startsWith ("POLY"));
    runMessageLoop();
    EXPECT_TRUE (button.label.startsWith ("MONO"));
    EXPECT_EQ (button.getRight(), 884);
}

TEST_F (EditorContentTest, SubtitlesSummariseTheirParameters)
{
    const struct
    {
        const char* parameterId;
        float value;
        int tile;
        const char* subtitle;
    } cases[] = {
        { "o1_uni", 7.0f, 0, "SAW  \xc2\xb7  7 VOICES" },
        { "o1_uni", 1.0f, 0, "SAW  \xc2\xb7  1 VOICE" },
        { "o2_wave", 1.0f, 1, "PULSE  \xc2\xb7  1 VOICE" },
        { "f_type", 2.0f, 2, "BP 12  \xc2\xb7  2.6 kHz" },
        { "cutoff", 440.0f, 2, "BP 12  \xc2\xb7  440.0 Hz" },
        { "lfo_rate", 5.2f, 4, "SINE  \xc2\xb7  5.20 Hz" },
        { "lfo_wave", 3.0f, 4, "SQUARE  \xc2\xb7  5.20 Hz" },
        { "lfo_wave", 4.0f, 4, "S&H  \xc2\xb7  5.20 Hz" },
    };
    // Setting OSC 2's unison to 1 makes its tile read "1 VOICE". Cutoff 2600 is what the f_type
    // row shows as "2.6 kHz".
    setPlain (processor, "o2_uni", 1.0f);
    setPlain (processor, "cutoff", 2600.0f);
    // The cases run in order and each keeps its value for the next ones. For example, the lfo_rate
    // of 5.2 stays in the two lfo_wave rows.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.subtitle);
        setPlain (processor, c.parameterId, c.value);
        // A short loop run lets the queued subtitle refresh happen before the check.
        runMessageLoop (10);
        EXPECT_EQ (content.getNavTile (c.tile).subtitle, juce::String::fromUTF8 (c.subtitle));
    }
    // Tiles 3 and 5 keep fixed subtitles whatever parameters were set above.
    EXPECT_EQ (content.getNavTile (3).subtitle, juce::String::fromUTF8 ("AMP  \xc2\xb7  FILTER"));
    EXPECT_EQ (content.getNavTile (5).subtitle, juce::String::fromUTF8 ("CHO \xc2\xb7 DLY \xc2\xb7 VERB"));
}

// Host automation of the unison count reaches the OSC 1 tile on the message
// thread, and no other tile repaints.
TEST_F (EditorContentTest, AutomatedSubtitleRepaintsOnlyItsTile)
{
    setPlain (processor, "o1_uni", 7.0f);
    runMessageLoop();
    // This baseline must hold, so that the later change to 1 is a real change the tile has to
    // show.
    ASSERT_EQ (content.getNavTile (0).subtitle, juce::String::fromUTF8 ("SAW  \xc2\xb7  7 VOICES"));

    std::vector<RepaintCounter*> counters;
    for (int k = 0; k < 6; ++k)
        counters.push_back (&RepaintCounter::attachTo (content.getNavTile (k)));

    automate (processor, "o1_uni", 1.0f);
    EXPECT_EQ (counters[0]->count, 0) << "nothing is touched on the host's thread";
    runMessageLoop();
    EXPECT_EQ (content.getNavTile (0).subtitle, juce::String::fromUTF8 ("SAW  \xc2\xb7  1 VOICE"));
    // Exactly one repaint of tile 0 per refresh.
    EXPECT_EQ (counters[0]->count, 1);
    for (int k = 1; k < 6; ++k)
        EXPECT_EQ (counters[static_cast<size_t> (k)]->count, 0) << "tile " << k;
}

// Any number of changes before the message loop runs make one refresh (the mode
// button repaints once per refresh), showing the last values.
TEST_F (EditorContentTest, RefreshesCoalesceIntoOne)
{
    auto& refreshes = RepaintCounter::attachTo (content.getModeButton());
    // 24 writes from one other thread. The join comes before the loop runs, so all of them are
    // pending before any message is dispatched.
    std::thread host ([this] {
        for (int i = 1; i <= 8; ++i)
        {
            setPlain (processor, "o1_uni", static_cast<float> (i));
            setPlain (processor, "lfo_rate", 0.5f * static_cast<float> (i));
            setPlain (processor, "mode", static_cast<float> (i % 2));
        }
    });
    host.join();
    runMessageLoop();
    EXPECT_EQ (refreshes.count, 1);
    // The last values of the loop at i = 8: unison 8, LFO rate 0.5 * 8 = 4.00 Hz, and mode 8 % 2 =
    // 0, which is POLY.
    EXPECT_EQ (content.getNavTile (0).subtitle, juce::String::fromUTF8 ("SAW  \xc2\xb7  8 VOICES"));
    EXPECT_TRUE (content.getNavTile (4).subtitle.endsWith ("4.00 Hz"));
    EXPECT_TRUE (content.getModeButton().label.startsWith ("POLY"));
}

TEST_F (EditorContentTest, InitAppliesTheHomePreset)
{
    auto& cutoff = *processor.apvts.getParameter ("cutoff");
    setPlain (processor, "cutoff", 440.0f);
    runMessageLoop();
    // Changing cutoff and letting the update run marks the preset as edited, which INIT must then
    // clear.
    ASSERT_TRUE (processor.currentPreset.presetDirty);

    content.getInitButton().onClick();
    // INIT must restore defaults, clear the edited flag and select the home preset key.
    EXPECT_FLOAT_EQ (cutoff.getValue(), cutoff.getDefaultValue());
    EXPECT_FALSE (processor.currentPreset.presetDirty);
    EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), nimbra::CurrentPreset::homePresetKey);
}

// PRESETS (and a click on the preset bar) put the browser in place of the tiles
// and pages; closing it shows the page that was shown before.
TEST_F (EditorContentTest, PresetsButtonOpensAndClosesTheBrowser)
{
    auto& presets = content.getPresetsButton();
    auto& browser = content.getBrowser();
    EXPECT_EQ (presets.getBounds(), juce::Rectangle<int> (574, 18, gui::pillButtonWidth ("PRESETS"), 24));
    // INIT sits 6 pixels right of PRESETS.
    EXPECT_EQ (content.getInitButton().getX(), presets.getRight() + 6);
    EXPECT_EQ (browser.getBounds(), juce::Rectangle<int> (16, 64, 868, 372));
    // The last child is painted on top, so the browser covers the pages.
    EXPECT_EQ (content.getChildren().getLast(), &browser) << "above the pages";
    EXPECT_FALSE (browser.isVisible());

    const gui::Palette palette;
    // Page 4 is shown before opening, so closing can be checked to bring back exactly that page.
    content.setFocus (4);
    // Two ways to open the browser. Both are closed through the PRESETS button.
    const std::function<void()> openers[] = { [&] { presets.onClick(); }, [&] { content.getPresetBar().onOpen(); } };
    for (const auto& open : openers)
    {
        open();
        EXPECT_TRUE (content.isBrowserOpen());
        EXPECT_TRUE (browser.isVisible());
        // While the browser is open, PRESETS takes the oscillator accent. After closing it goes
        // back to the text colour.
        EXPECT_TRUE (presets.accent (palette) == palette.osc);
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_FALSE (content.getNavTile (k).isVisible()) << k;
            EXPECT_FALSE (content.getSection (k).page.isVisible()) << k;
        }

        presets.onClick();
        EXPECT_FALSE (content.isBrowserOpen());
        EXPECT_FALSE (browser.isVisible());
        EXPECT_TRUE (presets.accent (palette) == palette.text);
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_TRUE (content.getNavTile (k).isVisible()) << k;
            EXPECT_EQ (content.getSection (k).page.isVisible(), k == 4) << k;
        }
    }
}

// The bar's arrows step through the browser's last filtered list, also once it
// is closed; a load from outside the browser moves its selection while it is open.
TEST_F (EditorContentTest, ArrowsStepThroughTheBrowsersFilteredList)
{
    auto& browser = content.getBrowser();
    content.showBrowser (true);
    browser.setFilter ({ presets::PresetFilter::Kind::category, presets::Category::bass });
    const auto basses = browser.getResults();
    // At least three results, so stepping back from index 0 wraps to an index other than 1.
    ASSERT_GE (basses.size(), 3u);
    content.showBrowser (false);

    const auto current = [this] { return processor.currentPreset.getCurrentPresetKey(); };
    auto& bar = content.getPresetBar();
    // The home preset is not in the bass list, so the first step forward lands on index 0.
    ASSERT_EQ (current(), CurrentPreset::homePresetKey) << "no bass preset";
    const struct
    {
        int step;
        std::size_t expected;
    } steps[] = { { +1, 0 }, { +1, 1 }, { -1, 0 }, { -1, basses.size() - 1 }, { +1, 0 } };
    for (const auto& s : steps)
    {
        bar.onStep (s.step);
        EXPECT_EQ (current(), presets::presetKey (*basses[s.expected])) << s.step;
    }

    content.showBrowser (true);
    bar.onStep (+1);
    // The last step left index 0 loaded, so +1 loads index 1 and the open list selects row 1.
    EXPECT_EQ (browser.getList().getSelectedRow(), 1) << "the open browser follows the load";
    content.getInitButton().onClick();
    // The home preset is not in the filtered list, so no row is selected, yet the card still shows
    // the loaded preset.
    EXPECT_EQ (browser.getList().getSelectedRow(), -1) << "Vizi Classic is no bass";
    EXPECT_EQ (browser.getCard().getPreset(), processor.library.find (CurrentPreset::homePresetKey));
}

// A state restored on the host's thread calls back there: nothing may touch the
// editor on that thread, and a callback still queued when the window closes
// must find it gone.
using PresetCallback = EditorRig;

TEST_F (PresetCallback, FromAnotherThreadOutlivesTheEditorSafely)
{
    auto editor = std::make_unique<NimbraFlurrEditor> (processor);
    ASSERT_TRUE (processor.currentPreset.onPresetStateChanged);
    // The callback runs on another thread while the editor exists. The join makes sure it has
    // returned before the editor is destroyed.
    std::thread host ([this] { processor.currentPreset.onPresetStateChanged(); });
    host.join();
    editor.reset();
    EXPECT_FALSE (processor.currentPreset.onPresetStateChanged) << "emptied when the window closed";
    // The loop runs last, so anything the host thread queued is delivered only after the editor is
    // gone.
    runMessageLoop();
}
} // namespace
} // namespace nimbra
