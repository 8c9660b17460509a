#include "AtomicFileWrite.h"

#include "UserFileRead.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamberly
{

namespace
{

namespace fs = std::filesystem;

utils::Error atomicWriteError(const std::string& what, const fs::path& file, const std::string& why)
{
    return utils::error(what + " " + file.string() + ": " + why);
}

utils::Error atomicWriteError(const std::string& what, const fs::path& file, int error)
{
    return atomicWriteError(what, file, std::string(std::strerror(error)));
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

// What the name holds, without following a link: why it may not be replaced (nothing for a
// regular file or for nothing there), or the error of the look.
utils::expected<std::optional<std::string>, int> whyNotReplaceable(int folder, const std::string& name)
{
    struct stat present
    {
    };
    if (::fstatat(folder, name.c_str(), &present, AT_SYMLINK_NOFOLLOW) == 0)
        return whyNotARegularFile(present.st_mode);
    if (errno != ENOENT)
        return utils::unexpected(errno);
    return std::optional<std::string> {};
}

// The written file under the name, in one step, in place of nothing or of a regular file only.
// A look at the name before the rename would leave a window in which a device, a FIFO or a
// socket put in its place (a link's end moved to one) became a regular file: where the file
// system can swap two names at once, what the name held is looked at after the swap, under the
// temporary file's name that nobody else uses, and swapped back when it is no regular file.
utils::expected<void, std::string> moveIntoPlace(
    int folder, const std::string& temporary, const std::string& name, const struct stat& written)
{
    // Only the file written here is removed: were the name changed again meanwhile, what is
    // under the temporary name is somebody else's, and stays.
    const auto removeWritten = [&]
    {
        struct stat left
        {
        };
        if (::fstatat(folder, temporary.c_str(), &left, AT_SYMLINK_NOFOLLOW) == 0 && left.st_dev == written.st_dev
            && left.st_ino == written.st_ino)
            ::unlinkat(folder, temporary.c_str(), 0);
    };
    const auto systemError = [&](int error)
    {
        removeWritten();
        return utils::unexpected(std::string(std::strerror(error)));
    };
    // A round ends the move unless the name comes and goes between its two steps.
    constexpr int rounds = 16;
    bool canSwap = true;
    for (int round = 0; round < rounds; ++round)
    {
        if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
            return {};
        if (errno == EINVAL)
        {
            canSwap = false;
            break;
        }
        if (errno != EEXIST)
            return systemError(errno);
        if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0)
        {
            if (errno == ENOENT)
                continue;
            if (errno != EINVAL)
                return systemError(errno);
            canSwap = false;
            break;
        }
        struct stat replaced
        {
        };
        const auto why = ::fstatat(folder, temporary.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0
            ? whyNotARegularFile(replaced.st_mode)
            : std::optional<std::string>(std::strerror(errno));
        if (! why)
        {
            ::unlinkat(folder, temporary.c_str(), 0);
            return {};
        }
        if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE) == 0)
            removeWritten();
        return utils::unexpected(*why);
    }
    if (canSwap)
    {
        removeWritten();
        return utils::unexpected(std::string("its place kept changing while it was written"));
    }

    // A file system that cannot swap names (some network shares): the look comes before the
    // rename, as near to it as it can be.
    const auto present = whyNotReplaceable(folder, name);
    if (! present)
        return systemError(present.error());
    if (*present)
    {
        removeWritten();
        return utils::unexpected(**present);
    }
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
        return systemError(errno);
    return {};
}

} // namespace

utils::Result<void> replaceFileAtomically(const juce::File& target, const void* data, std::size_t size)
{
    // The file's owner alone: it may hold device serials and phone names.
    constexpr mode_t mode = 0600;
    const auto found = findDestination(target);
    if (! found)
        return utils::unexpected(found.error());
    const auto& destination = *found;
    const auto name = destination.name.string();

    // Every step from here works in this one folder, wherever its path comes to lead meanwhile.
    const FileDescriptor folder(::open(destination.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.value < 0)
        return utils::unexpected(atomicWriteError("could not reach the folder of", destination.shown, errno));
    // Told before anything is written: the rename looks again, where nothing can change under it.
    const auto present = whyNotReplaceable(folder.value, name);
    if (! present)
        return utils::unexpected(atomicWriteError("could not write", destination.shown, present.error()));
    if (*present)
        return utils::unexpected(atomicWriteError("could not replace", destination.shown, **present));

    // Hidden and without the target's extension, so that nobody lists it while it is written.
    // The user is told of the file they know, never of this one.
    const auto temporary = "." + name + ".partial-"
        + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()).toStdString();
    const int descriptor
        = ::openat(folder.value, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (descriptor < 0)
        return utils::unexpected(atomicWriteError("could not write", destination.shown, errno));

    int failure = writeWhole(descriptor, static_cast<const char*>(data), size);
    if (failure == 0 && ::fsync(descriptor) != 0)
        failure = errno;
    struct stat written
    {
    };
    if (failure == 0 && ::fstat(descriptor, &written) != 0)
        failure = errno;
    // A file system that writes back on close (a network share) tells its failure only here.
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
    {
        ::unlinkat(folder.value, temporary.c_str(), 0);
        return utils::unexpected(atomicWriteError("could not write", destination.shown, failure));
    }
    if (const auto moved = moveIntoPlace(folder.value, temporary, name, written); ! moved)
        return utils::unexpected(atomicWriteError("could not replace", destination.shown, moved.error()));
    return {};
}

utils::Result<void> replaceFileAtomically(const juce::File& target, const juce::String& text)
{
    return replaceFileAtomically(target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace tamberly
