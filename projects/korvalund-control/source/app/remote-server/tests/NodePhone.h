#pragma once

// The independent phone of the Node test peers (libraries/oca/tests/node/phone_relay.mjs) as a
// child process: its lines are collected on a thread of their own while the test drives the
// message thread, which the server needs for pairing, and the test answers on its input.

#include "testsupport/MessageLoop.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace remoteServerTestSupport
{

class NodePhone
{
public:
    // The peers' folder; none when node or the installed packages are missing.
    static std::optional<std::string> findPeers()
    {
        const auto* const source = std::getenv("KC_SOURCE_DIR");
        const auto folder = std::string(source != nullptr ? source : ".") + "/libraries/oca/tests/node";
        if (::access((folder + "/node_modules/aes70").c_str(), F_OK) != 0
            || std::system("node --version >/dev/null 2>&1") != 0)
            return std::nullopt;
        return folder;
    }

    NodePhone(const std::string& folder, std::vector<std::string> arguments)
    {
        int input[2] = { -1, -1 };
        int output[2] = { -1, -1 };
        if (::pipe(input) != 0 || ::pipe(output) != 0)
            return;
        arguments.insert(arguments.begin(), { "node", folder + "/phone_relay.mjs" });
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
        for (const auto fd : { input[0], input[1], output[0], output[1] })
            posix_spawn_file_actions_addclose(&actions, fd);
        if (posix_spawnp(&child, "node", &actions, nullptr, argv.data(), environ) != 0)
            child = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        toChild = input[1];
        reader = std::thread([this, from = output[0]] { read(from); });
    }

    ~NodePhone()
    {
        if (child > 0 && ! exitStatus)
        {
            ::kill(child, SIGTERM);
            wait();
        }
        if (toChild >= 0)
            ::close(toChild);
        if (reader.joinable())
            reader.join();
    }

    NodePhone(const NodePhone&) = delete;
    NodePhone& operator=(const NodePhone&) = delete;

    // Drives the message thread until the phone has printed the line.
    bool waitFor(const std::string& line)
    {
        return testsupport::runMessageLoopUntil(
            [&]
            {
                const std::lock_guard lock(mutex);
                return std::find(lines.begin(), lines.end(), line) != lines.end();
            },
            std::chrono::seconds(30));
    }

    void send(const std::string& line) const
    {
        const auto text = line + "\n";
        [[maybe_unused]] const auto written = ::write(toChild, text.data(), text.size());
    }

    // The exit status once the phone has ended, driving the message thread meanwhile.
    int wait()
    {
        if (! exitStatus && child > 0)
        {
            int status = -1;
            if (! testsupport::runMessageLoopUntil(
                    [&] { return ::waitpid(child, &status, WNOHANG) == child; }, std::chrono::seconds(30)))
            {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
            }
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return exitStatus.value_or(-1);
    }

    std::vector<std::string> getLines() const
    {
        const std::lock_guard lock(mutex);
        return lines;
    }

private:
    void read(int from)
    {
        std::string pending;
        char buffer[512];
        for (;;)
        {
            const auto got = ::read(from, buffer, sizeof(buffer));
            if (got <= 0)
                break;
            pending.append(buffer, static_cast<std::size_t>(got));
            for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n'))
            {
                const std::lock_guard lock(mutex);
                lines.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        ::close(from);
    }

    pid_t child = -1;
    int toChild = -1;
    std::optional<int> exitStatus;
    std::thread reader;
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

} // namespace remoteServerTestSupport
