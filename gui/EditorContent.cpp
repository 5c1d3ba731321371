/*
 * Builds and runs the editor's content. It has six navigation tiles that each reveal one page, a
 * perform strip, header buttons, a preset bar, and a browser that takes the place of the tiles and
 * pages while open. Listeners on the summarised parameters only trigger an async update, and
 * handleAsyncUpdate then rebuilds the tile subtitles and the mode label on the message thread and
 * lays the header out again. Preset and state loads arrive through a callback installed on the
 * processor; it moves to the message thread and is cleared in the destructor before any child is
 * destroyed. Painting excludes opaque panels and draws the backdrop through the backdrop object
 * with a key built from the palette's address.
 */
#include "gui/EditorContent.h"

#include "gui/Fonts.h"
#include "gui/pages/PerformStrip.h"
#include "plugin/NimbraFlurrProcessor.h"
#include "plugin/ParameterText.h"

#include <cmath>
#include <cstdio>

namespace nimbra
{
namespace
{
// A space and a right-pointing pointer (U+25BA): Inter has no small triangle
// (U+25B8), whose missing glyph would draw as a box.
const juce::String modeSuffix = juce::String::fromUTF8 (" \xe2\x96\xba");

// The title and colour role of one navigation tile.
struct NavEntry
{
    const char* title;
    gui::Role role;
};

// Entries are in page order: index k here is also the index into sections, the page buildPages
// fills, and the hard-coded subtitle indexes 0..5 in refreshTexts.
constexpr std::array<NavEntry, gui::numPages> navigation { {
    { "OSC 1", gui::Role::osc },
    { "OSC 2", gui::Role::osc },
    { "FILTER", gui::Role::filter },
    { "ENVELOPES", gui::Role::env },
    { "LFO", gui::Role::lfo },
    { "EFFECTS", gui::Role::fx },
} };

// The parameters the tiles' subtitles and the mode button show.
const juce::StringArray summarisedParameters { "o1_wave", "o1_uni", "o2_wave", "o2_uni", "f_type",
                                               "cutoff",  "lfo_wave", "lfo_rate", "mode" };

// Layout, in the 900 x 560 design space.
constexpr int tileX = 16;
constexpr float firstTileY = 64.0f;
// Worked through: the last tile's top is 64 + 5 × 63.2 = 380, and 380 + 56 = 436, the bottom of
// pageBounds (64 + 372).
constexpr float tileStep = 63.2f; // six 56-pixel tiles spread over the page's 372 pixels
constexpr int tileWidth = 120;
constexpr int tileHeight = 56;
// Its right edge, 148 + 736 = 884, matches the browser's (16 + 868) and modeButtonRight.
const juce::Rectangle<int> pageBounds { 148, 64, 736, 372 };
const juce::Rectangle<int> browserBounds { 16, 64, 868, 372 };
const juce::Rectangle<int> performBounds { 16, 448, 868, 96 };
const juce::Rectangle<int> presetBarBounds { 232, 16, 330, 28 };
constexpr int headerButtonY = 18;
constexpr int headerButtonHeight = 24;
constexpr int presetsButtonX = 574; // the PRESETS button's place; INIT follows it
constexpr int headerButtonGap = 6;
constexpr int modeButtonRight = 884;

int roundedValue (const juce::AudioProcessorValueTreeState& apvts, const juce::String& parameterId)
{
    // Rounds to the nearest integer, so a raw 1.9999 reads as 2 and choice indexes stay exact.
    return static_cast<int> (std::lround (apvts.getRawParameterValue (parameterId)->load()));
}

// The choice's text for a rounded parameter value, kept within the list.
template <size_t count>
const char* pick (const std::array<const char*, count>& names, int value)
{
    // Out-of-range values clamp to the ends: with four names, 7 picks names[3] and -1 picks
    // names[0].
    return names[static_cast<size_t> (juce::jlimit (0, static_cast<int> (count) - 1, value))];
}

juce::String hertzText (float rate)
{
    // A rate that prints as zero prints as plain zero, never "-0.00".
    const double shown = std::lround (rate * 100.0f) == 0 ? 0.0 : static_cast<double> (rate);
    char text[64];
    std::snprintf (text, sizeof (text), "%.*f", 2, shown);
    return juce::String (text) + " Hz";
}

void setSubtitle (gui::NavTile& tile, const juce::String& text)
{
    // refreshTexts recomputes every subtitle after any listened change, so unchanged tiles skip
    // the repaint here.
    if (tile.subtitle == text)
        return;
    tile.subtitle = text;
    tile.repaint();
}
} // namespace

// The colour lambdas are evaluated per palette when the buttons paint. PRESETS uses the osc colour
// while the browser is open, and INIT loads the home preset on the processor.
EditorContent::EditorContent (NimbraFlurrProcessor& owner, gui::ThemeSource& themeSource)
    : processor (owner),
      theme (themeSource),
      perform (themeSource),
      modeButton ("POLY" + modeSuffix, themeSource, [] (const gui::Palette& p) { return p.text; },
                  [this] { toggleVoiceMode(); }),
      presetBar (owner, themeSource, [this] { showBrowser (true); }, [this] (int step) { stepPreset (step); }),
      presetsButton ("PRESETS", themeSource, [this] (const gui::Palette& p) { return browserOpen ? p.osc : p.text; },
                     [this] { showBrowser (! browserOpen); }),
      initButton ("INIT", themeSource, [] (const gui::Palette& p) { return p.text; },
                  [this] { processor.currentPreset.loadHomePreset(); }),
      browser (owner, themeSource, [this] { showBrowser (false); })
{
    for (size_t k = 0; k < sections.size(); ++k)
    {
        auto& section = sections[k];
        // k is captured by value, so each tile's click focuses its own page. Pages start hidden,
        // and setFocus shows one of them.
        section.nav = std::make_unique<gui::NavTile> (navigation[k].title, theme, navigation[k].role,
                                                      [this, k] { setFocus (static_cast<int> (k)); });
        addAndMakeVisible (*section.nav);
        addChildComponent (section.page);
    }

    const gui::PageContext context { processor.apvts, theme };
    gui::buildPages (sections, context);

    gui::buildPerformStrip (perform, performKnobs, context);
    addAndMakeVisible (perform);

    addAndMakeVisible (modeButton);
    addAndMakeVisible (presetBar);
    addAndMakeVisible (presetsButton);
    addAndMakeVisible (initButton);
    addChildComponent (browser); // last, so it lies above the pages

    // The callback and listeners are in place before the first refresh, so no change made after
    // this point is missed.
    installPresetStateCallback();
    for (const auto& id : summarisedParameters)
        processor.apvts.addParameterListener (id, this);

    refreshTexts();
    presetBar.refresh();
    // processor.focus may hold any int, so it is clamped to 0..numPages-1; for example, 9 becomes
    // 5.
    setFocus (juce::jlimit (0, gui::numPages - 1, processor.focus.load()));
    setSize (designWidth, designHeight);
}

EditorContent::~EditorContent()
{
    // Before any child goes: the processor must not call into a closing editor.
    processor.currentPreset.onPresetStateChanged = nullptr;
    // Drops a refresh still queued by parameterChanged, and the listeners are removed next so no
    // new one is queued.
    cancelPendingUpdate();
    for (const auto& id : summarisedParameters)
        processor.apvts.removeParameterListener (id, this);
}

// The processor calls back after a preset or state load, possibly on the host's
// thread that restored a state: components are touched on the message thread
// only, and only while this editor still exists.
void EditorContent::installPresetStateCallback()
{
    // The SafePointer becomes null once this component is deleted, which is how both branches tell
    // whether the editor still exists.
    processor.currentPreset.onPresetStateChanged = [safeThis = juce::Component::SafePointer<EditorContent> (this)]
    {
        // On the message thread the refresh runs at once, synchronously with the load.
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            if (auto* content = safeThis.getComponent())
                content->presetStateChanged();
            return;
        }
        // Off the message thread the call is posted, and the pointer is checked again when it
        // runs, since the editor may have closed in between.
        juce::MessageManager::callAsync ([safeThis]
        {
            if (auto* content = safeThis.getComponent())
                content->presetStateChanged();
        });
    };
}

void EditorContent::presetStateChanged()
{
    // Parameter changes a load makes reach the tiles through the parameter listener.
    presetBar.refresh();
    if (browserOpen)
        browser.refresh (false);
}

void EditorContent::stepPreset (int step)
{
    // Steps relative to the browser's current result list rather than the whole preset set.
    processor.currentPreset.stepPreset (step, browser.getResults());
}

void EditorContent::showBrowser (bool open)
{
    // Set before the repaint below, because the PRESETS colour lambda reads browserOpen.
    browserOpen = open;
    for (size_t k = 0; k < sections.size(); ++k)
    {
        sections[k].nav->setVisible (! open);
        // With the browser closed, only the focused page is shown.
        sections[k].page.setVisible (! open && static_cast<int> (k) == focus);
    }
    browser.setVisible (open);
    presetsButton.repaint();
}

void EditorContent::paint (juce::Graphics& g)
{
    // The backdrop is most of the window's pixels and never changes under the controls.
    // Copying it under the panels' opaque bodies would be wasted, so those are left out.
    for (const auto& section : sections)
        if (section.page.isVisible())
            for (auto* child : section.page.getChildren())
                if (const auto* frame = dynamic_cast<const gui::SectionFrame*> (child); frame != nullptr && frame->isVisible())
                    g.excludeClipRegion (frame->coveredArea().translated (section.page.getX(), section.page.getY())
                                             .getIntersection (section.page.getBounds()));
    // The perform strip's covered area is excluded the same way as the section frames.
    g.excludeClipRegion (perform.coveredArea());

    // The key comes from the palette object's address, so it changes whenever theme.palette()
    // returns a different object.
    const auto paletteKey = juce::String::toHexString (reinterpret_cast<juce::pointer_sized_int> (&theme.palette()));
    backdrop.draw (g, *this, paletteKey, [this] (juce::Graphics& cg) { paintBackdrop (cg); });
}

void EditorContent::paintBackdrop (juce::Graphics& g) const
{
    const auto& palette = theme.palette();
    // The diagonal runs from the design space's top-left corner to its bottom-right one.
    g.setGradientFill (juce::ColourGradient (palette.bgTop.withAlpha(), 0.0f, 0.0f, palette.bgBottom.withAlpha(),
                                             static_cast<float> (designWidth), static_cast<float> (designHeight), false));
    g.fillAll();

    // Wordmark: "nimbra flurr", the version ending under the product word.
    const juce::String maker ("nimbra ");
    const juce::String product ("flurr");
    const auto makerFont = gui::font (gui::Weight::light, 26.0f);
    const auto productFont = gui::font (gui::Weight::bold, 26.0f);
    const auto makerWidth = gui::textWidth (makerFont, maker);
    const auto productWidth = gui::textWidth (productFont, product);

    g.setColour (palette.text.withAlpha());
    g.setFont (makerFont);
    g.drawText (maker, juce::Rectangle<float> (20.0f, 12.0f, 400.0f, 34.0f), juce::Justification::centredLeft, false);

    g.setColour (palette.osc.withAlpha());
    g.setFont (productFont);
    // The product word starts where the maker word's measured width ends, and its box reaches x
    // 420, never going below zero width.
    g.drawText (product, juce::Rectangle<float> (20.0f + makerWidth, 12.0f, std::max (0.0f, 420.0f - (20.0f + makerWidth)), 34.0f),
                juce::Justification::centredLeft, false);

    g.setColour (palette.textDim.withAlpha());
    g.setFont (gui::font (gui::Weight::regular, 9.0f));
    // The box spans the whole wordmark and is right-justified, which puts the version's end under
    // the end of the product word.
    g.drawText ("v" JucePlugin_VersionString, juce::Rectangle<float> (20.0f, 43.0f, makerWidth + productWidth, 12.0f),
                juce::Justification::centredRight, false);
}

void EditorContent::resized()
{
    for (size_t k = 0; k < sections.size(); ++k)
    {
        // Rounded per tile: k = 1 gives 127.2, which becomes 127, and k = 5 gives 380.
        const auto y = juce::roundToInt (firstTileY + tileStep * static_cast<float> (k));
        sections[k].nav->setBounds (tileX, y, tileWidth, tileHeight);
        sections[k].page.setBounds (pageBounds);
    }

    browser.setBounds (browserBounds);
    perform.setBounds (performBounds);
    presetBar.setBounds (presetBarBounds);
    // Runs after the strip has its bounds.
    gui::layoutPerformKnobs (perform, performKnobs);

    presetsButton.setBounds (presetsButtonX, headerButtonY, gui::pillButtonWidth (presetsButton.label), headerButtonHeight);
    const auto initX = presetsButton.getRight() + headerButtonGap;
    // INIT sits 6 pixels right of PRESETS, and both are sized to their labels.
    initButton.setBounds (initX, headerButtonY, gui::pillButtonWidth (initButton.label), headerButtonHeight);

    const auto modeWidth = gui::pillButtonWidth (modeButton.label);
    // Anchored on its right edge, so a wider label grows the button leftward.
    modeButton.setBounds (modeButtonRight - modeWidth, headerButtonY, modeWidth, headerButtonHeight);
}

void EditorContent::parameterChanged (const juce::String&, float)
{
    // Listeners can be called on whichever thread changed the parameter. triggerAsyncUpdate folds
    // any number of changes into one refresh on the message thread.
    triggerAsyncUpdate();
}

void EditorContent::handleAsyncUpdate()
{
    refreshTexts();
}

void EditorContent::setFocus (int index)
{
    focus = index;
    // Kept in the processor so that a newly built editor opens on the same page.
    processor.focus = index;
    for (size_t k = 0; k < sections.size(); ++k)
    {
        const auto shown = static_cast<int> (k) == index;
        sections[k].nav->selected = shown;
        sections[k].nav->repaint();
        sections[k].page.setVisible (shown && ! browserOpen);
    }
}

juce::String EditorContent::oscSummary (const juce::String& waveId, const juce::String& unisonId) const
{
    static constexpr std::array<const char*, 4> waves { "SAW", "PULSE", "TRI", "SINE" };
    const auto voices = roundedValue (processor.apvts, unisonId);
    // The count picks the noun: 1 gives "1 VOICE" and 3 gives "3 VOICES". Wave index 0 shows
    // "SAW".
    return pick (waves, roundedValue (processor.apvts, waveId)) + gui::wideSeparator + juce::String (voices) + (voices == 1 ? " VOICE" : " VOICES");
}

void EditorContent::refreshTexts()
{
    static constexpr std::array<const char*, 4> filterTypes { "LP 24", "LP 12", "BP 12", "HP 12" };
    static constexpr std::array<const char*, 5> lfoShapes { "SINE", "TRI", "SAW", "SQUARE", "S&H" };
    const auto& apvts = processor.apvts;

    setSubtitle (*sections[0].nav, oscSummary ("o1_wave", "o1_uni"));
    setSubtitle (*sections[1].nav, oscSummary ("o2_wave", "o2_uni"));
    setSubtitle (*sections[2].nav, pick (filterTypes, roundedValue (apvts, "f_type")) + gui::wideSeparator
                                       + parameterText::formatHz (apvts.getRawParameterValue ("cutoff")->load()));
    setSubtitle (*sections[3].nav, "AMP" + gui::wideSeparator + "FILTER");
    setSubtitle (*sections[4].nav, pick (lfoShapes, roundedValue (apvts, "lfo_wave")) + gui::wideSeparator
                                       + hertzText (apvts.getRawParameterValue ("lfo_rate")->load()));
    setSubtitle (*sections[5].nav, "CHO" + gui::narrowSeparator + "DLY" + gui::narrowSeparator + "VERB");

    // Any non-zero mode index reads as MONO.
    const auto modeText = (roundedValue (apvts, "mode") != 0 ? "MONO" : "POLY") + modeSuffix;
    modeButton.label = modeText;
    modeButton.setTitle (modeText);
    modeButton.repaint();

    // The mode label's width can change, and the right-anchored mode button needs new bounds.
    resized();
}

void EditorContent::toggleVoiceMode()
{
    auto* mode = processor.apvts.getParameter ("mode");
    mode->beginChangeGesture();
    // Flips the normalised value (below 0.5 becomes 1, otherwise 0) inside a gesture, so the host
    // records one edit.
    mode->setValueNotifyingHost (mode->getValue() < 0.5f ? 1.0f : 0.0f);
    mode->endChangeGesture();
    // Updates the label at once instead of waiting for the async refresh the listener also
    // triggers.
    refreshTexts();
}
} // namespace nimbra
