#pragma once

// The independent phone of the Node test peers (libraries/oca/tests/node/phone_relay.mjs) as a
// child process. Its lines are read while the test drives the message thread, which the server
// needs for pairing, and the test answers on its input.

#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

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
        : process(withScript(folder, std::move(arguments)), {}, {}, testsupport::BackgroundProcess::Input::keptOpen)
    {
    }

    // Drives the message thread until the phone has printed the line.
    bool waitFor(const std::string& line)
    {
        return testsupport::runMessageLoopUntil(
            [&]
            {
                while (const auto next = process.readLine(std::chrono::milliseconds(0)))
                    lines.push_back(*next);
                return std::find(lines.begin(), lines.end(), line) != lines.end();
            },
            std::chrono::seconds(30));
    }

    void send(const std::string& line) { process.writeLine(line); }

    // The exit code, with every line printed until then.
    int wait()
    {
        const auto code = process.waitForExit(std::chrono::seconds(30));
        while (const auto next = process.readLine(std::chrono::milliseconds(0)))
            lines.push_back(*next);
        return code.value_or(-1);
    }

    const std::vector<std::string>& getLines() const noexcept { return lines; }

private:
    static std::vector<std::string> withScript(const std::string& folder, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), { "node", folder + "/phone_relay.mjs" });
        return arguments;
    }

    testsupport::BackgroundProcess process;
    std::vector<std::string> lines;
};

} // namespace remoteServerTestSupport
