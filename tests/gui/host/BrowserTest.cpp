// The preset browser inside the editor: search and filters through its own
// search field and sidebar, counts, stars, the save that switches to USER, the
// keys, rereading the user folder on every showing, and what the card says when
// the disk refuses an operation.
#include "gui/EditorTestRig.h"
#include "gui/WidgetRig.h"

#include "plugin/X11WindowAtoms.h"
#include "presets/AsciiCase.h"

#include <sys/stat.h>
#include <unistd.h>

namespace nimbra
{
namespace
{
using namespace testing;
using gui::test::leftButton;
using gui::test::mouseAt;
using presets::Category;
using presets::PresetFilter;
using Mode = gui::PresetCard::Mode;

constexpr PresetFilter allPresets { PresetFilter::Kind::all, Category::pad };
constexpr PresetFilter favourites { PresetFilter::Kind::favourites, Category::pad };
constexpr PresetFilter userPresets { PresetFilter::Kind::user, Category::pad };

constexpr PresetFilter categoryFilter (Category category)
{
    return { PresetFilter::Kind::category, category };
}

juce::String presetFile (const juce::String& name, const char* category = "Keys")
{
    return R"({"name": ")" + name + R"(", "category": ")" + category + R"(", "params": {"cutoff": 700}})";
}

class BrowserTest : public EditorRig
{
protected:
    NimbraFlurrEditor editor { processor };
    EditorContent& content = editor.getContent();
    gui::Browser& browser = content.getBrowser();

    // Text arrives as typing delivers it: through the field's change message.
    void type (const juce::String& text)
    {
        browser.getSearchField().setText (text);
        runMessageLoop (20);
    }

    void choose (const PresetFilter& filter)
    {
        auto& item = itemFor (filter);
        item.mouseDown (mouseAt (item, { 30.0f, 9.0f }, leftButton));
    }

    gui::SidebarItem& itemFor (const PresetFilter& filter)
    {
        for (const auto& item : browser.getSidebar().getItems())
            if (item->filter == filter)
                return *item;
        ADD_FAILURE() << "no sidebar item for that filter";
        return *browser.getSidebar().getItems().front();
    }

    std::vector<int> counts()
    {
        std::vector<int> all;
        for (const auto& item : browser.getSidebar().getItems())
            all.push_back (item->count);
        return all;
    }

    juce::StringArray listedKeys()
    {
        juce::StringArray keys;
        for (const auto* preset : browser.getList().getItems())
            keys.add (presets::presetKey (*preset));
        return keys;
    }

    void clickStarOfRow (int row)
    {
        auto& list = browser.getList();
        const auto y = gui::PresetList::topMargin + gui::PresetList::rowPitch * static_cast<float> (row) - list.getScroll() + 12.0f;
        list.mouseDown (mouseAt (list, { static_cast<float> (list.getWidth()) - 20.0f, y }, leftButton));
    }

    void saveFromCard (const juce::String& name, Category category)
    {
        auto& card = browser.getCard();
        card.setMode (Mode::saveAs);
        card.nameField.setText (name, juce::dontSendNotification);
        card.chosenCategory = category;
        card.commit();
    }

    void putOnScreen()
    {
        prepareX11WindowAtoms();
        editor.addToDesktop (0);
        editor.setVisible (true);
        runMessageLoop();
    }

    bool press (int keyCode, juce::juce_wchar character = 0)
    {
        return editor.getPeer()->handleKeyPress (juce::KeyPress (keyCode, {}, character));
    }
};

// Searches reach the list through the search field; each word must be found in
// the name, the category's name, the description or a tag.
TEST_F (BrowserTest, SearchFieldNarrowsTheListByEveryWord)
{
    userData.write ("Presets/Amber.flurrpreset",
                    R"({"name": "Amber", "category": "Keys", "tags": ["Glowing"], "description": "Slow attack", "params": {}})");
    content.showBrowser (true);
    const auto everything = listedKeys();
    ASSERT_EQ (everything.size(), 157);

    const struct
    {
        const char* query;
        std::vector<const char*> mustHold; // every listed preset holds each of these
        const char* listed;               // one preset that must be listed
        int atMost;
    } cases[] = {
        { "warm pad", { "warm", "pad" }, "factory/Vizi Classic", 156 },
        { "piano", { "piano" }, "factory/Soft Felt", 40 }, // Synth Piano and E-Piano by category name
        { "GLOWING slow", { "glowing", "slow" }, "user/Amber", 1 }, // a tag and the description
        { "   ", {}, "user/Amber", 157 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.query);
        type (c.query);
        const auto& rows = browser.getResults();
        EXPECT_EQ (browser.getList().getItems(), rows) << "the list shows the results";
        EXPECT_TRUE (listedKeys().contains (c.listed));
        EXPECT_LE (static_cast<int> (rows.size()), c.atMost);
        for (const auto* preset : rows)
        {
            auto text = presets::asciiLowerCase (preset->name + " " + presets::categoryName (preset->category) + " "
                                                 + preset->description);
            for (const auto& tag : preset->tags)
            {
                text += ' ';
                text += presets::asciiLowerCase (tag);
            }
            for (const auto* word : c.mustHold)
                EXPECT_NE (text.find (word), std::string::npos) << preset->name << " lacks " << word;
        }
    }
    // Every Synth Piano and E-Piano preset, whatever its name says.
    type ("piano");
    int pianos = 0;
    for (const auto* preset : browser.getResults())
        pianos += preset->category == Category::synthPiano || preset->category == Category::ePiano;
    EXPECT_EQ (pianos, itemFor (categoryFilter (Category::synthPiano)).count + itemFor (categoryFilter (Category::ePiano)).count);
}

TEST_F (BrowserTest, CountsIgnoreTheSearchAndFollowAStarAtOnce)
{
    content.showBrowser (true);
    const auto before = counts();
    EXPECT_EQ (itemFor (allPresets).count, 156);
    EXPECT_EQ (itemFor (favourites).count, 0);
    for (const char* typed : { "w", "wa", "warm", "warm p", "zzz" })
    {
        type (typed);
        EXPECT_EQ (counts(), before) << typed;
    }
    EXPECT_TRUE (browser.getResults().empty());

    type ({});
    choose (favourites);
    EXPECT_TRUE (itemFor (favourites).selected);
    EXPECT_FALSE (itemFor (allPresets).selected);
    EXPECT_TRUE (browser.getResults().empty());

    // Starring on the ALL list counts at once; taking the last star off empties the favourites list.
    choose (allPresets);
    clickStarOfRow (0);
    EXPECT_EQ (itemFor (favourites).count, 1);
    EXPECT_TRUE (processor.library.isFavourite (presets::presetKey (*browser.getResults().front())));
    choose (favourites);
    ASSERT_EQ (browser.getResults().size(), 1u);
    clickStarOfRow (0);
    EXPECT_EQ (itemFor (favourites).count, 0);
    EXPECT_TRUE (browser.getResults().empty());
    EXPECT_TRUE (browser.getList().getItems().empty());

    // The card's star, with the current preset filtered out, stars the current preset.
    choose (categoryFilter (Category::strings));
    ASSERT_EQ (browser.getList().getSelectedRow(), -1);
    browser.getCard().starButton.onClick();
    EXPECT_TRUE (processor.library.isFavourite (CurrentPreset::homePresetKey));
    EXPECT_EQ (itemFor (favourites).count, 1);
}

// A save the filter or search would hide switches the list to USER, keeps the
// search and selects the new preset; one the filter shows changes nothing.
TEST_F (BrowserTest, SaveHiddenByTheFilterSwitchesToUser)
{
    const struct
    {
        PresetFilter filter;
        const char* search;
        const char* name;
        Category category;
        PresetFilter after;
    } cases[] = {
        { categoryFilter (Category::strings), "", "Bright Keys", Category::keys, userPresets },
        { categoryFilter (Category::strings), "glass", "Glass Choir", Category::pad, userPresets }, // the search stays
        { categoryFilter (Category::keys), "", "More Keys", Category::keys, categoryFilter (Category::keys) },
        { allPresets, "nothing like it", "Hidden By Search", Category::bass, userPresets },
    };
    content.showBrowser (true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        choose (c.filter);
        type (c.search);
        saveFromCard (c.name, c.category);

        const auto key = juce::String ("user/") + c.name;
        EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), key);
        EXPECT_TRUE (browser.getFilter() == c.after);
        EXPECT_TRUE (itemFor (c.after).selected);
        EXPECT_EQ (browser.getSearchField().getText(), c.search);
        const auto row = browser.getList().getSelectedRow();
        if (listedKeys().contains (key))
        {
            EXPECT_EQ (listedKeys()[row], key);
        }
        else
        {
            EXPECT_EQ (row, -1) << "still hidden by the search";
        }
        EXPECT_EQ (browser.getCard().getPreset(), processor.library.find (key));
        EXPECT_EQ (browser.getCard().getMode(), Mode::view);
    }
    EXPECT_EQ (itemFor (userPresets).count, 4);
}

TEST_F (BrowserTest, ArrowsLoadRowsAndReturnOrEscapeCloseFromTheSearchField)
{
    putOnScreen();
    content.showBrowser (true);
    runMessageLoop();
    auto& field = browser.getSearchField();
    ASSERT_TRUE (field.hasKeyboardFocus (false)) << "showing puts the focus in the search field";

    // Vizi Classic is no string preset: no row is selected.
    choose (categoryFilter (Category::strings));
    ASSERT_EQ (browser.getList().getSelectedRow(), -1);
    const auto firstRow = presets::presetKey (*browser.getResults()[0]);
    const auto secondRow = presets::presetKey (*browser.getResults()[1]);

    const struct
    {
        int key;
        const char* why;
        juce::String loaded;
        int row;
    } steps[] = {
        { juce::KeyPress::downKey, "no selection: the first row", firstRow, 0 },
        { juce::KeyPress::downKey, "the next row", secondRow, 1 },
        { juce::KeyPress::upKey, "back", firstRow, 0 },
        { juce::KeyPress::upKey, "the first row again", firstRow, 0 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.why);
        processor.currentPreset.presetDirty = true;
        EXPECT_TRUE (press (step.key));
        EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), step.loaded);
        EXPECT_FALSE (processor.currentPreset.presetDirty) << "loaded again";
        EXPECT_EQ (browser.getList().getSelectedRow(), step.row);
        EXPECT_EQ (browser.getCard().getPreset(), browser.getResults()[static_cast<std::size_t> (step.row)]);
    }
    EXPECT_TRUE (field.hasKeyboardFocus (false));

    for (int closing : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        SCOPED_TRACE (closing);
        content.showBrowser (true);
        field.grabKeyboardFocus();
        field.setText ("str");
        EXPECT_TRUE (press (closing));
        EXPECT_FALSE (content.isBrowserOpen());
        EXPECT_FALSE (browser.isVisible());
    }

    content.showBrowser (true);
    field.grabKeyboardFocus();
    EXPECT_TRUE (press ('a', 'a')) << "typing goes to the field";
    EXPECT_EQ (field.getText(), "stra") << "the search was kept while closed";
    EXPECT_TRUE (content.isBrowserOpen());

    browser.grabKeyboardFocus();
    ASSERT_TRUE (browser.hasKeyboardFocus (false));
    EXPECT_TRUE (press ('w', 'w')) << "typing elsewhere in the browser goes to the search";
    EXPECT_TRUE (field.hasKeyboardFocus (false));
    EXPECT_EQ (field.getText(), "straw");
    EXPECT_FALSE (browser.getList().getMouseClickGrabsKeyboardFocus()) << "a click on a row leaves the keys in the search";
    EXPECT_FALSE (browser.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)))
        << "not plain";
}

// A search typed while the save form is open leaves the form as the user filled it.
TEST_F (BrowserTest, TypingASearchKeepsTheSaveForm)
{
    content.showBrowser (true);
    auto& card = browser.getCard();
    card.setMode (Mode::saveAs);
    card.nameField.setText ("Half Typed", juce::dontSendNotification);
    type ("lead");
    EXPECT_EQ (card.getMode(), Mode::saveAs);
    EXPECT_EQ (card.nameField.getText(), "Half Typed");

    content.showBrowser (false);
    EXPECT_EQ (card.getMode(), Mode::view) << "hiding puts the card back to rest";
}

// Every showing rereads the user folder: a file added by hand, and saves made in
// the open editors of two instances sharing the folder, appear the next time it opens.
TEST_F (BrowserTest, ShowingRereadsTheUserFolder)
{
    content.showBrowser (true);
    content.showBrowser (false);

    userData.write ("Presets/By Hand.flurrpreset", presetFile ("By Hand"));
    EXPECT_FALSE (listedKeys().contains ("user/By Hand")) << "nothing is read while closed";
    content.showBrowser (true);
    EXPECT_TRUE (listedKeys().contains ("user/By Hand"));
    content.showBrowser (false);

    // A second instance with its own open editor and browser, on the same folder.
    NimbraFlurrProcessor other { userData.path() };
    NimbraFlurrEditor otherEditor { other };
    auto& otherContent = otherEditor.getContent();
    otherContent.showBrowser (true);
    auto& otherCard = otherContent.getBrowser().getCard();
    otherCard.setMode (Mode::saveAs);
    otherCard.nameField.setText ("From Elsewhere", juce::dontSendNotification);
    otherCard.commit();
    ASSERT_NE (other.library.find ("user/From Elsewhere"), nullptr);

    EXPECT_FALSE (listedKeys().contains ("user/From Elsewhere"));
    content.showBrowser (true);
    EXPECT_TRUE (listedKeys().contains ("user/From Elsewhere"));
    EXPECT_EQ (itemFor (userPresets).count, 2);

    // And back: a save here reaches the other browser when it shows again.
    saveFromCard ("From Here", Category::lead);
    otherContent.showBrowser (false);
    otherContent.showBrowser (true);
    juce::StringArray otherKeys;
    for (const auto* preset : otherContent.getBrowser().getList().getItems())
        otherKeys.add (presets::presetKey (*preset));
    EXPECT_TRUE (otherKeys.contains ("user/From Here"));
}

// A favourites file that cannot be read is moved aside when the browser opens,
// and the card says so.
TEST_F (BrowserTest, ShowingTellsOfADamagedFavouritesFile)
{
    userData.write ("favourites.json", "{\"favourites\": [\"factory/Vizi");
    content.showBrowser (true);
    EXPECT_TRUE (browser.getCard().getNotice().contains ("favourites")) << browser.getCard().getNotice();
    EXPECT_TRUE (userData.path().getChildFile ("favourites.json.damaged").existsAsFile());
    EXPECT_FALSE (processor.library.hasNotice()) << "told once";
}

// With the current user preset hidden by the filter the card still shows it,
// but RENAME and DELETE act on the selected row only: nothing changes, and the
// card says what to do.
TEST_F (BrowserTest, RenameAndDeleteNeedASelectedRow)
{
    userData.write ("Presets/Kept.flurrpreset", presetFile ("Kept"));
    content.showBrowser (true);
    choose (userPresets);
    browser.activateRow (0);
    choose (categoryFilter (Category::strings));
    auto& card = browser.getCard();
    ASSERT_EQ (card.getPreset(), processor.library.find ("user/Kept"));
    ASSERT_EQ (browser.getList().getSelectedRow(), -1);

    const auto files = userData.listing();
    for (const auto mode : { Mode::rename, Mode::confirmDelete })
    {
        card.setMode (mode);
        card.nameField.setText ("Renamed", juce::dontSendNotification);
        card.commit();
        EXPECT_TRUE (card.getNotice().startsWith ("Pick the preset in the list")) << card.getNotice();
        EXPECT_EQ (userData.listing(), files);
        EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "user/Kept");
    }
}

// A user folder filled from outside: broken, oversized and non-regular files,
// a file renamed by hand, stored names that point outside the folder or hold
// control characters. The browser lists exactly what the library reads, shows
// and paints every row, loads each, and a delete it cannot do says so and
// touches nothing.
TEST_F (BrowserTest, HostileUserFolderIsListedAsTheLibraryReadsIt)
{
    userData.write ("Presets/Fine.flurrpreset", presetFile ("Fine"));
    userData.write ("Presets/Broken.flurrpreset", "{ \"name\": \"Broken\", ");
    userData.write ("Presets/Huge.flurrpreset", presetFile ("Huge" + juce::String::repeatedString (" ", 70 * 1024)));
    userData.write ("Presets/Renamed By Hand.flurrpreset", presetFile ("Original Name"));
    userData.write ("Presets/Escape.flurrpreset", presetFile ("../../outside"));
    userData.write ("Presets/Bell.flurrpreset", presetFile (juce::String::fromUTF8 ("Bell\\u0007\\u001b[31m Red")));
    userData.write ("Presets/Long.flurrpreset", presetFile (juce::String::repeatedString ("Very Long Name ", 40)));
    ASSERT_TRUE (userData.path().getChildFile ("Presets/Folder.flurrpreset").createDirectory());
    const auto outside = userData.path().getChildFile ("outside.flurrpreset");
    ASSERT_TRUE (outside.replaceWithText (presetFile ("Outside")));

    content.showBrowser (true);
    choose (userPresets);

    const presets::PresetLibrary fresh (userData.path());
    juce::StringArray expected;
    for (const auto& preset : fresh.userPresets)
        expected.add (presets::presetKey (preset));
    ASSERT_FALSE (expected.isEmpty());
    EXPECT_EQ (listedKeys(), expected) << "the browser lists what the library reads, in its order";
    EXPECT_TRUE (expected.contains ("user/Original Name")) << "a file renamed by hand keeps its stored name";
    EXPECT_FALSE (expected.contains ("user/Broken"));
    EXPECT_EQ (itemFor (userPresets).count, expected.size());

    const auto files = userData.listing();
    for (int row = 0; row < expected.size(); ++row)
    {
        SCOPED_TRACE (expected[row]);
        browser.activateRow (row);
        EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), expected[row]);
        EXPECT_TRUE (browser.createComponentSnapshot (browser.getLocalBounds()).isValid());
    }

    const auto escape = expected.indexOf ("user/../../outside");
    ASSERT_GE (escape, 0) << "listed under its stored name";
    browser.activateRow (escape);
    browser.getCard().setMode (Mode::confirmDelete);
    browser.getCard().commit();
    EXPECT_TRUE (browser.getCard().getNotice().isNotEmpty()) << "the refused delete is told";
    EXPECT_TRUE (outside.existsAsFile()) << "nothing outside the folder is touched";
    EXPECT_EQ (userData.listing(), files);
    EXPECT_EQ (listedKeys(), expected);
}

// The user folder made unwritable under a browser that lists and shows the user
// preset "Kept"; the permissions come back before the folder is removed.
class RefusingDisk : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        userData.write ("Presets/Kept.flurrpreset", presetFile ("Kept"));
        content.showBrowser (true);
        choose (userPresets);
        browser.activateRow (0);
        ASSERT_EQ (processor.currentPreset.getCurrentPresetKey(), "user/Kept");
        keys = listedKeys();
    }

    void TearDown() override { chmod (presetFolder.getFullPathName().toRawUTF8(), 0755); }

    // Nothing is lost: files, lists and the current preset stay as they were,
    // and the card says what went wrong.
    void expectRefusedSave()
    {
        const auto files = userData.listing();
        saveFromCard ("New One", Category::pad);
        EXPECT_TRUE (browser.getCard().getNotice().isNotEmpty()) << "the failed save is told";
        EXPECT_EQ (userData.listing(), files);
        EXPECT_EQ (listedKeys(), keys);
        EXPECT_EQ (processor.currentPreset.getCurrentPresetKey(), "user/Kept");
        EXPECT_FALSE (processor.library.hasNotice()) << "taken and shown";
    }

    const juce::File presetFolder = userData.path().getChildFile ("Presets");
    juce::StringArray keys;
};

TEST_F (RefusingDisk, ReadOnlyFolderRefusesSaveAndDeleteWithANotice)
{
    ASSERT_EQ (chmod (presetFolder.getFullPathName().toRawUTF8(), 0555), 0);
    if (access (presetFolder.getFullPathName().toRawUTF8(), W_OK) == 0)
        GTEST_SKIP() << "this user may write into a read-only folder (root): chmod cannot make the disk refuse";

    expectRefusedSave();

    browser.getCard().setMode (Mode::confirmDelete);
    browser.getCard().commit();
    EXPECT_TRUE (browser.getCard().getNotice().isNotEmpty()) << "the failed delete is told";
    EXPECT_TRUE (presetFolder.getChildFile ("Kept.flurrpreset").existsAsFile());
    EXPECT_EQ (listedKeys(), keys);
    EXPECT_EQ (browser.getCard().getPreset(), processor.library.find ("user/Kept"));
}

// Refuses writes for root too: the folder's place is taken by a file.
TEST_F (RefusingDisk, FolderReplacedByAFileRefusesSaveWithANotice)
{
    ASSERT_TRUE (presetFolder.deleteRecursively());
    ASSERT_TRUE (presetFolder.replaceWithText ("not a folder"));
    expectRefusedSave();
}
} // namespace
} // namespace nimbra
