#include "presets/RegularFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbra::presets
{
namespace
{
juce::String describe (const struct stat& info)
{
    if (S_ISDIR (info.st_mode))
        return "is a folder";
    if (S_ISFIFO (info.st_mode))
        return "is a FIFO, not a file";
    if (S_ISCHR (info.st_mode) || S_ISBLK (info.st_mode))
        return "is a device, not a file";
    if (S_ISSOCK (info.st_mode))
        return "is a socket, not a file";
    return "is not a regular file";
}

// Closes the descriptor however the read ends.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
};
} // namespace

RegularFileRead readRegularFile (const juce::File& file, std::size_t maxBytes)
{
    RegularFileRead result;
    const auto path = file.getFullPathName();
    const auto fail = [&result] (const juce::String& why)
    {
        result.data.reset();
        result.error = why;
        return result;
    };

    // Looked at before opening, so a device or FIFO is never opened at all.
    struct stat before {};
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &before) != 0)
        return fail ("cannot be found");
    if (! S_ISREG (before.st_mode))
        return fail (describe (before));

    // Non-blocking in case the name was swapped for a FIFO since; checked again on the descriptor.
    const Descriptor descriptor { ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) };
    if (descriptor.fd < 0)
        return fail ("cannot be opened");
    struct stat opened {};
    if (::fstat (descriptor.fd, &opened) != 0 || ! S_ISREG (opened.st_mode))
        return fail (describe (opened));
    if (opened.st_size < 0 || static_cast<unsigned long long> (opened.st_size) > maxBytes)
        return fail ("is larger than " + juce::String (static_cast<juce::int64> (maxBytes)) + " bytes");

    // One byte more than allowed is asked for, so a file that grew meanwhile is caught.
    result.data.setSize (static_cast<std::size_t> (opened.st_size) + 1);
    std::size_t filled = 0;
    while (filled < result.data.getSize())
    {
        const auto got = ::read (descriptor.fd, static_cast<char*> (result.data.getData()) + filled,
                                 result.data.getSize() - filled);
        if (got == 0)
            break;
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return fail ("cannot be read");
        }
        filled += static_cast<std::size_t> (got);
    }
    if (filled > static_cast<std::size_t> (opened.st_size))
        return fail ("changed while it was read");
    result.data.setSize (filled);
    return result;
}
} // namespace nimbra::presets
