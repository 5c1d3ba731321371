/*
 * Writes output files so that a target is only ever replaced by a complete file. A uniquely named
 * temporary file is created with O_EXCL next to the resolved target, the caller writes to it, and
 * commit checks the target again and renames the temporary file over it. Until then the temporary
 * path sits in one of four fixed slots that the handler installed by
 * removeUnfinishedFilesOnInterrupt can read, so an interrupted process unlinks it; otherwise the
 * destructor unlinks it and frees the slot. checkOutputTarget serves the constructor, commit and
 * callers that want to fail before long work.
 */
#include "tools/render/ReplacementFile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace nimbra::render
{
namespace
{
juce::Result cannotWrite (const juce::File& target, const juce::String& why)
{
    return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + why);
}

// Only called for paths that exist and are not regular files, so the last line covers any other
// kind.
juce::String kindOf (mode_t mode)
{
    if (S_ISDIR (mode))
        return "it is a folder";
    if (S_ISFIFO (mode))
        return "it is a FIFO, not a file";
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return "it is a device, not a file";
    if (S_ISSOCK (mode))
        return "it is a socket, not a file";
    return "it is not a regular file";
}

// The unfinished files a signal handler removes: fixed storage, since the
// handler may only touch what async-signal-safe calls can.
struct InterruptSlot
{
    // A slot goes from free to filling when claimed, and to ready once its path is copied; the
    // handler reads only ready slots, so it never sees a half-written path.
    enum State { free, filling, ready };
    std::atomic<int> state { free };
    char path[PATH_MAX] {};
};
// At most four unfinished files can be protected at once; a fifth ReplacementFile gets no slot and
// is removed only by its destructor.
std::array<InterruptSlot, 4> interruptSlots;

int claimInterruptSlot (const juce::String& path)
{
    const auto* utf8 = path.toRawUTF8();
    // A path that does not fit the fixed buffer gets no slot, the same as when all slots are
    // taken.
    if (std::strlen (utf8) >= PATH_MAX)
        return -1;
    for (int i = 0; i < static_cast<int> (interruptSlots.size()); ++i)
    {
        auto& slot = interruptSlots[static_cast<size_t> (i)];
        int expected = InterruptSlot::free;
        // The compare-exchange claims a free slot atomically, so two callers never share one.
        if (! slot.state.compare_exchange_strong (expected, InterruptSlot::filling))
            continue;
        std::strcpy (slot.path, utf8);
        slot.state = InterruptSlot::ready; // only now may the handler use the name
        return i;
    }
    return -1;
}

void releaseInterruptSlot (int index)
{
    if (index >= 0)
        interruptSlots[static_cast<size_t> (index)].state = InterruptSlot::free;
}

// Unlinks every ready path, then restores the default action and raises the signal again, so the
// process still ends the way that signal normally ends it.
extern "C" void removeUnfinishedAndEnd (int signal)
{
    for (auto& slot : interruptSlots)
        if (slot.state.load() == InterruptSlot::ready)
            ::unlink (slot.path);
    std::signal (signal, SIG_DFL);
    std::raise (signal);
}

// Where the new file goes: the target, or the file a link there leads to.
juce::File resolved (const juce::File& target)
{
    // realpath follows links, so a link's destination is what gets replaced; if the path cannot be
    // resolved, for example because nothing exists there yet, the target is used as given.
    char* real = ::realpath (target.getFullPathName().toRawUTF8(), nullptr);
    if (real == nullptr)
        return target;
    const juce::File file (juce::String::fromUTF8 (real));
    std::free (real);
    return file;
}
} // namespace

juce::Result checkOutputTarget (const juce::File& target)
{
    struct stat info {};
    const auto path = target.getFullPathName();
    // stat follows links, so a link to a regular file passes as that file.
    if (::stat (path.toRawUTF8(), &info) == 0)
        return S_ISREG (info.st_mode) ? juce::Result::ok() : cannotWrite (target, kindOf (info.st_mode));
    // A name too long for the file system shows here, before any work is done.
    if (errno != ENOENT)
        return cannotWrite (target, std::strerror (errno));
    // stat found nothing but lstat found an entry: the name is a link whose destination does not
    // exist.
    if (::lstat (path.toRawUTF8(), &info) == 0)
        return cannotWrite (target, "it is a link that leads nowhere");
    if (! target.getParentDirectory().isDirectory())
        return cannotWrite (target, "folder " + target.getParentDirectory().getFullPathName() + " does not exist");
    return juce::Result::ok();
}

// The check uses the name as given, so a dangling link is refused even though resolved leaves it
// unchanged.
ReplacementFile::ReplacementFile (const juce::File& targetFile)
    : target (resolved (targetFile)), created (checkOutputTarget (targetFile))
{
    if (created.failed())
        return;

    // A short name, so any target name the file system takes can be written;
    // not hidden, so a leftover (after a crash) is seen.
    auto& random = juce::Random::getSystemRandom();
    // Up to 100 random names are tried; O_EXCL makes creation fail with EEXIST when a name is
    // taken, which only moves on to the next name, while any other error ends the attempt.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto candidate = target.getSiblingFile ("flurr-render-" + juce::String::toHexString (random.nextInt()) + ".part");
        const int fd = ::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            ::close (fd);
            temporaryFile = candidate;
            // The slot may be -1, in which case this file is not removed on a signal.
            interruptSlot = claimInterruptSlot (candidate.getFullPathName());
            return;
        }
        if (errno != EEXIST)
        {
            created = cannotWrite (target, std::strerror (errno));
            return;
        }
    }
    created = cannotWrite (target, "no free name for a temporary file");
}

ReplacementFile::~ReplacementFile()
{
    // After a successful commit temporaryFile is empty, so the renamed file is left alone.
    if (temporaryFile != juce::File())
        ::unlink (temporaryFile.getFullPathName().toRawUTF8());
    releaseInterruptSlot (interruptSlot);
}

juce::Result ReplacementFile::commit()
{
    if (created.failed())
        return created;
    // Checked again: something else may have taken the name during the work.
    if (auto usable = checkOutputTarget (target); usable.failed())
        return usable;
    // rename replaces the target in one step, so readers see either the old file or the complete
    // new one.
    if (::rename (temporaryFile.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return cannotWrite (target, std::strerror (errno));
    temporaryFile = juce::File();
    // The slot index is set to -1 so the destructor does not release the slot a second time.
    releaseInterruptSlot (std::exchange (interruptSlot, -1));
    return juce::Result::ok();
}

void removeUnfinishedFilesOnInterrupt()
{
    for (const int signal : { SIGINT, SIGTERM, SIGHUP })
        std::signal (signal, removeUnfinishedAndEnd);
}

juce::Result replaceWithText (const juce::File& target, const juce::String& text)
{
    ReplacementFile file (target);
    if (file.status().failed())
        return file.status();
    {
        juce::FileOutputStream stream (file.temporary());
        // The flush before the status check makes errors in buffered data show up; an early return
        // leaves the temporary file for the destructor to remove.
        if (! stream.openedOk() || ! stream.writeText (text, false, false, nullptr) || (stream.flush(), stream.getStatus().failed()))
            return cannotWrite (target, stream.getStatus().getErrorMessage());
    }
    // The stream is closed at the end of the inner block, before the rename.
    return file.commit();
}
} // namespace nimbra::render
