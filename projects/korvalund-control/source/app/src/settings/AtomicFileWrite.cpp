#include "AtomicFileWrite.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamberly
{

namespace
{

namespace fs = std::filesystem;

utils::Error atomicWriteError(const std::string& what, const fs::path& file, int error)
{
    return utils::error(what + " " + file.string() + ": " + std::strerror(error));
}

// 0, or the error of the write that failed.
int writeWhole(int descriptor, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const auto written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        // A write that takes nothing and names no error: the file system has no room for it.
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int maximumLinksFollowed = 40;

// The folder's path with every link in it resolved, as the system resolves it; or the error.
utils::expected<fs::path, int> resolveFolder(const fs::path& folder)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.c_str(), nullptr), &std::free);
    if (resolved == nullptr)
        return utils::unexpected(errno);
    return fs::path(resolved.get());
}

// Where the text goes: a folder without links in its path, and a name in it.
struct Destination
{
    fs::path folder;
    fs::path name;
    // The path the user knows the file by: the one given, unless a link led elsewhere.
    fs::path shown;

    fs::path path() const { return folder / name; }
};

// The file at the end of the chain of links that starts at the target (the target itself when it
// is no link), its folder made when it is missing. A relative link is read from the folder it
// really lies in, as the system reads it: joined to the path that named it, ".." would leave a
// folder reached through a link for the one above the link, and the text would go to a stray
// file while the file every start reads stayed as it was.
utils::Result<Destination> findDestination(const juce::File& target)
{
    fs::path path = target.getFullPathName().toStdString();
    const auto isLink = [](const fs::path& file)
    {
        struct stat status
        {
        };
        return ::lstat(file.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    };
    int followed = 0;
    for (; isLink(path); ++followed)
    {
        if (followed == maximumLinksFollowed)
            return utils::unexpected(
                atomicWriteError("could not follow the links from", target.getFullPathName().toStdString(), ELOOP));
        std::error_code error;
        const auto link = fs::read_symlink(path, error);
        if (error)
            return utils::unexpected(atomicWriteError("could not read the link", path, error.value()));
        if (link.is_absolute())
        {
            path = link;
            continue;
        }
        const auto folder = resolveFolder(path.parent_path());
        if (! folder)
            return utils::unexpected(atomicWriteError("could not follow the link", path, folder.error()));
        path = *folder / link;
    }

    const auto name = path.filename();
    if (name.empty() || name == "." || name == "..")
        return utils::unexpected(atomicWriteError("could not write", path, EISDIR));
    auto folder = resolveFolder(path.parent_path());
    if (! folder && folder.error() == ENOENT)
    {
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        if (error)
            return utils::unexpected(atomicWriteError("could not make the folder", path.parent_path(), error.value()));
        folder = resolveFolder(path.parent_path());
    }
    if (! folder)
        return utils::unexpected(atomicWriteError("could not reach the folder of", path, folder.error()));
    return Destination { *folder, name, followed == 0 ? path : *folder / name };
}

} // namespace

utils::Result<void> replaceFileAtomically(const juce::File& target, const juce::String& text)
{
    // The file's owner alone: it may hold device serials and phone names.
    constexpr mode_t mode = 0600;
    const auto found = findDestination(target);
    if (! found)
        return utils::unexpected(found.error());
    const auto& destination = *found;

    // Hidden and without the target's extension, so that nobody lists it while it is written.
    // The user is told of the file they know, never of this one.
    const auto temporary = destination.folder
        / ("." + destination.name.string() + ".partial-"
            + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()).toStdString());
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (descriptor < 0)
        return utils::unexpected(atomicWriteError("could not write", destination.shown, errno));

    int failure = writeWhole(descriptor, text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (failure == 0 && ::fsync(descriptor) != 0)
        failure = errno;
    // A file system that writes back on close (a network share) tells its failure only here.
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
    {
        ::unlink(temporary.c_str());
        return utils::unexpected(atomicWriteError("could not write", destination.shown, failure));
    }
    if (::rename(temporary.c_str(), destination.path().c_str()) != 0)
    {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return utils::unexpected(atomicWriteError("could not replace", destination.shown, renameError));
    }
    return {};
}

} // namespace tamberly
