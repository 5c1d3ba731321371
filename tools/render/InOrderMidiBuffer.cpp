/*
 * Appends each event's position, size and bytes to the end of the MidiBuffer's raw data rather
 * than searching for its place, and clamps positions so they never decrease.
 */
#include "tools/render/InOrderMidiBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace nimbra::render
{
void InOrderMidiBuffer::clear() noexcept
{
    buffer.clear();
    lastPosition = 0;
}

bool InOrderMidiBuffer::add (const juce::MidiMessage& message, int samplePosition)
{
    const int size = message.getRawDataSize();
    if (size <= 0 || size > std::numeric_limits<std::uint16_t>::max())
        return false;

    // After clear the first position is kept as given; a later 10 after 12 is stored at 12.
    lastPosition = buffer.isEmpty() ? samplePosition : std::max (samplePosition, lastPosition);
    auto& data = buffer.data;
    const int start = data.size();
    data.insertMultiple (start, 0, static_cast<int> (sizeof (std::int32_t) + sizeof (std::uint16_t)) + size);

    auto* bytes = data.begin() + start;
    juce::writeUnaligned<std::int32_t> (bytes, lastPosition);
    bytes += sizeof (std::int32_t);
    juce::writeUnaligned<std::uint16_t> (bytes, static_cast<std::uint16_t> (size));
    bytes += sizeof (std::uint16_t);
    std::memcpy (bytes, message.getRawData(), static_cast<size_t> (size));
    return true;
}
} // namespace nimbra::render
