#pragma once

// Runs tools that the tests check against (zip, unzip, python3, coreutils) without a shell,
// and services that a test starts for itself (a private message bus and the daemons on it).

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport
{

struct ProcessResult
{
    int exitCode = -1; // -1 when the program could not be started or did not exit normally
    std::string output; // what the program wrote to its standard output
};

// Runs arguments[0] (searched in PATH) with the arguments, feeding `input` to its standard
// input, in `workingDirectory` when one is given.
ProcessResult runProcess(const std::vector<std::string>& arguments, std::string_view input = {},
    const std::filesystem::path& workingDirectory = {});

// A program that runs beside the test until it is stopped. Stopping sends SIGTERM to that one
// process and reaps it; the destructor stops it too, so a failed test leaves nothing running.
class BackgroundProcess
{
public:
    enum class Input
    {
        closedAfterwards,
        // Open for writeLine until the process is stopped.
        keptOpen,
    };

    // Starts arguments[0] (searched in PATH) with the test's environment, in which each
    // "NAME=value" of `environment` replaces or adds that variable. `input` (a few bytes: it is
    // written before the program reads it) goes to its standard input, which is then closed
    // unless it is kept open. Throws when the program cannot be started.
    explicit BackgroundProcess(const std::vector<std::string>& arguments, std::string_view input = {},
        const std::vector<std::string>& environment = {}, Input inputMode = Input::closedAfterwards);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    // The next line that the program writes to its standard output, without the line break;
    // nothing when it closes its output or the time-out passes first.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // The line and a line break, to standard input kept open; false when it cannot be written.
    bool writeLine(std::string_view line);
    // The exit code once the program has ended by itself (-1 when it did not exit normally);
    // nothing when the time-out passes first, and the program then goes on.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

    void stop();

private:
    int pid = -1;
    int input = -1;
    int output = -1;
    std::string unread;
};

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TemporaryDirectory
{
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const noexcept { return folder; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return folder / name; }

private:
    std::filesystem::path folder;
};

} // namespace testsupport
