#pragma once

// Hands a second launch's command line to the instance already running. The framework's own
// single-instance rule is machine-wide and drops the command line on Linux, so the running
// instance holds a lock and listens on a local socket of its own, in a folder only its user can
// enter (0700), and accepts only peers of the same user. Owned by the application on the message thread; the listener runs
// on its own thread and posts each received command line to the message thread.

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace tamberly
{

// The user's claim to run the one instance: an advisory lock on a file in the per-user folder,
// which holds the owner's process id. The lock goes with the process however it ends, so a crash
// never leaves a copy locked out, and it is the user's own: other users of the machine are never
// kept from starting. Message thread only.
class InstanceLock
{
public:
    explicit InstanceLock(const juce::File& lockFile);
    ~InstanceLock();

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Whether this process holds the lock; false while another process does.
    bool isHeld() const noexcept { return held; }
    // The process id the holder wrote, when another process holds the lock.
    std::optional<int> getHolderProcessId() const;

    static juce::File getLockFile(const juce::File& folder) { return folder.getChildFile("instance.lock"); }

private:
    const juce::File lockFile;
    int descriptor = -1;
    bool held = false;
};

class SingleInstance
{
public:
    // A command line longer than this is cut off: no launch needs more.
    static constexpr std::size_t maximumCommandLineBytes = 64 * 1024;

    // The per-user folder ($XDG_RUNTIME_DIR, else the temporary folder with the user id), made
    // 0700 when missing; empty when it exists but is not a folder of this user closed to others.
    static std::optional<juce::File> getRuntimeFolder(const juce::String& applicationName);

    // Sends the command line to a running instance; false when none listens.
    static bool forwardToRunningInstance(const juce::File& socketFile, const juce::String& commandLine);

    // Listens on the socket file, replacing a stale one, and posts what arrives to the message
    // thread. A socket that cannot be made leaves the instance running without forwarding.
    SingleInstance(const juce::File& socketFile, std::function<void(const juce::String&)> onCommandLine);
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool isListening() const noexcept { return listeningSocket >= 0; }

    static juce::File getSocketFile(const juce::File& folder) { return folder.getChildFile("instance.socket"); }

private:
    void run();

    const juce::File socketFile;
    const std::function<void(const juce::String&)> onCommandLine;
    int listeningSocket = -1;
    int wakePipe[2] { -1, -1 };
    std::thread listener;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

} // namespace tamberly
