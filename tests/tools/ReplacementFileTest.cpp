/*
 * Checks the output guard used by the renderer. checkOutputTarget and ReplacementFile refuse a
 * device and leave it alone. A ReplacementFile writes into a temporary file next to its target.
 * That file takes the target's place only on commit and is removed when the object goes out of
 * scope without one.
 */
#include "support/ScratchFolder.h"
#include "tools/render/ReplacementFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Only looked at, never written: the renderer runs as root on some machines.
TEST (ReplacementFile, RefusesADeviceAndLeavesIt)
{
    const juce::File null ("/dev/null");
    const auto checked = nimbra::render::checkOutputTarget (null);
    EXPECT_EQ (checked.getErrorMessage(), "cannot write /dev/null: it is a device, not a file");

    // A refused target yields a failed status, no temporary file (a default File) and a commit
    // that also fails.
    nimbra::render::ReplacementFile replacement (null);
    EXPECT_TRUE (replacement.status().failed());
    EXPECT_EQ (replacement.temporary(), juce::File()) << "nothing was created in /dev";
    EXPECT_TRUE (replacement.commit().failed());

    struct stat info {};
    // Checks that /dev/null is still a character device after the refusal.
    EXPECT_TRUE (::stat ("/dev/null", &info) == 0 && S_ISCHR (info.st_mode));
}

TEST (ReplacementFile, TakesTheTargetsPlaceOnlyOnCommit)
{
    ScratchFolder scratch;
    const auto target = scratch.write ("take.txt", "before");
    {
        nimbra::render::ReplacementFile unfinished (target);
        ASSERT_TRUE (unfinished.status().wasOk());
        ASSERT_TRUE (unfinished.temporary().replaceWithText ("half"));
        // The temporary file is made in the target's own folder.
        EXPECT_EQ (unfinished.temporary().getParentDirectory(), target.getParentDirectory());
    }
    EXPECT_EQ (target.loadFileAsString(), "before");
    EXPECT_EQ (scratch.listing(), juce::StringArray ("take.txt")) << "the unfinished file is gone";

    // The free function takes the write-then-commit path, and still leaves only take.txt behind.
    ASSERT_TRUE (nimbra::render::replaceWithText (target, "after").wasOk());
    EXPECT_EQ (target.loadFileAsString(), "after");
    EXPECT_EQ (scratch.listing(), juce::StringArray ("take.txt"));
}
} // namespace
