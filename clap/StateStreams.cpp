/*
 * Moves a whole state through the host's byte streams. Reading and writing both loop, because each
 * stream call may handle only part of the bytes.
 */
#include "clap/StateStreams.h"

#include <array>

namespace nimbra::clap
{
bool writeAll (const clap_ostream_t* stream, const void* data, std::size_t size) noexcept
{
    if (stream == nullptr || stream->write == nullptr)
        return false;

    const auto* bytes = static_cast<const uint8_t*> (data);
    std::size_t done = 0;
    while (done < size)
    {
        const auto written = stream->write (stream, bytes + done, size - done);
        // A zero or negative count fails, and so does a count larger than what was offered, since
        // that would push done past size.
        if (written <= 0 || static_cast<uint64_t> (written) > size - done)
            return false;
        done += static_cast<std::size_t> (written);
    }
    return true;
}

bool readAll (const clap_istream_t* stream, juce::MemoryBlock& into, std::size_t maxBytes)
{
    if (stream == nullptr || stream->read == nullptr)
        return false;

    into.reset();
    std::array<uint8_t, 4096> chunk;
    for (;;)
    {
        const auto got = stream->read (stream, chunk.data(), chunk.size());
        // A read of 0 marks the end of the stream, so an empty stream gives an empty block and
        // true.
        if (got == 0)
            return true;
        if (got < 0 || static_cast<uint64_t> (got) > chunk.size() || into.getSize() + static_cast<std::size_t> (got) > maxBytes)
            return false;
        into.append (chunk.data(), static_cast<std::size_t> (got));
    }
}
} // namespace nimbra::clap
