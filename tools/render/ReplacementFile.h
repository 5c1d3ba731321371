#pragma once

#include <juce_core/juce_core.h>

namespace nimbra::render
{
// Whether a file can be written at `target`, so a long render can fail before
// it starts: its folder exists, and nothing is there or a regular file (a link
// to one counts as the file it leads to). Folders, devices, FIFOs and sockets
// are refused: replacing /dev/null or a pipe with a WAV file helps no one.
juce::Result checkOutputTarget (const juce::File& target);

// A new file that takes the place of `target` only once complete: written
// under a short name ("flurr-render-*.part") in the target's folder, renamed over the target by
// commit(), and removed if it is never committed. A link as target stays and
// the file it leads to is replaced.
class ReplacementFile
{
public:
    explicit ReplacementFile (const juce::File& target);
    ~ReplacementFile();

    ReplacementFile (const ReplacementFile&) = delete;
    ReplacementFile& operator= (const ReplacementFile&) = delete;

    // Fails, saying why, when the target is no place for a file or the
    // temporary file could not be created; then there is nothing to write to.
    const juce::Result& status() const noexcept { return created; }

    // The file to write to while the work is unfinished.
    const juce::File& temporary() const noexcept { return temporaryFile; }

    // Puts the temporary file in the target's place.
    juce::Result commit();

private:
    juce::File target;
    juce::File temporaryFile;
    juce::Result created = juce::Result::ok();
    int interruptSlot = -1; // where the signal handler finds the temporary file
};

// From now on, SIGINT, SIGTERM and SIGHUP remove the unfinished files of any
// ReplacementFile before the process ends as the signal asks, so an
// interrupted render leaves nothing behind. For programs, not libraries.
void removeUnfinishedFilesOnInterrupt();

// Writes `text` through a replacement file.
juce::Result replaceWithText (const juce::File& target, const juce::String& text);
} // namespace nimbra::render
