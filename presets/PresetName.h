#pragma once

#include <juce_core/juce_core.h>

namespace nimbra::presets
{
// A user preset's name is also its file name: "<name>.flurrpreset". File names
// end at 255 bytes on most file systems and at 143 on encrypted home folders
// (eCryptfs), so a name keeps at most this many bytes of UTF-8, which with the
// extension always fits.
inline constexpr int maxPresetNameBytes = 128;

// A name as it may be shown: control characters (line breaks, tabs, C1 codes,
// line and paragraph separators) become spaces, then the ends are trimmed.
juce::String readableName (const juce::String& text);

// readableName with \ / : * ? " < > | as '-': no character a file name cannot hold.
juce::String withoutPathCharacters (const juce::String& text);

// A name for a new file: withoutPathCharacters, cut to maxPresetNameBytes at a
// character boundary and trimmed again. May be empty.
juce::String fileSafeName (const juce::String& text);
} // namespace nimbra::presets
