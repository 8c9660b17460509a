#pragma once

// The independent phone of the Node test peers (libraries/oca/tests/node/phone_relay.mjs) as a
// child process. Its lines are read while the test drives the message thread, which the server
// needs for pairing, and the test answers on its input.

#include "app/remote/Aes70Server.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "model/Model.h"
#include "model/actions/RemoteDeviceActions.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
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

    // Each "NAME=value" of the environment goes to the phone's (see the script: PHONE_ADDRESS,
    // PHONE_ASK_AGAIN).
    NodePhone(
        const std::string& folder, std::vector<std::string> arguments, const std::vector<std::string>& environment = {})
        : process(
            withScript(folder, std::move(arguments)), {}, environment, testsupport::BackgroundProcess::Input::keptOpen)
    {
    }

    // A phone of the server that pairs and then runs the checks; none without node or its
    // packages.
    static std::unique_ptr<NodePhone> start(const tamberly::Aes70Server& server, std::vector<std::string> checks)
    {
        const auto peers = findPeers();
        if (! peers)
            return nullptr;
        checks.insert(checks.begin(),
            { std::to_string(server.getInsecurePort()), std::to_string(server.getSecurePort()),
                server.getPublicKeyHex() });
        return std::make_unique<NodePhone>(*peers, std::move(checks));
    }

    // Drives the message thread until the phone has printed the line after the one found last.
    bool waitFor(const std::string& line)
    {
        return testsupport::runMessageLoopUntil(
            [&]
            {
                readAvailable();
                const auto found
                    = std::find(lines.begin() + static_cast<std::ptrdiff_t>(searchFrom), lines.end(), line);
                if (found == lines.end())
                    return false;
                searchFrom = static_cast<std::size_t>(found - lines.begin()) + 1;
                return true;
            },
            std::chrono::seconds(30));
    }

    // Drives the message thread until the condition holds for the lines printed so far.
    bool waitUntil(const std::function<bool(const std::vector<std::string>&)>& condition)
    {
        return testsupport::runMessageLoopUntil(
            [&]
            {
                readAvailable();
                return condition(lines);
            },
            std::chrono::seconds(30));
    }

    // The whole pairing as the user does it: the approval on the bus, the QR code's data typed in.
    // The phone's public key once it has passed the secure endpoint's challenge, else none.
    std::optional<std::string> pair(tamberly::Model& model, korvalund::ActionDispatcher& bus)
    {
        if (! testsupport::runMessageLoopUntil(
                [&] { return model.getPendingRemoteClient().has_value(); }, std::chrono::seconds(30)))
            return std::nullopt;
        const auto key = model.getPendingRemoteClient()->publicKey;
        bus.dispatch<tamberly::actions::SendPendingRemoteConnectionResponse>(
            key, tamberly::actions::SendPendingRemoteConnectionResponse::Response::accept);
        if (! waitFor("scan"))
            return std::nullopt;
        send(model.getPendingRemoteClient()->token.toStdString());
        if (! waitFor("secure"))
            return std::nullopt;
        return key;
    }

    // What the phone has heard of its request to pair so far: "approved", "rejected", or
    // "nothing yet".
    std::string getAnswerHeard()
    {
        readAvailable();
        for (const auto& line : lines)
            if (line.rfind("approval ", 0) == 0)
                return line.substr(std::string("approval ").size());
        return "nothing yet";
    }

    // Drives the message thread until the phone hears the answer to its request, for a second at
    // most, and tells what it heard.
    std::string waitForAnswer()
    {
        testsupport::runMessageLoopUntil(
            [&] { return getAnswerHeard() != "nothing yet"; }, std::chrono::seconds(1));
        return getAnswerHeard();
    }

    void send(const std::string& line) { process.writeLine(line); }

    // The exit code, with every line printed until then.
    int wait()
    {
        const auto code = process.waitForExit(std::chrono::seconds(30));
        readAvailable();
        return code.value_or(-1);
    }

    const std::vector<std::string>& getLines() const noexcept { return lines; }

private:
    static std::vector<std::string> withScript(const std::string& folder, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), { "node", folder + "/phone_relay.mjs" });
        return arguments;
    }

    void readAvailable()
    {
        while (const auto next = process.readLine(std::chrono::milliseconds(0)))
            lines.push_back(*next);
    }

    testsupport::BackgroundProcess process;
    std::vector<std::string> lines;
    std::size_t searchFrom = 0;
};

} // namespace remoteServerTestSupport
