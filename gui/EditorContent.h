#pragma once

#include "gui/Knob.h"
#include "gui/NavTile.h"
#include "gui/PaintCache.h"
#include "gui/PillButton.h"
#include "gui/SectionFrame.h"
#include "gui/Theme.h"
#include "gui/browser/Browser.h"
#include "gui/browser/PresetBar.h"
#include "gui/pages/EditorPages.h"
#include "gui/pages/Section.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace nimbra
{
class NimbraFlurrProcessor;

// The editor's inside, always laid out at 900 x 560 and scaled as a whole by the
// window: header, navigation tiles, the six pages, the PERFORM strip and the
// preset browser, which covers the tiles and pages while it is open. It
// keeps the page shown in the processor and the tiles' summaries current.
// Message thread only, except parameterChanged.
class EditorContent : public juce::Component,
                      public juce::AudioProcessorValueTreeState::Listener,
                      private juce::AsyncUpdater
{
public:
    static constexpr int designWidth = 900;
    static constexpr int designHeight = 560;

    EditorContent (NimbraFlurrProcessor& processor, gui::ThemeSource& theme);
    ~EditorContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Host automation may call this on the audio thread: it only asks for one
    // refresh on the message thread, however many changes arrive first.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Shows page 0..5 and remembers it in the processor.
    void setFocus (int index);
    int getFocus() const noexcept { return focus; }

    // Recomputes the tiles' subtitles and the mode button's text; repaints only
    // what changed, then lays out again (the mode button's width follows its text).
    void refreshTexts();

    // "SAW  ·  7 VOICES": one oscillator's wave and unison count.
    juce::String oscSummary (const juce::String& waveId, const juce::String& unisonId) const;

    // What a preset or state load changes in the editor; message thread.
    void presetStateChanged();

    // Opens the preset browser over the tiles and pages, or closes it and shows
    // the page again.
    void showBrowser (bool open);
    bool isBrowserOpen() const noexcept { return browserOpen; }

    // The preset bar's arrows: the neighbouring preset in the browser's results
    // (its last filter and search, also while closed), wrapping.
    void stepPreset (int step);

    const gui::Section& getSection (int index) const { return sections[static_cast<size_t> (index)]; }
    gui::NavTile& getNavTile (int index) { return *sections[static_cast<size_t> (index)].nav; }
    gui::PillButton& getModeButton() noexcept { return modeButton; }
    gui::PillButton& getInitButton() noexcept { return initButton; }
    gui::PillButton& getPresetsButton() noexcept { return presetsButton; }
    gui::Browser& getBrowser() noexcept { return browser; }
    gui::PresetBar& getPresetBar() noexcept { return presetBar; }
    const gui::SectionFrame& getPerformStrip() const noexcept { return perform; }
    const std::vector<std::unique_ptr<gui::Knob>>& getPerformKnobs() const noexcept { return performKnobs; }

private:
    void handleAsyncUpdate() override;
    void toggleVoiceMode();
    void installPresetStateCallback();
    void paintBackdrop (juce::Graphics& g) const;

    NimbraFlurrProcessor& processor;
    gui::ThemeSource& theme;
    int focus = 2;
    std::array<gui::Section, gui::numPages> sections;
    gui::SectionFrame perform;
    std::vector<std::unique_ptr<gui::Knob>> performKnobs;
    gui::PillButton modeButton;
    gui::PresetBar presetBar;
    gui::PillButton presetsButton;
    gui::PillButton initButton;
    gui::Browser browser;
    bool browserOpen = false;
    gui::PaintCache backdrop { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorContent)
};
} // namespace nimbra
