#include "presets/AtomicFileWrite.h"

namespace nimbra::presets
{
namespace
{
// Hidden and ending in ".tmp", so a leftover from a crash never matches the
// preset scan's "*.flurrpreset".
juce::File temporarySibling (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName() + "." + juce::Uuid().toString() + ".tmp");
}

bool writeWhole (const juce::File& file, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    const auto size = utf8.sizeInBytes() - 1; // without the terminating zero
    {
        // Unbuffered: a buffered stream drops a short write (full disk, size
        // limit) on its final flush without any error.
        juce::FileOutputStream stream (file, 0);
        if (! stream.openedOk() || ! stream.write (utf8.getAddress(), size))
            return false;

        stream.flush();
        if (! stream.getStatus().wasOk())
            return false;
    }
    // Whatever the stream believed, only a file of the full length may replace the target.
    return file.getSize() == static_cast<juce::int64> (size);
}
} // namespace

bool replaceFileAtomically (const juce::File& target, const juce::String& text)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    const auto temporary = temporarySibling (target);
    if (writeWhole (temporary, text) && temporary.replaceFileIn (target))
        return true;

    temporary.deleteFile();
    return false;
}
} // namespace nimbra::presets
