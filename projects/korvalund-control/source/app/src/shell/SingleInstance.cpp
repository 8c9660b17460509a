/*
 * Lets a second launch hand its command line to the instance already running. InstanceLock marks
 * the running process with a file lock and leaves its process id in the file.
 * forwardToRunningInstance connects to a Unix socket and sends the command line; SingleInstance
 * listens on that socket from its own thread and posts what it receives to the message thread. Its
 * constructor removes any socket file it finds, so forwarding has to be tried before one is
 * created.
 */
#include "app/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

namespace tamberly
{

namespace
{

std::optional<sockaddr_un> makeAddress(const juce::File& socketFile)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto path = socketFile.getFullPathName().toStdString();
    // The terminating zero must fit as well. On Linux sun_path has 108 bytes, so a path of 107
    // bytes is accepted and one of 108 is refused instead of being cut short.
    if (path.size() >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Every message starts with it, so that an empty command line still arrives and stray bytes do not.
constexpr std::string_view messageStart { "launch\n" };

// send may accept only part of the data, so the loop advances until nothing is left. MSG_NOSIGNAL
// turns a closed peer into an error return instead of a SIGPIPE that would end the process.
bool writeAll(int socket, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const auto written = ::send(socket, data, size, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Asks the kernel for the peer's user id, so nothing the peer sends can influence the answer. Both
// ends make this check.
bool isSameUser(int connection)
{
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && credentials.uid == ::getuid();
}

} // namespace

InstanceLock::InstanceLock(const juce::File& file)
    : lockFile(file)
{
    descriptor = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return;
    // LOCK_NB makes a second process fail at once instead of waiting. The lock belongs to the open
    // descriptor, which therefore stays open for the lifetime of the object.
    held = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    if (! held)
        return;
    const auto pid = std::to_string(::getpid()) + "\n";
    // Emptying the file first keeps digits of an older, longer id from surviving: writing 512 over
    // 40961 would otherwise leave a mix of both.
    if (::ftruncate(descriptor, 0) == 0) [[maybe_unused]]
        const auto written = ::pwrite(descriptor, pid.data(), pid.size(), 0);
}

InstanceLock::~InstanceLock()
{
    if (descriptor < 0)
        return;
    // The id is erased while the lock is still held, because after the close another process may
    // already have written its own.
    if (held)
        static_cast<void>(::ftruncate(descriptor, 0));
    ::close(descriptor);
}

// Empty when this process holds the lock itself, and also when the file has no plain number in it,
// such as in the moment between the holder's lock and its write.
std::optional<int> InstanceLock::getHolderProcessId() const
{
    if (held)
        return std::nullopt;
    const auto text = lockFile.loadFileAsString().trim();
    if (text.isEmpty() || ! text.containsOnly("0123456789"))
        return std::nullopt;
    return text.getIntValue();
}

std::optional<juce::File> SingleInstance::getRuntimeFolder(const juce::String& applicationName)
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
    // A relative path in the variable is ignored, and the user id in the folder name keeps users
    // apart in a shared temporary folder.
    const auto base = runtime.isNotEmpty() && juce::File::isAbsolutePath(runtime)
        ? juce::File(runtime)
        : juce::File::getSpecialLocation(juce::File::tempDirectory);
    const auto folder = base.getChildFile(applicationName.replaceCharacter(' ', '-') + "-" + juce::String(::getuid()));
    const auto path = folder.getFullPathName().toStdString();
    ::mkdir(path.c_str(), 0700);
    // Another user may have made it first, or made it a link elsewhere: such a folder is not used.
    struct stat status
    {
    };
    // lstat looks at the link itself, not its destination. The mask rejects any access for group
    // or others: 0700 & 0077 is 0, but 0750 & 0077 leaves 0050.
    if (::lstat(path.c_str(), &status) != 0 || ! S_ISDIR(status.st_mode) || status.st_uid != ::getuid()
        || (status.st_mode & 0077) != 0)
        return std::nullopt;
    return folder;
}

// True means that the whole message was handed to a socket of the same user. It does not say that
// the other instance has acted on it.
bool SingleInstance::forwardToRunningInstance(const juce::File& socketFile, const juce::String& commandLine)
{
    const auto address = makeAddress(socketFile);
    if (! address)
        return false;
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return false;
    bool sent = false;
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0)
    {
        const auto text = std::string(messageStart) + commandLine.toStdString();
        // The limit covers the 7 bytes of messageStart too, matching what run() reads. A longer
        // command line is cut off.
        sent = isSameUser(connection)
            && writeAll(connection, text.data(), std::min(text.size(), maximumCommandLineBytes));
    }
    ::close(connection);
    return sent;
}

SingleInstance::SingleInstance(const juce::File& file, std::function<void(const juce::String&)> callback)
    : socketFile(file)
    , onCommandLine(std::move(callback))
{
    const auto address = makeAddress(socketFile);
    if (! address || ::pipe2(wakePipe, O_CLOEXEC) != 0)
        return;
    listeningSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listeningSocket < 0)
        return;
    // Nobody answered on it: what is left is a stale socket of an instance that ended.
    ::unlink(socketFile.getFullPathName().toRawUTF8());
    if (::bind(listeningSocket, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0
        || ::listen(listeningSocket, 4) != 0)
    {
        ::close(listeningSocket);
        listeningSocket = -1;
        return;
    }
    ::chmod(socketFile.getFullPathName().toRawUTF8(), 0600);
    listener = std::thread([this] { run(); });
}

SingleInstance::~SingleInstance()
{
    // The order matters: clear the flag, wake the thread through the pipe, join it, and only then
    // close the descriptors it polls.
    alive->store(false);
    if (wakePipe[1] >= 0) [[maybe_unused]]
        const auto ignored = ::write(wakePipe[1], "x", 1);
    if (listener.joinable())
        listener.join();
    if (listeningSocket >= 0)
    {
        ::close(listeningSocket);
        ::unlink(socketFile.getFullPathName().toRawUTF8());
    }
    for (const auto end : wakePipe)
        if (end >= 0)
            ::close(end);
}

void SingleInstance::run()
{
    while (alive->load())
    {
        pollfd waits[2] { { listeningSocket, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };
        // Waits without a timeout; the pipe is what ends the wait when the object is destroyed.
        if (::poll(waits, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if ((waits[1].revents & POLLIN) != 0)
            return;
        if ((waits[0].revents & POLLIN) == 0)
            continue;

        const int connection = ::accept4(listeningSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::string text;
        if (isSameUser(connection))
        {
            // A peer that stops sending without closing must not hold the listener.
            timeval timeout { 2, 0 };
            ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
            char buffer[4096];
            ssize_t received = 0;
            while (
                text.size() < maximumCommandLineBytes && (received = ::recv(connection, buffer, sizeof(buffer), 0)) > 0)
                text.append(buffer, static_cast<std::size_t>(received));
            // The last block can overshoot the limit by almost a full buffer, so the surplus is
            // trimmed here.
            text.resize(std::min(text.size(), maximumCommandLineBytes));
        }
        ::close(connection);
        if (! text.starts_with(messageStart))
            continue;
        text.erase(0, messageStart.size());
        // The callback and the flag are captured by value, so a call still queued when this object
        // is gone finds the flag false and does nothing.
        juce::MessageManager::callAsync(
            [alive = alive, callback = onCommandLine,
                commandLine = juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))]
            {
                if (alive->load() && callback)
                    callback(commandLine);
            });
    }
}

} // namespace tamberly
