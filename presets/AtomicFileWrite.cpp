#include "presets/AtomicFileWrite.h"

namespace nimbra::presets
{
namespace
{
// Short, so it fits wherever the target's name fits, whatever that name's length;
// hidden and ending in ".tmp", so a leftover from a crash never matches the
// preset scan's "*.flurrpreset". Never an existing file: the stream would append to it.
juce::File temporarySibling (const juce::File& target)
{
    for (;;)
    {
        const auto candidate = target.getSiblingFile (".flurr-" + juce::Uuid().toString().substring (0, 12) + ".tmp");
        if (! candidate.exists() && ! candidate.isSymbolicLink())
            return candidate;
    }
}

juce::Result writeWhole (const juce::File& file, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    const auto size = utf8.sizeInBytes() - 1; // without the terminating zero
    {
        // Unbuffered: a buffered stream drops a short write (full disk, size
        // limit) on its final flush without any error.
        juce::FileOutputStream stream (file, 0);
        if (! stream.openedOk())
            return juce::Result::fail ("cannot create a file in " + file.getParentDirectory().getFullPathName()
                                       + " (" + stream.getStatus().getErrorMessage() + ")");
        bool written = stream.write (utf8.getAddress(), size);
        stream.flush();
        if (! written || ! stream.getStatus().wasOk())
            return juce::Result::fail ("the disk is full or the file cannot be written");
    }
    // Whatever the stream believed, only a file of the full length may replace the target.
    if (file.getSize() != static_cast<juce::int64> (size))
        return juce::Result::fail ("the disk is full or the file cannot be written");
    return juce::Result::ok();
}
} // namespace

juce::Result replaceFileAtomically (const juce::File& target, const juce::String& text)
{
    if (target == juce::File())
        return juce::Result::fail ("there is no file name");
    if (target.isDirectory())
        return juce::Result::fail (target.getFullPathName() + " is a folder");

    const auto temporary = temporarySibling (target);
    auto result = writeWhole (temporary, text);
    if (result.wasOk() && ! temporary.replaceFileIn (target))
        result = juce::Result::fail ("cannot replace " + target.getFullPathName());
    if (result.failed())
        temporary.deleteFile();
    return result;
}
} // namespace nimbra::presets
