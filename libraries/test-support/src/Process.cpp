#include "testsupport/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport
{

namespace
{
bool writeAll(int fd, std::string_view data)
{
    while (! data.empty())
    {
        const auto written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

struct Spawned
{
    pid_t pid;
    int input; // the write end of the child's standard input
    int output; // the read end of its standard output
};

// Starts arguments[0] (searched in PATH) with its standard input and output on pipes; nothing
// when it cannot be started.
std::optional<Spawned> spawnWithPipes(
    const std::vector<std::string>& arguments, char* const* environment, const std::filesystem::path& workingDirectory)
{
    if (arguments.empty())
        return std::nullopt;
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return std::nullopt;
    if (::pipe2(fromChild, O_CLOEXEC) != 0)
    {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return std::nullopt;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    if (! workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());

    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const auto spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (spawned != 0)
    {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return std::nullopt;
    }
    return Spawned { pid, toChild[1], fromChild[0] };
}

// Writes the input and closes the pipe on a thread of its own, so that a child that answers
// before it has read all of its input cannot dead-lock against the caller.
std::thread startInputWriter(int fd, std::string_view input)
{
    return std::thread(
        [fd, input]
        {
            // A child that exits without reading everything must not kill the test with SIGPIPE.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            writeAll(fd, input);
            ::close(fd);
        });
}

} // namespace

ProcessResult runProcess(
    const std::vector<std::string>& arguments, std::string_view input, const std::filesystem::path& workingDirectory)
{
    ProcessResult result;
    const auto child = spawnWithPipes(arguments, environ, workingDirectory);
    if (! child)
        return result;

    auto writer = startInputWriter(child->input, input);
    char buffer[65536];
    for (;;)
    {
        const auto count = ::read(child->output, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(child->output);
    writer.join();

    int status = 0;
    while (::waitpid(child->pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& arguments, std::string_view firstInput,
    const std::vector<std::string>& environment, Input inputMode)
{
    std::vector<std::string> variables;
    for (auto** variable = environ; *variable != nullptr; ++variable)
        variables.emplace_back(*variable);
    for (const auto& replacement : environment)
    {
        const auto name = replacement.substr(0, replacement.find('=') + 1);
        std::erase_if(variables, [&name](const std::string& v) { return v.starts_with(name); });
        variables.push_back(replacement);
    }
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    const auto child = spawnWithPipes(arguments, envp.data(), {});
    if (! child)
        throw std::runtime_error("cannot start " + (arguments.empty() ? std::string("nothing") : arguments[0]));
    pid = child->pid;
    output = child->output;
    if (inputMode == Input::keptOpen)
    {
        input = child->input;
        writeAll(input, firstInput);
        return;
    }
    // The input is a few bytes, which the pipe takes at once.
    startInputWriter(child->input, firstInput).join();
}

bool BackgroundProcess::writeLine(std::string_view line)
{
    if (input < 0)
        return false;
    // A program that has ended must not kill the test with SIGPIPE: the write fails instead.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const bool written = writeAll(input, std::string(line) + "\n");
    timespec none {};
    while (sigtimedwait(&pipeSignal, nullptr, &none) > 0)
    {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written;
}

std::optional<int> BackgroundProcess::waitForExit(std::chrono::milliseconds timeout)
{
    if (pid <= 0)
        return std::nullopt;
    // Polled, not waited on through a process descriptor: that descriptor would come from a raw
    // system call, which ThreadSanitizer does not see, and closing it would then be taken for a
    // race with the last holder of its number (libuv closes its sockets through raw calls too).
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;)
    {
        const auto ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            break;
        if (ended < 0 && errno != EINTR)
            return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

BackgroundProcess::~BackgroundProcess()
{
    stop();
}

std::optional<std::string> BackgroundProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        if (const auto end = unread.find('\n'); end != std::string::npos)
        {
            auto line = unread.substr(0, end);
            unread.erase(0, end + 1);
            return line;
        }
        if (output < 0)
            return std::nullopt;
        // Past the deadline what is there already is still read: a zero time-out reads without
        // waiting.
        const auto left = std::max(std::chrono::milliseconds(0),
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
        pollfd ready { output, POLLIN, 0 };
        const auto polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return std::nullopt;
        char buffer[4096];
        const auto count = ::read(output, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
        {
            ::close(output);
            output = -1;
            continue;
        }
        unread.append(buffer, static_cast<std::size_t>(count));
    }
}

void BackgroundProcess::stop()
{
    if (input >= 0)
    {
        ::close(input);
        input = -1;
    }
    if (pid > 0)
    {
        ::kill(pid, SIGTERM);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        pid = -1;
    }
    if (output >= 0)
    {
        ::close(output);
        output = -1;
    }
}

TemporaryDirectory::TemporaryDirectory()
{
    auto pattern = (std::filesystem::temp_directory_path() / "kc-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    folder = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace testsupport
