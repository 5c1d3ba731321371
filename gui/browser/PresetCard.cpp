/*
 * Draws one preset's details and runs the save-as, rename and delete forms that share the same
 * card. `mode` drives everything. `setMode` fills the form, relabels the confirm button and calls
 * `showControlsOfMode`, which decides which buttons, chips and the name field are visible. `paint`
 * then draws either a form, the preset or a hint, depending on the mode and whether a preset is
 * set. `commit` checks the typed name against the library, returns the card to view, and only then
 * calls the callback for the form that was open. `setPreset` runs after each library refresh and
 * keeps the failure notice only while the same preset key stays shown.
 */
#include "gui/browser/PresetCard.h"

#include "gui/Fonts.h"
#include "gui/browser/CategoryColours.h"
#include "gui/browser/InsetPanel.h"
#include "gui/browser/PresetPictures.h"
#include "gui/browser/TextFieldStyle.h"
#include "plugin/NimbraFlurrProcessor.h"

#include <algorithm>
#include <cmath>

namespace nimbra::gui
{
namespace
{
// Left and right inset of everything the card draws; `paint` passes the width less twice this on
// as the content width.
constexpr float margin = 14.0f;
constexpr int buttonHeight = 26;

const juce::Colour brightText (0xFFE8EEF3);
const juce::Colour dimText (0xFFA3B0BC);
const juce::Colour captionText (0xCCA3B0BC);
const juce::Colour titleColour (0xFF4FD2FF);
const juce::Colour badgeText (0xFF262D34);
const juce::Colour filterCurveColour (0xFF3FA9FF);
const juce::Colour ampCurveColour (0xFF5FE3D2);
const juce::Colour questionColour (0xFF5FE3D2);
const juce::Colour warningColour (0xFFFFA36B);

// The two picture panels and the strip below them where the delete question
// (and, at rest, a failure notice) goes.
constexpr float filterPanelTop = 142.0f, filterPanelHeight = 70.0f;
constexpr float ampPanelTop = 220.0f, ampPanelHeight = 56.0f;
constexpr float questionTop = 282.0f, questionHeight = 34.0f;

// Where the form says why it refused a name: under the note, above "NAME".
constexpr float reasonTop = 100.0f, reasonHeight = 24.0f;

// Set as `formReason` when `commit` refuses a name; cleared by the next edit of the field or by
// any `setMode`.
const juce::String unusableNameReason = "A name needs more than spaces and dots.";

// Text of the badge and of each category chip: the category's name in capitals.
juce::String categoryLabel (presets::Category category)
{
    return juce::String (presets::categoryName (category)).toUpperCase();
}

// Joins the points in order with straight 1.6 px segments. It takes any indexable container with
// `front` and `size`, and needs at least one point because `front()` is read unconditionally.
void strokeThrough (juce::Graphics& g, const auto& points, juce::Colour colour)
{
    juce::Path path;
    path.startNewSubPath (points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.6f));
}

// Small label in a picture panel's corner, drawn in a translucent dim colour.
void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification)
{
    g.setColour (captionText);
    g.setFont (font (Weight::bold, 8.5f));
    g.drawText (text, area, justification, false);
}
} // namespace

// Returning true consumes Return and Escape; any other key returns false and reaches the editor as
// usual. Return may leave the form open if `commit` refuses the name, while Escape always closes
// it without calling any callback.
bool PresetCard::NameFieldKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.isKeyCode (juce::KeyPress::returnKey))
        card.commit();
    else if (key.isKeyCode (juce::KeyPress::escapeKey))
        card.setMode (Mode::view);
    else
        return false;
    return true;
}

// The button colour lambdas are evaluated at each paint. The star's accent therefore follows the
// library's favourite mark with no flag kept on the card, and the confirm button uses `p.env` in
// confirmDelete and `p.osc` in the naming forms.
PresetCard::PresetCard (NimbraFlurrProcessor& owner, const ThemeSource& themeSource)
    : starButton (juce::String::fromUTF8 ("\xe2\x98\x85"), themeSource,
                  [this] (const Palette& p)
                  {
                      const bool favourite = preset != nullptr && processor.library.isFavourite (presets::presetKey (*preset));
                      return favourite ? p.osc : p.textDim;
                  },
                  [this]
                  {
                      if (onToggleFavourite)
                          onToggleFavourite();
                  }),
      saveAsButton (juce::String::fromUTF8 ("SAVE AS\xe2\x80\xa6"), themeSource, [] (const Palette& p) { return p.osc; },
                    [this] { setMode (Mode::saveAs); }),
      renameButton ("RENAME", themeSource, [] (const Palette& p) { return p.text; }, [this] { setMode (Mode::rename); }),
      deleteButton ("DELETE", themeSource, [] (const Palette& p) { return p.env; }, [this] { setMode (Mode::confirmDelete); }),
      confirmButton ("SAVE", themeSource, [this] (const Palette& p) { return mode == Mode::confirmDelete ? p.env : p.osc; },
                     [this] { commit(); }),
      cancelButton ("CANCEL", themeSource, [] (const Palette& p) { return p.textDim; }, [this] { setMode (Mode::view); }),
      processor (owner),
      theme (themeSource)
{
    // Accessibility tools announce this title, because the star's label is not a word.
    starButton.setTitle ("Favourite");
    // One chip per category in enum order, so chip i stands for category i; `resized` lays the
    // chips out in rows of three.
    for (int i = 0; i < presets::categoryCount; ++i)
    {
        const auto category = static_cast<presets::Category> (i);
        categoryChips.push_back (std::make_unique<PillButton> (
            categoryLabel (category), theme,
            [this, category] (const Palette& p) { return category == chosenCategory ? categoryColour (category) : p.textDim; },
            [this, category]
            {
                // Every chip repaints, not just this one, so the previously chosen chip loses its
                // accent; each colour lambda compares with `chosenCategory` at paint time.
                chosenCategory = category;
                for (auto& chip : categoryChips)
                    chip->repaint();
            }));
    }

    styleTextField (nameField, "Preset name");
    nameField.setTitle ("Preset name");
    // Removed again in the destructor; see there for why.
    nameField.addKeyListener (&nameFieldKeys);
    nameField.onTextChange = [this]
    {
        // The refusal was about the name as it stood.
        if (formReason.isNotEmpty())
        {
            formReason.clear();
            repaint();
        }
    };

    // Every child starts hidden; `showControlsOfMode` then shows only those that belong to the
    // current mode and preset.
    for (auto* button : { &starButton, &saveAsButton, &renameButton, &deleteButton, &confirmButton, &cancelButton })
        addChildComponent (button);
    for (auto& chip : categoryChips)
        addChildComponent (chip.get());
    addChildComponent (nameField);

    showControlsOfMode();
}

PresetCard::~PresetCard()
{
    // `nameFieldKeys` is declared after `nameField`, so it is destroyed first; removing it here
    // means the field never holds a pointer to a destroyed listener.
    nameField.removeKeyListener (&nameFieldKeys);
}

void PresetCard::setPreset (const presets::Preset* shown)
{
    // The library's lists are rebuilt by every scan: the old pointer may already
    // dangle, and the same preset may come back at another address.
    const auto key = shown != nullptr ? presets::presetKey (*shown) : juce::String();
    // The notice is cleared only when the key differs. A rescan that re-points to the same preset
    // keeps a failure message visible, while a different preset or no preset (empty key) clears
    // it.
    if (key != shownKey)
        notice.clear();
    shownKey = key;
    preset = shown;
    // The star, rename and delete buttons depend on the preset, so visibility is recomputed even
    // though the mode has not changed.
    showControlsOfMode();
    repaint();
}

void PresetCard::showNotice (const juce::String& text)
{
    notice = text;
    repaint();
}

void PresetCard::setMode (Mode newMode)
{
    mode = newMode;
    // Every mode change drops the refusal, but the notice survives a return to view. A notice that
    // a callback shows right after `commit` therefore stays on the card.
    formReason.clear();
    if (mode != Mode::view)
        notice.clear();

    // The save-as label; rename and delete overwrite it below.
    juce::String confirmLabel = "SAVE";
    if (mode == Mode::saveAs)
    {
        // The current preset's own name replaces a user preset when confirmed; a
        // factory preset is never overwritten, so its copy gets a name of its own.
        if (const auto* current = processor.library.find (processor.currentPreset.getCurrentPresetKey()))
        {
            // Example: for a factory preset "Glass" the field starts as "Glass Mine", while a user
            // preset "Glass" stays "Glass", so confirming replaces that user preset.
            // `dontSendNotification` keeps `onTextChange` from firing.
            nameField.setText (current->isUser ? current->name : current->name + " Mine", juce::dontSendNotification);
            chosenCategory = current->category;
        }
        else
        {
            // Without a current preset in the library, the form starts from fixed defaults.
            nameField.setText ("My Preset", juce::dontSendNotification);
            chosenCategory = presets::Category::pad;
        }
    }
    else if (mode == Mode::rename)
    {
        // With no preset shown, rename keeps whatever text and category the field last held.
        if (preset != nullptr)
        {
            nameField.setText (preset->name, juce::dontSendNotification);
            chosenCategory = preset->category;
        }
        confirmLabel = "RENAME";
    }
    else if (mode == Mode::confirmDelete)
    {
        confirmLabel = "DELETE";
    }

    // The label is what the button draws and the title is what accessibility reports; both track
    // the mode.
    confirmButton.label = confirmLabel;
    confirmButton.setTitle (confirmLabel);
    confirmButton.repaint();
    // Repainted because `chosenCategory` may have changed above.
    for (auto& chip : categoryChips)
        chip->repaint();

    showControlsOfMode();
    // Visibility must be set first, since a hidden editor cannot take focus. Focus lands in the
    // field only for the naming forms, so Return and Escape reach `NameFieldKeys` straight away.
    if (nameField.isVisible())
        nameField.grabKeyboardFocus();
    resized();
    repaint();
}

// In view the card shows the star (only with a preset), save-as, and rename and delete for a user
// preset. Any form shows confirm and cancel. The name field appears only while naming, and the
// chips only in saveAs, so renaming never changes the category.
void PresetCard::showControlsOfMode()
{
    const bool atRest = mode == Mode::view;
    const bool userPreset = preset != nullptr && preset->isUser;
    const bool naming = mode == Mode::saveAs || mode == Mode::rename;

    starButton.setVisible (atRest && preset != nullptr);
    starButton.repaint(); // its accent follows the shown preset's favourite mark
    saveAsButton.setVisible (atRest);
    renameButton.setVisible (atRest && userPreset);
    deleteButton.setVisible (atRest && userPreset);
    confirmButton.setVisible (! atRest);
    cancelButton.setVisible (! atRest);
    nameField.setVisible (naming);
    for (auto& chip : categoryChips)
        chip->setVisible (mode == Mode::saveAs);
}

void PresetCard::commit()
{
    // Only the check uses the sanitised name; the callbacks receive the trimmed text as typed.
    const auto typed = nameField.getText().trim();
    const bool naming = mode == Mode::saveAs || mode == Mode::rename;
    // Refuses what the library would refuse, so the form stays open to mend it.
    if (naming && processor.library.userPresetFile (presets::PresetLibrary::sanitiseName (typed)) == juce::File())
    {
        // The mode stays as it is, so the form remains open with its text until the user edits it
        // or cancels.
        formReason = unusableNameReason;
        repaint();
        return;
    }

    // The mode is copied before `setMode(view)` resets it. Closing the form before the callback
    // runs means a notice or a new form that the callback opens is not undone afterwards.
    const auto confirmed = mode;
    setMode (Mode::view);
    // With no callback set for the confirmed mode, the form simply closes.
    if (confirmed == Mode::confirmDelete && onDelete)
        onDelete();
    else if (confirmed == Mode::rename && onRename)
        onRename (typed);
    else if (confirmed == Mode::saveAs && onSaveAs)
        onSaveAs (typed, chosenCategory);
}

juce::String PresetCard::deleteQuestion (const presets::Preset& shown)
{
    return "Delete \"" + shown.name + "\"? This can't be undone.";
}

// Fixed pixel layout. The bottom action row sits 40 px above the bottom edge and the rename/delete
// row 74 px above it, each row split into two buttons of width `half`. Example with w = 300: half
// = 132 and x2 = 154, so the pair spans 14–146 and 154–286, leaving a 14 px right margin.
void PresetCard::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto half = juce::roundToInt ((w - 36) / 2.0);
    const auto x2 = juce::roundToInt (w / 2.0 + 4.0);
    // Three chips per row with 6 px gaps inside 14 px margins. For example, w = 300 gives (300 −
    // 40) / 3 ≈ 86.7 px per chip.
    const auto chipWidth = (w - 40) / 3.0;

    // Star and save-as share their row with confirm and cancel; `showControlsOfMode` never shows
    // both sets at once.
    starButton.setBounds (14, h - 40, 36, buttonHeight);
    saveAsButton.setBounds (58, h - 40, w - 72, buttonHeight);
    renameButton.setBounds (14, h - 74, half, buttonHeight);
    deleteButton.setBounds (x2, h - 74, half, buttonHeight);
    confirmButton.setBounds (14, h - 40, half, buttonHeight);
    cancelButton.setBounds (x2, h - 40, half, buttonHeight);
    nameField.setBounds (14, 150, w - 28, 30);
    for (std::size_t i = 0; i < categoryChips.size(); ++i)
    {
        const auto column = static_cast<double> (i % 3);
        const auto line = static_cast<double> (i / 3);
        categoryChips[i]->setBounds (juce::roundToInt (14.0 + column * (chipWidth + 6.0)), juce::roundToInt (210.0 + 22.0 * line),
                                     juce::roundToInt (chipWidth), 18);
    }
}

void PresetCard::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto cw = w - 2.0f * margin;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF2C3339), 0.0f, 0.0f, juce::Colour (0xFF1B2024), 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.setColour (juce::Colour (0x14FFFFFF));
    // `std::max` keeps these rectangles non-negative when the card is narrower or shorter than
    // their insets.
    g.fillRect (juce::Rectangle<float> (5.0f, 0.0f, std::max (0.0f, w - 10.0f), 1.0f));
    g.setColour (juce::Colour (0x99000000));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), 5.0f, 1.0f);

    // The naming forms replace the whole preset view. confirmDelete still draws the preset, with
    // the question in the strip below its pictures.
    if (mode == Mode::saveAs || mode == Mode::rename)
    {
        paintForm (g, cw);
        return;
    }

    if (preset == nullptr)
    {
        g.setColour (dimText);
        g.setFont (font (Weight::regular, 12.0f));
        g.drawText ("Pick a preset on the left.", juce::Rectangle<float> (0.0f, 0.0f, w, h), juce::Justification::centred, false);
    }
    else
    {
        paintPreset (g, *preset, cw);
    }

    if (mode == Mode::view && notice.isNotEmpty())
    {
        // At rest the strip under the pictures holds RENAME and DELETE for a user
        // preset, so a notice takes the amplitude picture's place until it is cleared.
        const juce::Rectangle<float> area (margin, ampPanelTop, cw, ampPanelHeight);
        drawInsetPanel (g, area);
        g.setColour (warningColour);
        g.setFont (font (Weight::semiBold, 10.5f));
        g.drawFittedText (notice, area.reduced (8.0f, 5.0f).toNearestInt(), juce::Justification::centredLeft, 4, 1.0f);
    }
}

// Draws only captions and text; the field and chips are child components placed by `resized`.
// Vertically: title at 14, note from 40, reason at `reasonTop`, NAME at 130 above the field at
// 150, and CATEGORY at 190 above the chips.
void PresetCard::paintForm (juce::Graphics& g, float cw)
{
    const bool saving = mode == Mode::saveAs;

    g.setColour (titleColour);
    g.setFont (font (Weight::bold, 11.0f));
    g.drawText (saving ? "SAVE AS USER PRESET" : "RENAME PRESET", juce::Rectangle<float> (margin, 14.0f, cw, 20.0f),
                juce::Justification::centredLeft, false);

    // Wrapped: on one line the card would cut the note off mid-word.
    g.setColour (dimText);
    g.setFont (font (Weight::regular, 11.0f));
    // The height `reasonTop` − 44 = 56 px ends the note 4 px above the reason line, wrapped to at
    // most four lines.
    g.drawFittedText (saving ? "Saves the current sound. An existing user preset with the same name is replaced."
                             : "Give this preset a new name.",
                      juce::Rectangle<float> (margin, 40.0f, cw, reasonTop - 44.0f).toNearestInt(), juce::Justification::topLeft,
                      4, 1.0f);

    if (formReason.isNotEmpty())
    {
        g.setColour (questionColour);
        g.setFont (font (Weight::semiBold, 11.0f));
        g.drawText (formReason, juce::Rectangle<float> (margin, reasonTop, cw, reasonHeight), juce::Justification::centredLeft, false);
    }

    g.setColour (dimText);
    g.setFont (font (Weight::bold, 9.0f));
    g.drawText ("NAME", juce::Rectangle<float> (margin, 130.0f, cw, 16.0f), juce::Justification::centredLeft, false);
    if (saving)
        g.drawText ("CATEGORY", juce::Rectangle<float> (margin, 190.0f, cw, 16.0f), juce::Justification::centredLeft, false);
}

void PresetCard::paintPreset (juce::Graphics& g, const presets::Preset& shown, float cw)
{
    const auto colour = categoryColour (shown.category);
    // Width left for the curves and captions inside the panels; the captions start at x = 22,
    // which is `margin` + 8.
    const auto gw = std::max (0.0f, cw - 16.0f);

    auto badge = categoryLabel (shown.category);
    // A user preset's badge adds a second part after the separator, and the badge width follows
    // the whole text plus 10 px on each side.
    if (shown.isUser)
        badge += narrowSeparator + "USER";
    const auto badgeFont = font (Weight::bold, 9.0f);
    const juce::Rectangle<float> badgeArea (margin, 14.0f, textWidth (badgeFont, badge) + 20.0f, 20.0f);
    g.setColour (colour.withAlpha());
    g.fillRoundedRectangle (badgeArea, 2.5f);
    g.setColour (badgeText);
    g.setFont (badgeFont);
    g.drawText (badge, badgeArea, juce::Justification::centred, false);

    g.setColour (brightText);
    g.setFont (font (Weight::bold, 18.0f));
    g.drawText (shown.name, juce::Rectangle<float> (margin, 40.0f, cw, 26.0f), juce::Justification::centredLeft, false);

    g.setColour (dimText);
    g.setFont (font (Weight::regular, 11.0f));
    g.drawFittedText (shown.description, juce::Rectangle<float> (margin, 70.0f, cw, 46.0f).toNearestInt(),
                      juce::Justification::topLeft, 3, 1.0f);

    juce::StringArray tags;
    // Each tag gets a leading `#`, and the tags are joined with three spaces on a single line.
    for (const auto& tag : shown.tags)
        tags.add ("#" + tag);
    g.setColour (colour.withAlpha (0xD9));
    g.setFont (font (Weight::semiBold, 10.0f));
    g.drawText (tags.joinIntoString ("   "), juce::Rectangle<float> (margin, 118.0f, cw, 16.0f), juce::Justification::centredLeft,
                false);

    drawInsetPanel (g, { margin, filterPanelTop, cw, filterPanelHeight });
    strokeThrough (g, presetPictures::filterCurve (shown, gw), filterCurveColour);
    drawCaption (g, "FILTER", { 22.0f, 146.0f, gw, 62.0f }, juce::Justification::topRight);

    drawInsetPanel (g, { margin, ampPanelTop, cw, ampPanelHeight });
    strokeThrough (g, presetPictures::ampEnvelope (shown, gw), ampCurveColour);
    drawCaption (g, "AMP", { 22.0f, 224.0f, gw, 48.0f }, juce::Justification::topRight);

    if (mode == Mode::confirmDelete)
    {
        g.setColour (questionColour);
        g.setFont (font (Weight::semiBold, 11.0f));
        // Two lines: even a short name makes the question wider than the card.
        g.drawFittedText (deleteQuestion (shown), juce::Rectangle<float> (margin, questionTop, cw, questionHeight).toNearestInt(),
                          juce::Justification::centredLeft, 2, 1.0f);
    }
}
} // namespace nimbra::gui
