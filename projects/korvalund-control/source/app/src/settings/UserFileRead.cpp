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

} // namespace

std::optional<std::string> whyNotARegularFile(mode_t mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    // The reader follows links and never meets one; the writer follows them first, so that one at
    // the end is one put there meanwhile.
    if (S_ISLNK(mode))
        return "it became a link while the file was written";
    return "it is not a regular file (a FIFO, a device or a socket)";
}

FileDescriptor::FileDescriptor(int descriptor)
    : value(descriptor)
{
}

FileDescriptor::~FileDescriptor()
{
    if (value >= 0)
        ::close(value);
}

utils::expected<juce::MemoryBlock, UserFileReadFailure> readUserFile(const juce::File& file, std::size_t maximumSize)
{
    using Kind = UserFileReadFailure::Kind;
    const FileDescriptor descriptor(::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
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
    if (const auto why = whyNotARegularFile(status.st_mode))
        return failure(Kind::unusable, *why);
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
