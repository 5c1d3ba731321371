// The browser's preset list: wheel steps and their limits, which click loads a
// row and which toggles its star, keeping the selected row in view, and the
// summary text of a row.
#include "WidgetRig.h"

#include "gui/browser/PresetList.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace nimbra::gui
{
namespace
{
using test::leftButton;
using test::mouseAt;

constexpr int listWidth = 406, listHeight = 372; // as the browser lays it out

class PresetListTest : public ::testing::Test
{
protected:
    PresetListTest()
    {
        list.setBounds (0, 0, listWidth, listHeight);
        list.setItems (library.inLibraryOrder(), -1);
        list.onSelect = [this] (int row) { clicks.push_back ({ "select", row }); };
        list.onToggleFavourite = [this] (int row) { clicks.push_back ({ "star", row }); };
    }

    void wheel (float deltaY, bool smooth)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        details.isSmooth = smooth;
        list.mouseWheelMove (mouseAt (list, { 100.0f, 100.0f }, {}), details);
    }

    // Scrolls to an offset through the wheel, as a user would.
    void scrollTo (float offset)
    {
        wheel (1000.0f, false);
        wheel (-offset / 78.0f, false);
    }

    float largestOffset() const { return 26.0f * static_cast<float> (list.getItems().size()) - (listHeight - 12.0f); }

    ScratchFolder userData;
    ThemeSource theme;
    presets::PresetLibrary library { userData.path() };
    PresetList list { theme, library };
    std::vector<std::pair<std::string, int>> clicks;
};

TEST_F (PresetListTest, WheelScrollsThreeRowsPerNotchOrFurtherWhenSmoothAndStopsAtTheEnds)
{
    ASSERT_GT (largestOffset(), 1000.0f) << "the factory library is longer than the list";
    const struct
    {
        float start, delta;
        bool smooth;
        float expected;
    } cases[] = {
        { 0.0f, -1.0f, false, 78.0f },
        { 0.0f, -1.0f, true, 300.0f },
        { 0.0f, -0.5f, false, 39.0f },
        { 300.0f, 2.0f, false, 144.0f },
        { 39.0f, 1.0f, false, 0.0f },          // not above the first row
        { 0.0f, -1000.0f, false, largestOffset() }, // the last row's bottom meets the view's bottom
        { largestOffset(), -1.0f, true, largestOffset() },
    };
    for (const auto& c : cases)
    {
        scrollTo (c.start);
        ASSERT_FLOAT_EQ (list.getScroll(), c.start);
        wheel (c.delta, c.smooth);
        EXPECT_FLOAT_EQ (list.getScroll(), c.expected) << "from " << c.start << " by " << c.delta << (c.smooth ? " smooth" : "");
    }

    // At the end the last row is whole and nothing lies below it.
    scrollTo (largestOffset());
    const auto last = static_cast<int> (list.getItems().size()) - 1;
    EXPECT_EQ (list.rowAt ({ 100.0f, listHeight - 7.0f }), last);

    // A list shorter than the view does not scroll at all.
    list.setItems ({ list.getItems().front() }, -1);
    wheel (-3.0f, false);
    EXPECT_FLOAT_EQ (list.getScroll(), 0.0f);
}

TEST_F (PresetListTest, ClicksLoadTheRowOrToggleItsStar)
{
    const float starLeft = listWidth - 32.0f, starRight = listWidth - 8.0f;
    const struct
    {
        float scroll, x, y;
        const char* action; // nullptr: nothing happens
        int row;
    } cases[] = {
        { 0, 100, 6, "select", 0 },
        { 0, 100, 31.9f, "select", 0 },      // the gap under a row belongs to it
        { 0, 100, 32, "select", 1 },
        { 0, starLeft, 6, "star", 0 },
        { 0, starRight - 0.1f, 29.9f, "star", 0 },
        { 0, starLeft - 0.1f, 10, "select", 0 },
        { 0, starRight, 10, "select", 0 },    // right of the star
        { 0, starLeft + 5, 30.5f, "select", 0 }, // below the star, in the gap
        { 0, 100, 5.9f, nullptr, 0 },         // top margin
        { 0, 100, listHeight - 6.0f, nullptr, 0 }, // bottom margin
        { 78, 100, 6, "select", 3 },          // scrolled by three rows
        { 91, starLeft, 19, "star", 4 },      // row 4 starts at y 19
        { 91, starLeft, 18.9f, "select", 3 },
    };
    for (const auto& c : cases)
    {
        scrollTo (c.scroll);
        clicks.clear();
        list.mouseDown (mouseAt (list, { c.x, c.y }, leftButton));
        const auto described = testing::Message() << "(" << c.x << ", " << c.y << ") at scroll " << c.scroll;
        if (c.action == nullptr)
            EXPECT_TRUE (clicks.empty()) << described;
        else
            EXPECT_EQ (clicks, (std::vector<std::pair<std::string, int>> { { c.action, c.row } })) << described;
    }

    clicks.clear();
    scrollTo (0);
    list.mouseDown (mouseAt (list, { 100.0f, 10.0f }, test::rightButton));
    list.mouseDown (mouseAt (list, { starLeft, 10.0f }, test::rightButton));
    EXPECT_TRUE (clicks.empty()) << "the left button only";

    list.setItems ({ list.getItems().front() }, -1);
    list.mouseDown (mouseAt (list, { 100.0f, 40.0f }, leftButton));
    EXPECT_TRUE (clicks.empty()) << "below the last row";
}

TEST_F (PresetListTest, SelectedRowIsScrolledIntoView)
{
    const float visible = listHeight - 12.0f;
    const struct
    {
        float start;
        int selected;
        float expected;
    } cases[] = {
        { 0, 100, 26 * 101 - visible },   // below the view: its bottom meets the view's
        { 2600, 5, 130 },                 // above the view: its top meets the view's
        { 200, 10, 200 },                 // already whole in view: nothing moves
        { 200, 7, 182 },                  // half above the view
        { 500, -1, 500 },                 // nothing selected: nothing moves
    };
    for (const auto& c : cases)
    {
        scrollTo (c.start);
        list.setItems (library.inLibraryOrder(), c.selected);
        EXPECT_FLOAT_EQ (list.getScroll(), c.expected) << "row " << c.selected << " from " << c.start;
        EXPECT_EQ (list.getSelectedRow(), c.selected);
    }

    // Fewer rows than the old offset reaches: back to the top.
    scrollTo (2000);
    const auto all = library.inLibraryOrder();
    list.setItems ({ all.begin(), all.begin() + 3 }, 2);
    EXPECT_FLOAT_EQ (list.getScroll(), 0.0f);

    // A new size shows the selected row at the bottom; without a selection, the top.
    list.setItems (library.inLibraryOrder(), 100);
    list.setSize (listWidth, 200);
    EXPECT_FLOAT_EQ (list.getScroll(), 26.0f * 101 - 188);
    list.setItems (library.inLibraryOrder(), -1);
    list.setSize (listWidth, listHeight);
    EXPECT_FLOAT_EQ (list.getScroll(), 0.0f);
}

TEST (PresetListSummary, UserMarkThenTheFirstTwoTags)
{
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");
    const struct
    {
        bool user;
        std::vector<juce::String> tags;
        juce::String expected;
    } cases[] = {
        { true, { "warm", "wide", "soft" }, "user" + dot + "warm" + dot + "wide" },
        { true, {}, "user" },
        { false, {}, "" },
        { false, { "warm" }, "warm" },
        { false, { "warm", "wide", "soft" }, "warm" + dot + "wide" },
    };
    for (const auto& c : cases)
    {
        presets::Preset preset;
        preset.name = "Any";
        preset.isUser = c.user;
        preset.tags = c.tags;
        EXPECT_EQ (PresetList::summaryOf (preset), c.expected) << (c.user ? "user, " : "factory, ") << c.tags.size() << " tags";
    }
}
} // namespace
} // namespace nimbra::gui
