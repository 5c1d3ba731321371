#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace nimbra::testing
{
// Any text in the framework's state block layout: magic number, stated length
// (the text's own unless given), the text and a zero byte. Unlike a round trip
// through the XML classes, the text reaches the reader exactly as written.
inline juce::MemoryBlock stateBlockOf (const std::string& text, std::optional<juce::uint32> statedLength = {})
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (statedLength.value_or (static_cast<juce::uint32> (text.size()))));
    out.write (text.data(), text.size());
    out.writeByte (0);
    return block;
}
} // namespace nimbra::testing
