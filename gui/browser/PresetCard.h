#pragma once

#include "gui/PillButton.h"
#include "gui/Theme.h"
#include "presets/Preset.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace nimbra
{
class NimbraFlurrProcessor;
}

namespace nimbra::gui
{
// One preset in detail beside the browser's list: category badge, name,
// description, tags and small pictures of its filter response and amplitude
// envelope drawn from its stored values (nothing is applied to see them). It also
// holds the forms that save the current sound, rename or delete a user preset; it
// only collects the name and category and hands them to the browser.
// Message thread only.
class PresetCard : public juce::Component
{
public:
    enum class Mode
    {
        view = 0,
        saveAs = 1,
        rename = 2,
        confirmDelete = 3
    };

    PresetCard (NimbraFlurrProcessor& processor, const ThemeSource& theme);
    ~PresetCard() override;

    // Opens a form or returns to rest; `saveAs` and `rename` fill the name field
    // (and the category) anew each time.
    void setMode (Mode newMode);
    Mode getMode() const noexcept { return mode; }

    // Confirms the open form. A name that leaves no file name once sanitised
    // (nothing but spaces and dots) keeps the form open and says why on the card
    // until the name is edited.
    void commit();

    // The preset shown, or null; set by the browser after every refresh.
    void setPreset (const presets::Preset* shown);
    const presets::Preset* getPreset() const noexcept { return preset; }

    // Something that went wrong on disk (a save, rename or delete that failed),
    // shown on the card until the next form opens or another preset is shown.
    void showNotice (const juce::String& text);
    const juce::String& getNotice() const noexcept { return notice; }

    // Why the open form refused its name, or empty.
    const juce::String& getFormReason() const noexcept { return formReason; }

    // "Delete "<name>"? This can't be undone."
    static juce::String deleteQuestion (const presets::Preset& shown);

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::function<void()> onToggleFavourite;
    std::function<void (const juce::String& name, presets::Category category)> onSaveAs;
    std::function<void (const juce::String& name)> onRename;
    std::function<void()> onDelete;

    presets::Category chosenCategory = presets::Category::pad;
    PillButton starButton;
    PillButton saveAsButton;
    PillButton renameButton;
    PillButton deleteButton;
    PillButton confirmButton;
    PillButton cancelButton;
    std::vector<std::unique_ptr<PillButton>> categoryChips;
    juce::TextEditor nameField;

private:
    // Return and Escape in the name field act on the form at once and go no
    // further, so the browser around the card does not close as well.
    struct NameFieldKeys final : juce::KeyListener
    {
        explicit NameFieldKeys (PresetCard& owner) : card (owner) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
        PresetCard& card;
    };

    void showControlsOfMode();
    void paintForm (juce::Graphics& g, float contentWidth);
    void paintPreset (juce::Graphics& g, const presets::Preset& shown, float contentWidth);

    NimbraFlurrProcessor& processor;
    const ThemeSource& theme;
    const presets::Preset* preset = nullptr;
    juce::String shownKey; // of `preset`, which a rescan may leave dangling
    Mode mode = Mode::view;
    juce::String notice;     // a failed disk operation
    juce::String formReason; // why the open form refused its name
    NameFieldKeys nameFieldKeys { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCard)
};
} // namespace nimbra::gui
