// setStateInformation on whatever a host might hand back: truncated, corrupt or
// foreign blocks, and hostile XML inside a well-formed block. The instance must
// come out with every parameter in range and the editor state within its limits;
// a refused block must leave it exactly as it was, and an accepted one must save
// into a block that restores to the same bytes again.

#include "tests/fuzz/FuzzProcessor.h"

namespace
{
// The framework's block header around arbitrary text, so mutations reach the
// XML reader and the state restore instead of stopping at the magic number.
juce::MemoryBlock wrapAsStateBlock (const uint8_t* data, size_t size)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (size));
    out.write (data, size);
    out.writeByte (0);
    return block;
}

juce::MemoryBlock save (nimbra::NimbraFlurrProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (nimbra::NimbraFlurrProcessor& processor, const void* data, size_t size)
{
    const auto before = save (processor);
    const bool accepted = processor.restoreState (data, static_cast<int> (size));
    if (! accepted && save (processor) != before)
        nimbra::fuzz::fail ("a refused block changed the state");
    nimbra::fuzz::checkParameters (processor);
    const int page = processor.focus.load();
    const float scale = processor.uiScale.load();
    if (page < 0 || page > 5 || ! (scale >= 0.75f && scale <= 2.0f))
        nimbra::fuzz::fail ("editor state out of range:", juce::String (page) + " " + juce::String (scale));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = nimbra::fuzz::sharedProcessor();
    restore (processor, data, size);
    if (size < 4 || std::memcmp (data, "VC2!", 4) != 0)
    {
        const auto block = wrapAsStateBlock (data, size);
        restore (processor, block.getData(), block.getSize());
    }

    // What was restored saves and restores again to the same bytes, and still plays.
    const auto saved = save (processor);
    if (! processor.restoreState (saved.getData(), static_cast<int> (saved.getSize())))
        nimbra::fuzz::fail ("a saved state does not restore");
    if (save (processor) != saved)
        nimbra::fuzz::fail ("a saved state restores to another one");
    nimbra::fuzz::checkRender (processor);
    return 0;
}
