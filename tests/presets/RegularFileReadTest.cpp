// Files from outside are read only when they are regular files within the cap:
// devices, FIFOs and folders are refused without blocking, links to regular
// files are followed, and nothing past the cap is ever held.

#include "presets/RegularFileRead.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using nimbra::presets::readRegularFile;

// A small cap keeps the boundary cheap to test: exactly 64 bytes must be read, and 65 refused.
constexpr std::size_t cap = 64;

TEST (RegularFileRead, ReadsRegularFilesAndLinksToThemUpToTheCap)
{
    ScratchFolder scratch;
    const auto exact = scratch.write ("exact.txt", juce::String::repeatedString ("x", static_cast<int> (cap)));
    const auto empty = scratch.write ("empty.txt", {});
    const auto link = scratch.path().getChildFile ("link.txt");
    // The link must be followed and read like its 64-byte target.
    ASSERT_EQ (::symlink (exact.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    // The empty file shows that zero bytes is a success, not an error.
    for (const auto& [file, size] : { std::pair { exact, cap }, std::pair { empty, std::size_t {} }, std::pair { link, cap } })
    {
        const auto read = readRegularFile (file, cap);
        EXPECT_TRUE (read.ok()) << file.getFileName() << ": " << read.error;
        EXPECT_EQ (read.data.getSize(), size) << file.getFileName();
    }
    // Compares the bytes themselves, not only their count.
    EXPECT_EQ (readRegularFile (exact, cap).data.toString(), exact.loadFileAsString());
}

TEST (RegularFileRead, RefusesWhatIsNotARegularFileWithinTheCap)
{
    ScratchFolder scratch;
    const auto large = scratch.write ("large.txt", juce::String::repeatedString ("x", static_cast<int> (cap) + 1));
    const auto fifo = scratch.path().getChildFile ("fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zeroLink = scratch.path().getChildFile ("zero.flurrpreset");
    // A link to a device must be judged by its target, not as a link.
    ASSERT_EQ (::symlink ("/dev/zero", zeroLink.getFullPathName().toRawUTF8()), 0);
    const auto loop = scratch.path().getChildFile ("loop");
    // A link to itself cannot be resolved and must give the same reason as a missing file.
    ASSERT_EQ (::symlink (loop.getFullPathName().toRawUTF8(), loop.getFullPathName().toRawUTF8()), 0);

    const struct
    {
        juce::File file;
        const char* reason;
    } cases[] = {
        { large, "larger than 64 bytes" },
        { fifo, "FIFO" },              // would block an ordinary open for ever
        { juce::File ("/dev/zero"), "device" },
        { zeroLink, "device" },       // would be read for ever
        { scratch.path(), "folder" },
        { loop, "cannot be found" },
        { scratch.path().getChildFile ("missing"), "cannot be found" },
    };
    for (const auto& c : cases)
    {
        const auto read = readRegularFile (c.file, cap);
        EXPECT_FALSE (read.ok()) << c.file.getFullPathName();
        // Each refusal must name its reason in the error text and leave data empty, so nothing
        // from the oversized file is returned part-way.
        EXPECT_TRUE (read.error.contains (c.reason)) << c.file.getFullPathName() << ": " << read.error;
        EXPECT_EQ (read.data.getSize(), 0u) << c.file.getFullPathName();
    }
}
} // namespace
