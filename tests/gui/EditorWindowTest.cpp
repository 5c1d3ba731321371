// The window's size: restored from the processor's stored scale, kept at the
// design's ratio and limits when dragged, and written back for the next window.
#include "gui/NimbraFlurrEditor.h"
#include "plugin/NimbraFlurrProcessor.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace nimbra
{
namespace
{
class EditorWindow : public ::testing::Test
{
protected:
    ScratchFolder userData;
    // Each test gets a fresh processor whose user data lives in a scratch folder.
    NimbraFlurrProcessor processor { userData.path() };
};

// What the corner grip does while dragged: the bottom and right edges move.
void dragCornerTo (NimbraFlurrEditor& editor, int width, int height)
{
    // The four flags leave the top and left edges fixed and stretch the bottom and right, as the
    // corner grip does.
    editor.getConstrainer()->setBoundsForComponent (&editor, { 0, 0, width, height }, false, false, true, true);
}

float contentScale (NimbraFlurrEditor& editor)
{
    // The content's horizontal scale, relative to the 900 by 560 design size it is laid out at.
    return editor.getContent().getTransform().mat00;
}

TEST_F (EditorWindow, OpensAtTheStoredScaleWithinTheLimits)
{
    const struct
    {
        float storedScale;
        int width, height;
    } cases[] = { { 1.0f, 900, 560 }, { 0.75f, 675, 420 }, { 1.1f, 990, 616 }, { 1.25f, 1125, 700 },
                  { 2.0f, 1800, 1120 }, { 0.5f, 675, 420 }, { 3.0f, 1800, 1120 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.storedScale);
        processor.uiScale = c.storedScale;
        NimbraFlurrEditor editor (processor);
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_EQ (editor.getContent().getBounds(), juce::Rectangle<int> (0, 0, 900, 560)) << "laid out at the design size";
        EXPECT_FLOAT_EQ (contentScale (editor), static_cast<float> (c.width) / 900.0f);
        // The processor's scale is rewritten to the value actually used.
        EXPECT_FLOAT_EQ (processor.uiScale.load(), static_cast<float> (c.width) / 900.0f) << "an out-of-range scale is not kept";
    }
}

TEST_F (EditorWindow, CornerDragKeepsTheRatioAndLimitsAndTheNextWindowOpensAtIt)
{
    const struct
    {
        int dragWidth, dragHeight, width, height;
    } cases[] = { { 1350, 800, 1350, 840 }, { 3000, 3000, 1800, 1120 }, { 100, 100, 675, 420 }, { 1000, 1000, 1607, 1000 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.dragWidth) + "x" + std::to_string (c.dragHeight));
        processor.uiScale = 1.0f;
        {
            NimbraFlurrEditor editor (processor);
            ASSERT_TRUE (editor.isResizable());
            dragCornerTo (editor, c.dragWidth, c.dragHeight);
            EXPECT_EQ (editor.getWidth(), c.width);
            EXPECT_EQ (editor.getHeight(), c.height);
            EXPECT_FLOAT_EQ (contentScale (editor), static_cast<float> (c.width) / 900.0f);
            EXPECT_FLOAT_EQ (processor.uiScale.load(), static_cast<float> (c.width) / 900.0f);
        }
        NimbraFlurrEditor reopened (processor);
        EXPECT_EQ (reopened.getWidth(), c.width);
        EXPECT_EQ (reopened.getHeight(), c.height);
    }
}

// The host saves the project with the window at 1.5 times on the EFFECTS page;
// the project reopened in a new instance shows the same.
TEST_F (EditorWindow, ScaleAndPageSurviveTheSavedStateIntoANewInstance)
{
    {
        // The window is resized to 1.5 times and switched to page 5, then destroyed before the
        // state is saved.
        NimbraFlurrEditor editor (processor);
        dragCornerTo (editor, 1350, 840);
        editor.getContent().getNavTile (5).onClick();
    }
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // A new processor on the same user-data folder takes the saved state before its editor is
    // created.
    NimbraFlurrProcessor restored (userData.path());
    restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    NimbraFlurrEditor editor (restored);
    EXPECT_EQ (editor.getWidth(), 1350);
    EXPECT_EQ (editor.getHeight(), 840);
    auto& content = editor.getContent();
    EXPECT_EQ (content.getFocus(), 5);
    for (int k = 0; k < 6; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (content.getSection (k).page.isVisible(), k == 5);
        EXPECT_EQ (content.getNavTile (k).selected, k == 5);
    }
}

} // namespace
} // namespace nimbra
