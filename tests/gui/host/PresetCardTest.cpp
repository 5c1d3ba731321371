// The browser's preset card: what SAVE AS proposes, names it refuses (with a
// reason, the form left open), Return and Escape in the name field, which
// actions a factory and a user preset offer, the delete question and the notice
// of a failed operation.
#include "gui/EditorTestRig.h"

#include "gui/browser/PresetCard.h"
#include "plugin/X11WindowAtoms.h"

namespace nimbra
{
namespace
{
using namespace testing;
using Mode = gui::PresetCard::Mode;
using presets::Category;

// What the browser is to the card: the parent that closes on Return and Escape.
class KeyWatcher : public juce::Component
{
public:
    // Records each key code that reaches this parent and claims it, so a test can tell whether a
    // key got past the card's own handling.
    bool keyPressed (const juce::KeyPress& key) override
    {
        seen.push_back (key.getKeyCode());
        return true;
    }
    std::vector<int> seen;
};

// The card is 262 x 372, and its three callbacks only record into saved, renamed and deletions, so
// the tests see exactly what the card hands over.
class PresetCardTest : public EditorRig
{
protected:
    PresetCardTest()
    {
        card.setBounds (0, 0, 262, 372);
        card.onSaveAs = [this] (const juce::String& name, Category category) { saved.push_back ({ name, category }); };
        card.onRename = [this] (const juce::String& name) { renamed.push_back (name); };
        card.onDelete = [this] { ++deletions; };
    }

    // Saves the current sound as a user preset only when the library lacks that key, then returns
    // the library's entry. A save changes the library, so callers keep the reference only after
    // their last save.
    const presets::Preset& userPreset (const juce::String& name, Category category)
    {
        if (processor.library.find ("user/" + name) == nullptr)
        {
            EXPECT_TRUE (processor.currentPreset.saveAsUserPreset (name, category));
        }
        return *processor.library.find ("user/" + name);
    }

    // Puts the card in a window, as in the editor, so keys travel the way a
    // keyboard's do: to the focused component first, then up its parents.
    void openWindow()
    {
        // The window is exactly the card's size, so both share one coordinate space.
        window.setBounds (0, 0, 262, 372);
        window.addAndMakeVisible (card);
        prepareX11WindowAtoms();
        window.addToDesktop (0);
        window.setVisible (true);
        // Lets the window's mapping and focus settle before keys are sent.
        runMessageLoop();
    }

    bool press (int keyCode)
    {
        // Sends the key through the window's peer, so it starts at the focused component and
        // bubbles up to KeyWatcher. True means some component used it.
        return window.getPeer()->handleKeyPress (juce::KeyPress (keyCode));
    }

    // dontSendNotification sets the text without the field's change callbacks, so a name set here
    // does not count as typing. Only the real key press further down clears a reason.
    void type (const juce::String& text) { card.nameField.setText (text, juce::dontSendNotification); }

    // How many pixels of the colour the card paints inside the area.
    int pixelsOf (juce::Colour colour, juce::Rectangle<int> area)
    {
        // Includes the children at scale 1, so area coordinates are the card's own pixels.
        const auto image = card.createComponentSnapshot (card.getLocalBounds(), true, 1.0f);
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                // A pixel counts when its red, green and blue differences add up to less than 30,
                // and alpha is ignored. For example (0x60, 0xE0, 0xD0) against 0x5FE3D2 gives 1 +
                // 3 + 2 = 6, which counts.
                count += std::abs (pixel.getRed() - colour.getRed()) + std::abs (pixel.getGreen() - colour.getGreen())
                                 + std::abs (pixel.getBlue() - colour.getBlue())
                             < 30;
            }
        return count;
    }

    gui::ThemeSource theme;
    KeyWatcher window;
    // Declared after theme, which the card's constructor receives, so theme is built first.
    gui::PresetCard card { processor, theme };
    // Each confirmed SAVE AS as the name and category handed to onSaveAs.
    std::vector<std::pair<juce::String, Category>> saved;
    std::vector<juce::String> renamed;
    int deletions = 0;
};

// A factory key proposes "<name> Mine" in that preset's category. A user key proposes its own name
// and category. A key that is missing or empty falls back to "My Preset" in Pad.
TEST_F (PresetCardTest, SaveAsProposesANameAndCategoryFromTheCurrentPreset)
{
    userPreset ("Night Bass", Category::bass);
    const struct
    {
        const char* currentKey;
        const char* name;
        Category category;
    } cases[] = {
        { "factory/Vizi Classic", "Vizi Classic Mine", Category::pad }, // a copy beside the factory preset
        { "factory/Honey Lead", "Honey Lead Mine", Category::lead },
        { "user/Night Bass", "Night Bass", Category::bass }, // confirming replaces it
        { "user/Gone", "My Preset", Category::pad },
        { "", "My Preset", Category::pad },
    };
    for (const auto& c : cases)
    {
        processor.currentPreset.setCurrentPresetKey (c.currentKey);
        // No case expects fx, so presetting it proves that setMode overwrote the choice.
        card.chosenCategory = Category::fx;
        card.setMode (Mode::saveAs);
        EXPECT_EQ (card.nameField.getText(), c.name) << c.currentKey;
        EXPECT_EQ (card.chosenCategory, c.category) << c.currentKey;
        // Back in view, so the next setMode (saveAs) proposes a name again.
        card.setMode (Mode::view);
    }

    // Confirming hands over the name as typed (trimmed) and the chosen category.
    card.setMode (Mode::saveAs);
    type ("  Warm Pad  ");
    // The chips are indexed by each Category's numeric value.
    card.categoryChips[static_cast<std::size_t> (Category::glass)]->onClick();
    card.confirmButton.onClick();
    EXPECT_EQ (saved, (std::vector<std::pair<juce::String, Category>> { { "Warm Pad", Category::glass } }));
    EXPECT_EQ (card.getMode(), Mode::view);
}

// 2 modes x 2 ways to confirm x 5 names with no usable characters gives 20 refused attempts.
TEST_F (PresetCardTest, NamesWithoutAFileNameKeepTheFormOpenAndSayWhy)
{
    openWindow();
    const auto& mine = userPreset ("Mine", Category::keys);
    card.setPreset (&mine);
    const juce::Colour reasonColour (0xFF5FE3D2);
    // Where the card draws a refused name's reason.
    const juce::Rectangle<int> reasonStrip (14, 100, 234, 24); // under the note, above "NAME"

    for (const auto mode : { Mode::saveAs, Mode::rename })
        for (const bool viaReturn : { true, false })
            for (const auto* name : { "", "    ", " \t\n ", "..", " . " })
            {
                card.setMode (mode);
                // The form must put focus in the name field, so Return goes there first and not to
                // KeyWatcher.
                ASSERT_TRUE (card.nameField.hasKeyboardFocus (false)) << "the form's field takes the keys";
                type (name);
                if (viaReturn)
                    EXPECT_TRUE (press (juce::KeyPress::returnKey));
                else
                    card.confirmButton.onClick();

                const auto described = ::testing::Message() << (mode == Mode::saveAs ? "save" : "rename") << ", \"" << name
                                                             << "\"" << (viaReturn ? " on Return" : " on the button");
                EXPECT_EQ (card.getMode(), mode) << described;
                EXPECT_TRUE (card.getFormReason().isNotEmpty()) << described;
                EXPECT_TRUE (saved.empty() && renamed.empty()) << described;
                // A refused Return is still consumed by the form, so the browser, which closes on
                // Return, never sees it.
                EXPECT_TRUE (window.seen.empty()) << described << ": the browser did not see the key";
            }

    EXPECT_GT (pixelsOf (reasonColour, reasonStrip), 20) << "the reason is on the card";

    // Editing the name takes the complaint away.
    window.getPeer()->handleKeyPress (juce::KeyPress ('x', {}, 'x'));
    runMessageLoop();
    EXPECT_TRUE (card.nameField.getText().endsWith ("x"));
    EXPECT_TRUE (card.getFormReason().isEmpty());

    type ("Better");
    // The last loop pass left the card in rename mode, so Return here renames.
    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_EQ (renamed, std::vector<juce::String> { "Better" });
    EXPECT_TRUE (card.getFormReason().isEmpty());

    card.setMode (Mode::saveAs);
    // Reopening the form clears any reason left from before.
    EXPECT_EQ (pixelsOf (reasonColour, reasonStrip), 0) << "a form opened anew has nothing to complain about";
    EXPECT_TRUE (window.seen.empty());
}

TEST_F (PresetCardTest, EscapeInTheNameFieldClosesOnlyTheForm)
{
    openWindow();
    card.setMode (Mode::saveAs);
    ASSERT_TRUE (card.nameField.hasKeyboardFocus (false));
    type ("Not Saved");

    // Escape is consumed by the form, which returns to view without saving.
    EXPECT_TRUE (press (juce::KeyPress::escapeKey)) << "used";
    EXPECT_EQ (card.getMode(), Mode::view);
    EXPECT_TRUE (saved.empty());
    EXPECT_TRUE (window.seen.empty()) << "the browser would have closed as well";

    // With the form closed, the keys go to the browser again.
    press (juce::KeyPress::escapeKey);
    // The form is closed now, so the second Escape reaches the browser.
    EXPECT_EQ (window.seen, std::vector<int> { juce::KeyPress::escapeKey });
}

TEST_F (PresetCardTest, ActionsFollowTheModeAndTheKindOfPreset)
{
    // Vizi Classic must exist among the factory presets: find's result is dereferenced as is.
    const auto& factory = *processor.library.find ("factory/Vizi Classic");
    const auto& user = userPreset ("Mine", Category::keys);
    const auto shown = [this] (const gui::PillButton& b) { return b.isVisible(); };

    // View mode on a factory preset offers star and SAVE AS only.
    card.setPreset (&factory);
    card.setMode (Mode::view);
    EXPECT_TRUE (shown (card.starButton) && shown (card.saveAsButton));
    EXPECT_FALSE (shown (card.renameButton) || shown (card.deleteButton)) << "a factory preset is never renamed or deleted";
    EXPECT_FALSE (shown (card.confirmButton) || shown (card.cancelButton) || card.nameField.isVisible());

    card.setPreset (&user);
    EXPECT_TRUE (shown (card.renameButton) && shown (card.deleteButton));
    // Two buttons share the row: 14 + 113 = 127, a gap of 8 to 135, and 135 + 113 = 248, which
    // leaves 14 at the card's right edge of 262.
    EXPECT_EQ (card.renameButton.getBounds(), juce::Rectangle<int> (14, 298, 113, 26));
    EXPECT_EQ (card.deleteButton.getBounds(), juce::Rectangle<int> (135, 298, 113, 26));

    // With no preset there is nothing to star, but the current sound can still be saved.
    card.setPreset (nullptr);
    EXPECT_FALSE (shown (card.starButton));
    EXPECT_TRUE (shown (card.saveAsButton));

    // Each form's confirm label and whether it shows the name field and the category chips.
    const struct
    {
        Mode mode;
        const char* confirmLabel;
        bool nameField, chips;
    } forms[] = {
        { Mode::saveAs, "SAVE", true, true },
        { Mode::rename, "RENAME", true, false },
        { Mode::confirmDelete, "DELETE", false, false },
    };
    card.setPreset (&user);
    for (const auto& f : forms)
    {
        card.setMode (f.mode);
        EXPECT_EQ (card.confirmButton.label, f.confirmLabel);
        // The title matches the label, so accessibility reads the same word.
        EXPECT_EQ (card.confirmButton.getTitle(), f.confirmLabel);
        EXPECT_TRUE (shown (card.confirmButton) && shown (card.cancelButton)) << f.confirmLabel;
        EXPECT_FALSE (shown (card.starButton) || shown (card.saveAsButton) || shown (card.renameButton)) << f.confirmLabel;
        EXPECT_EQ (card.nameField.isVisible(), f.nameField) << f.confirmLabel;
        // The first chip is checked for the whole row.
        EXPECT_EQ (card.categoryChips.front()->isVisible(), f.chips) << f.confirmLabel;
    }

    // Rename starts from the preset's own name; cancel confirms nothing.
    card.setMode (Mode::rename);
    // Rename starts from the preset's own name and category.
    EXPECT_EQ (card.nameField.getText(), "Mine");
    EXPECT_EQ (card.chosenCategory, Category::keys);
    card.cancelButton.onClick();
    EXPECT_EQ (card.getMode(), Mode::view);
    EXPECT_TRUE (renamed.empty());

    // The delete button only asks; the confirm button then calls onDelete once and returns to
    // view.
    card.deleteButton.onClick();
    EXPECT_EQ (card.getMode(), Mode::confirmDelete);
    card.confirmButton.onClick();
    EXPECT_EQ (deletions, 1);
    EXPECT_EQ (card.getMode(), Mode::view);
}

TEST_F (PresetCardTest, DeleteQuestionNamesThePresetInQuotes)
{
    presets::Preset preset;
    preset.name = "Dusty Keys";
    // The question quotes the preset's name and says the deletion is final.
    EXPECT_EQ (gui::PresetCard::deleteQuestion (preset), "Delete \"Dusty Keys\"? This can't be undone.");
}

TEST_F (PresetCardTest, NoticeStaysUntilAFormOpensOrAnotherPresetIsShown)
{
    userPreset ("Other", Category::bass);
    // After this last save both references stay valid.
    const auto& mine = userPreset ("Mine", Category::keys); // the last save rescans: now both stay put
    const juce::Colour warning (0xFFFFA36B);
    // Where the card draws a notice in the warning colour.
    const juce::Rectangle<int> noticeArea (14, 220, 234, 56);
    card.setPreset (&mine);
    card.setMode (Mode::view);
    EXPECT_EQ (pixelsOf (warning, noticeArea), 0);

    // A notice is shown in view mode until something below clears it.
    card.showNotice ("The preset \"Mine\" was not deleted: Permission denied.");
    EXPECT_GT (pixelsOf (warning, noticeArea), 20) << "shown in view mode";

    // The browser's refresh shows the same preset again, from a rescanned list.
    processor.library.scanUserPresets();
    // A new entry for the same preset after the rescan, the way the browser refreshes.
    card.setPreset (processor.library.find ("user/Mine"));
    card.setMode (Mode::view);
    // The same preset from a rescanned list keeps the notice.
    EXPECT_TRUE (card.getNotice().isNotEmpty()) << "the same preset keeps it";

    card.setMode (Mode::saveAs);
    // Opening any form clears the notice.
    EXPECT_TRUE (card.getNotice().isEmpty()) << "a form opened";

    card.setMode (Mode::view);
    card.showNotice ("again");
    // Showing a different preset clears the notice as well.
    card.setPreset (processor.library.find ("user/Other"));
    EXPECT_TRUE (card.getNotice().isEmpty()) << "another preset";
    EXPECT_EQ (pixelsOf (warning, noticeArea), 0);
}
} // namespace
} // namespace nimbra
