#include "UserFileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamberly
{

namespace
{

utils::unexpected<UserFileReadFailure> failure(UserFileReadFailure::Kind kind, std::string reason)
{
    return utils::unexpected(UserFileReadFailure { kind, std::move(reason) });
}

utils::unexpected<UserFileReadFailure> unreadable(int error)
{
    return failure(
        UserFileReadFailure::Kind::unusable, std::string("the file could not be read: ") + std::strerror(error));
}

// Closes the descriptor however the read ends.
struct Descriptor
{
    explicit Descriptor(int value)
        : value(value)
    {
    }
    ~Descriptor()
    {
        if (value >= 0)
            ::close(value);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int value;
};

} // namespace

utils::expected<juce::MemoryBlock, UserFileReadFailure> readUserFile(const juce::File& file, std::size_t maximumSize)
{
    using Kind = UserFileReadFailure::Kind;
    const Descriptor descriptor(::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (descriptor.value < 0)
    {
        const int error = errno;
        if (error == ENOENT)
            return failure(Kind::missing, std::strerror(error));
        if (error == ELOOP || error == ENAMETOOLONG || error == ENOTDIR)
            return failure(Kind::unreachable, std::string("the file cannot be reached: ") + std::strerror(error));
        return unreadable(error);
    }
    struct stat status
    {
    };
    if (::fstat(descriptor.value, &status) != 0)
        return unreadable(errno);
    if (! S_ISREG(status.st_mode))
        return failure(Kind::unusable,
            S_ISDIR(status.st_mode) ? "it is a folder, not a file"
                                    : "it is not a regular file (a FIFO, a device or a socket)");
    const auto tooLarge = [] { return failure(Kind::unusable, "the file is too large to be read"); };
    if (static_cast<std::uintmax_t>(status.st_size) > maximumSize)
        return tooLarge();

    // A file that grows while it is read is read up to the limit and refused past it.
    juce::MemoryBlock bytes(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t size = 0;
    for (;;)
    {
        if (size == bytes.getSize())
        {
            if (size > maximumSize)
                return tooLarge();
            bytes.setSize(std::min(maximumSize + 1, 2 * size + 1));
        }
        const auto read = ::read(descriptor.value, static_cast<char*>(bytes.getData()) + size, bytes.getSize() - size);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return unreadable(errno);
        if (read == 0)
            break;
        size += static_cast<std::size_t>(read);
    }
    if (size > maximumSize)
        return tooLarge();
    bytes.setSize(size);
    return bytes;
}

} // namespace tamberly
