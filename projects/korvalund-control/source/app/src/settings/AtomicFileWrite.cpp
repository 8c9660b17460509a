#include "AtomicFileWrite.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tamberly
{

namespace
{

utils::Error atomicWriteError(const std::string& what, const juce::File& file, int error)
{
    return utils::error(what + " " + file.getFullPathName().toStdString() + ": " + std::strerror(error));
}

bool writeWhole(int descriptor, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const auto written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int maximumLinksFollowed = 40;

// The file at the end of the chain of links that starts at the file (the file itself when it is
// no link); a relative link is read from the folder it lies in.
utils::Result<juce::File> followLinks(juce::File file)
{
    for (int followed = 0; file.isSymbolicLink(); ++followed)
    {
        if (followed == maximumLinksFollowed)
            return utils::unexpected(atomicWriteError("could not follow the links to", file, ELOOP));
        file = file.getLinkedTarget();
    }
    return file;
}

} // namespace

utils::Result<void> replaceFileAtomically(const juce::File& target, const juce::String& text)
{
    // The file's owner alone: it may hold device serials and phone names.
    constexpr mode_t mode = 0600;
    const auto followed = followLinks(target);
    if (! followed)
        return utils::unexpected(followed.error());
    const auto& destination = *followed;
    const auto folder = destination.getParentDirectory();
    if (const auto created = folder.createDirectory(); created.failed())
        return utils::unexpected(utils::error("the folder " + folder.getFullPathName().toStdString()
            + " could not be made: " + created.getErrorMessage().toStdString()));

    // Hidden and without the target's extension, so that nobody lists it while it is written.
    const auto temporary = folder.getChildFile("." + destination.getFileName() + ".partial-"
        + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
    const auto temporaryPath = temporary.getFullPathName().toStdString();
    const int descriptor = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (descriptor < 0)
        return utils::unexpected(atomicWriteError("could not create", temporary, errno));

    const auto* bytes = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();
    bool written = writeWhole(descriptor, bytes, size) && ::fsync(descriptor) == 0;
    const int writeError = errno;
    written = (::close(descriptor) == 0) && written;
    if (! written)
    {
        ::unlink(temporaryPath.c_str());
        return utils::unexpected(atomicWriteError("could not write", temporary, writeError));
    }
    if (::rename(temporaryPath.c_str(), destination.getFullPathName().toRawUTF8()) != 0)
    {
        const int renameError = errno;
        ::unlink(temporaryPath.c_str());
        return utils::unexpected(atomicWriteError("could not replace", destination, renameError));
    }
    return {};
}

} // namespace tamberly
