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
    juce::FileOutputStream stream (file);
    if (! stream.openedOk())
        return false;

    const auto utf8 = text.toUTF8();
    const auto size = utf8.sizeInBytes() - 1; // without the terminating zero
    if (! stream.write (utf8.getAddress(), size))
        return false;

    stream.flush();
    return stream.getStatus().wasOk();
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
