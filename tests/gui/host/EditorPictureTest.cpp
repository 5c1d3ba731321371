// The editor painted offscreen: every page at both ends of the common scales.
#include "PictureColours.h"

#include "plugin/NimbraFlurrProcessor.h"
#include "support/ScratchFolder.h"
#include "tools/shot/EditorPages.h"
#include "tools/shot/EditorPicture.h"

#include <gtest/gtest.h>

using nimbra::shot::pageNames;

namespace
{
// Background and a single fill give two; the generic editor shows some ten.
constexpr std::size_t fewestColours = 4;

// Each row pairs a scale with the picture size it must give: the 900 by 560 window times the
// scale, so 0.75 gives 675 by 420 and 1.1 gives 990 by 616.
struct Case
{
    float scale;
    int width, height;
};

class EditorPicture : public ::testing::TestWithParam<Case>
{
protected:
    // The processor reads its user data from this scratch folder.
    ScratchFolder userData;
    nimbra::NimbraFlurrProcessor processor { userData.path() };
};
} // namespace

TEST_P (EditorPicture, EveryPageHasTheWindowSizeAndIsDrawn)
{
    const auto [scale, width, height] = GetParam();
    for (int page = 0; page < static_cast<int> (pageNames.size()); ++page)
    {
        SCOPED_TRACE (pageNames[static_cast<std::size_t> (page)]);
        // Painting a page leaves that page and scale in the processor's focus and uiScale, which
        // the checks below read after each picture.
        const auto picture = nimbra::shot::pictureOfEditor (processor, page, scale);
        ASSERT_TRUE (picture.isValid());
        EXPECT_EQ (picture.getWidth(), width);
        EXPECT_EQ (picture.getHeight(), height);
        EXPECT_GE (nimbra::testing::distinctColours (picture), fewestColours) << "blank picture";
        EXPECT_EQ (processor.focus.load(), page);
        EXPECT_EQ (processor.uiScale.load(), scale);
        EXPECT_EQ (processor.getActiveEditor(), nullptr) << "the editor is gone with its picture";
    }
}

// Each instance is named by its expected size, since test names may hold only letters, digits and
// underscores and a scale such as 0.75 could not be used.
INSTANTIATE_TEST_SUITE_P (Scales, EditorPicture,
                          ::testing::Values (Case { 1.0f, 900, 560 }, Case { 2.0f, 1800, 1120 }, Case { 0.75f, 675, 420 },
                                             Case { 1.1f, 990, 616 }),
                          [] (const auto& row) { return std::to_string (row.param.width) + "x" + std::to_string (row.param.height); });
