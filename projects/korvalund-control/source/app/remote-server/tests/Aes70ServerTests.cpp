#include "app/remote/Aes70Device.h"
#include "app/remote/Aes70Server.h"

#include "ManualClock.h"
#include "NetTestSupport.h"
#include "NodePhone.h"
#include "Ocp1TestSupport.h"
#include "SecureStreamTestSupport.h"
#include "ServerTestSupport.h"
#include "SimulatedDeviceShown.h"

#include "aes70/testing/ReconnectingPeers.h"
#include "crypto/Hex.h"
#include "crypto/KeyPair.h"
#include "device/models/VirtualDuon4thGen.h"
#include "korvalund/oca/AuthenticationAgent.h"
#include "korvalund/oca/Endpoints.h"
#include "model/CredentialStore.h"
#include "model/Model.h"
#include "model/WindowDialogs.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/PageActions.h"
#include "model/actions/RemoteDeviceActions.h"
#include "model/testsupport/RecordingModelListener.h"
#include "testsupport/MessageLoop.h"
#include "zeroconf/DnsSd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace aes70ServerTests
{

namespace
{

using namespace netTestSupport;
using korvalund::crypto::KeyPair;
using State = tamberly::PendingRemoteClient::State;

// A store whose reading fails, as a locked or broken keyring does.
struct UnreadableStore : tamberly::InMemoryCredentialStore
{
    utils::Result<std::optional<juce::String>> read(const juce::String&) override
    {
        return utils::unexpected(utils::Error(std::make_exception_ptr(std::runtime_error("locked"))));
    }
};

struct Recorder : korvalund::ActionDispatcher::Listener
{
    void handleAction(const korvalund::Action& action) override
    {
        names.push_back(typeid(action).name());
        if (const auto* close = action.to<tamberly::actions::CloseModalDialog>())
            closedDialogs.push_back(close->dialog);
        if (const auto* show = action.to<tamberly::actions::ShowModalDialog>())
            shownDialogs.push_back(show->modal);
    }
    template <class T>
    bool saw() const
    {
        return std::find(names.begin(), names.end(), typeid(T).name()) != names.end();
    }
    std::vector<std::string> names;
    std::vector<tamberly::Modal::Dialog> closedDialogs;
    std::vector<tamberly::Modal> shownDialogs;
};

std::string hexOf(const std::array<std::uint8_t, 32>& bytes)
{
    return korvalund::crypto::stringToHex(std::string(bytes.begin(), bytes.end()));
}

struct ServerFixture : testing::Test
{
    ServerFixture() { bus.addListener(recorder); }
    ~ServerFixture() override
    {
        server.reset();
        bus.removeListener(recorder);
    }

    // Its countdowns run on the fixture's clock.
    void start(tamberly::Aes70Server::Options options = {})
    {
        options.countdowns = clock.makeCountdown();
        server = std::make_unique<tamberly::Aes70Server>(model, bus, store, options);
    }

    // Every task queued so far has run on the network thread.
    bool settle() { return remoteServerTestSupport::settle(*server); }

    remoteServerTestSupport::RefusedAdvertising advertising;
    tamberly::Model model;
    korvalund::ActionDispatcher bus;
    Recorder recorder;
    tamberly::InMemoryCredentialStore store;
    remoteServerTestSupport::ManualClock clock;
    std::unique_ptr<tamberly::Aes70Server> server;
};

TEST_F(ServerFixture, TheKeyComesFromTheStoreAndANewOneUnpairsEveryPhone)
{
    const KeyPair kept, phone, tablet;
    const auto phoneKey = phone.getPublicKey().toHexString();
    const auto tabletKey = tablet.getPublicKey().toHexString();
    const auto shortKey = std::string(60, 'a');
    const auto notHexadecimal = std::string(64, 'g');
    struct Case
    {
        const char* name;
        std::optional<std::string> stored;
        bool sameKey;
    };
    const Case cases[] = {
        { "nothing stored", std::nullopt, false },
        { "63 digits", hexOf(kept.getSecretKey()).substr(0, 63), false },
        { "not hexadecimal", std::string(64, 'z'), false },
        { "a valid key", hexOf(kept.getSecretKey()), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        model.addRemoteClient(juce::String(phoneKey), "Pixel");
        model.addRemoteClient(juce::String(shortKey), "Broken");
        model.addRemoteClient(juce::String(tabletKey), "Tablet");
        model.addRemoteClient(juce::String(notHexadecimal), "Garbled");
        store = {};
        // Every change of the list rebuilds the rows that show it.
        tamberly::test::RecordingModelListener changes(model);
        if (c.stored)
        {
            ASSERT_TRUE(store.write(tamberly::credentials::remoteConnectionKeyName, juce::String(*c.stored)));
        }
        start();
        const auto secret = store.read(tamberly::credentials::remoteConnectionKeyName);
        ASSERT_TRUE(secret && secret->has_value());
        EXPECT_EQ(model.getRemoteConnectionKey(), **secret);
        if (c.sameKey)
        {
            EXPECT_EQ(server->getPublicKeyHex(), kept.getPublicKey().toHexString());
            EXPECT_EQ(model.getRemoteClientKeys(), (std::vector<std::string> { phoneKey, tabletKey }))
                << "only the unusable keys go";
        }
        else
        {
            EXPECT_NE(server->getPublicKeyHex(), kept.getPublicKey().toHexString());
            EXPECT_TRUE(model.getRemoteClients().empty());
        }
        EXPECT_EQ(changes.count("onRemoteClientsChanged"), 1u) << "the phones go in one change";
        server.reset();
    }
}

TEST_F(ServerFixture, AnUnreadableStoreFailsTheStartAndKeepsThePairedPhones)
{
    UnreadableStore unreadable;
    model.addRemoteClient(juce::String(KeyPair().getPublicKey().toHexString()), "Pixel");
    EXPECT_THROW(tamberly::Aes70Server(model, bus, unreadable), std::runtime_error);
    EXPECT_EQ(model.getRemoteClients().size(), 1u);

    // As the application starts it: no server, and the model and the bus hear why.
    EXPECT_EQ(tamberly::Aes70Server::create(model, bus, unreadable), nullptr);
    EXPECT_EQ(model.getRemoteClients().size(), 1u);
    const auto failure = model.getRemoteServerFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->cause, tamberly::RemoteServerFailure::Cause::keyUnavailable);
    EXPECT_TRUE(failure->reason.contains("locked")) << failure->reason;
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return recorder.saw<tamberly::actions::NotifyOcaServerInitialisationFailure>(); }));
}

TEST(PhoneName, IsPlainTextOfAtMost64Characters)
{
    const struct
    {
        std::string decrypted;
        juce::String shown;
    } rows[] = {
        { "Pixel 8", "Pixel 8" },
        { "Pixel\t\r\n<b>\x7f", "Pixel<b>" },
        { std::string(100, 'a'), juce::String::repeatedString("a", 64) },
        { "Zo\xc3\xab's phone", juce::String::fromUTF8("Zo\xc3\xab's phone") },
        { "\xff\xfe"
          "ab",
            "ab" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(tamberly::makePhoneName(row.decrypted), row.shown) << row.decrypted;
}

// The fixed ranges: other programs may hold a port, so the expectation follows what is free. In a
// network of the test's own (cmake/with-private-network.sh) none does, and they are the first ones.
TEST_F(ServerFixture, TheEndpointsTakeTheFirstFreePortsOfTheirRanges)
{
    start();
    const auto secure = server->getSecurePort(), insecure = server->getInsecurePort();
    EXPECT_GE(secure, 58322);
    EXPECT_GT(insecure, secure);
    if (const auto* own = std::getenv("KC_PRIVATE_NETWORK"); own != nullptr && std::string_view(own) == "1")
    {
        EXPECT_EQ(secure, korvalund::oca::securePortRange.first);
        EXPECT_EQ(insecure, korvalund::oca::insecurePortRange.first);
    }
    server.reset();
    start();
    EXPECT_EQ(server->getSecurePort(), secure) << "the same ports again once released";
    EXPECT_EQ(server->getInsecurePort(), insecure);
    {
        // Held by another: each endpoint moves on.
        auto holder = std::make_unique<tamberly::InMemoryCredentialStore>();
        tamberly::Model other;
        korvalund::ActionDispatcher otherBus;
        tamberly::Aes70Server second(other, otherBus, *holder);
        EXPECT_GT(second.getSecurePort(), insecure);
        EXPECT_GT(second.getInsecurePort(), second.getSecurePort());
    }
}

TEST_F(ServerFixture, ALoopThatFailsShutsTheServerDownAndSaysSo)
{
    tamberly::Aes70Server::Options options;
    options.runLoop = [](uv_loop_t&) { throw std::runtime_error("broken"); };
    server = std::make_unique<tamberly::Aes70Server>(model, bus, store, options);
    ASSERT_TRUE(
        testsupport::runMessageLoopUntil([&] { return recorder.saw<tamberly::actions::TerminateNetworkThread>(); }));
    EXPECT_TRUE(server->isShutDown());
    EXPECT_EQ(model.getRemoteServerFailure(),
        (tamberly::RemoteServerFailure { tamberly::RemoteServerFailure::Cause::failed, "the network thread failed: broken" }))
        << "the remote devices page says why";
    EXPECT_FALSE(server->addTask([] {})) << "no task runs after the failure";
    const auto port = server->getInsecurePort();
    ASSERT_TRUE(
        testsupport::runMessageLoopUntil([port] { return ! remoteServerTestSupport::acceptsConnections(port); }))
        << "the listeners close";
    server.reset();
}

// An OCP.1 string parameter.
bytes text(std::string_view value)
{
    return ocp1TestSupport::concat(
        { { static_cast<std::uint8_t>(value.size() >> 8), static_cast<std::uint8_t>(value.size()) },
            bytes(value.begin(), value.end()) });
}

bytes blob(const std::string& value)
{
    return text(value);
}

// The phone on the insecure endpoint, speaking to the pairing agent.
struct Phone
{
    // From `local` when given (127.0.0.2 and up stand for other machines).
    explicit Phone(std::uint16_t port, const char* local = nullptr)
        : peer(port, local)
    {
        peer.send(upgrade_request("/"));
        head = peer.read_head();
    }

    void call(std::uint32_t handle, aes70::OcaMethodID method, const bytes& parameters)
    {
        peer.send(commandFrame(handle, method, parameters));
    }

    // The WebSocket frame of one command to the pairing agent.
    static bytes commandFrame(std::uint32_t handle, aes70::OcaMethodID method, const bytes& parameters)
    {
        return frame(
            0x82, ocp1TestSupport::commands_rrq({ ocp1TestSupport::command(handle, 4096, method, parameters, 2) }));
    }

    // The answer to the command with this handle, as text. The message thread decides meanwhile.
    std::string answer(std::uint32_t handle)
    {
        for (;;)
        {
            testsupport::runMessageLoopUntil([this] { return peer.readable_now(); });
            const auto next = read_frame(peer);
            if (! next)
                return "closed";
            for (const auto& r : ocp1TestSupport::responses(next->payload))
                if (r.handle == handle && r.parameters.size() >= 2)
                    return std::string(r.parameters.begin() + 2, r.parameters.end());
        }
    }

    client peer;
    std::string head;
};

using ids = korvalund::oca::authentication::classes;

struct PairingFixture : ServerFixture
{
    PairingFixture() { start(); }

    // Asks for approval with the name boxed for the server.
    void ask(Phone& phone, const KeyPair& keys, const std::string& name, std::uint32_t handle)
    {
        send(phone, keys, name, handle);
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getPendingRemoteClient().has_value(); }));
    }

    // What the phone answers after reading the QR code.
    std::string qrAnswer(const KeyPair& keys)
    {
        const auto serverKey
            = korvalund::crypto::PublicKey::fromBytes(*korvalund::crypto::hexToString(server->getPublicKeyHex()));
        const auto qr = *korvalund::crypto::hexToString(model.getPendingRemoteClient()->token.toStdString());
        const auto challenge = keys.decryptFrom(*serverKey, qr.substr(24), qr.substr(0, 24));
        const auto boxed = keys.encryptFor(*serverKey, challenge.value_or(""));
        return boxed->second + boxed->first;
    }

    void decide(const KeyPair& keys, bool accept) { decide(keys.getPublicKey().toHexString(), accept); }
    void decide(const std::string& publicKey, bool accept)
    {
        using Response = tamberly::actions::SendPendingRemoteConnectionResponse::Response;
        bus.dispatch<tamberly::actions::SendPendingRemoteConnectionResponse>(
            publicKey, accept ? Response::accept : Response::decline);
    }

    // Asks without waiting for the user to be shown the request.
    void send(Phone& phone, const KeyPair& keys, const std::string& name, std::uint32_t handle)
    {
        phone.peer.send(approvalFrame(keys, name, handle));
    }

    // The WebSocket frame of a request for approval, with the name boxed for the server.
    bytes approvalFrame(const KeyPair& keys, const std::string& name, std::uint32_t handle)
    {
        const auto serverKey
            = korvalund::crypto::PublicKey::fromBytes(*korvalund::crypto::hexToString(server->getPublicKeyHex()));
        const auto boxed = keys.encryptFor(*serverKey, name);
        const auto publicKey = keys.getPublicKey();
        const auto& key = publicKey.get();
        const auto parameters
            = ocp1TestSupport::concat({ blob(std::string(key.begin(), key.end())), blob(boxed->second + boxed->first) });
        return Phone::commandFrame(handle, ids::request_approval, parameters);
    }

    // Runs the whole pairing of a phone.
    void pair(const KeyPair& keys, const std::string& name)
    {
        Phone phone(server->getInsecurePort());
        ask(phone, keys, name, 1);
        decide(keys, true);
        ASSERT_EQ(phone.answer(1), "approved");
        phone.call(2, ids::send_qr_data, blob(qrAnswer(keys)));
        ASSERT_EQ(phone.answer(2), "approved");
    }

    // The pairing closed its own two dialogs, whichever showed, and no other.
    bool dialogDismissed() const
    {
        return recorder.closedDialogs
            == std::vector { tamberly::Modal::Dialog::connectMobileApp, tamberly::Modal::Dialog::scanQrCode };
    }

    // Real time passes while the message loop runs.
    static void takeTime(std::chrono::milliseconds span)
    {
        const auto until = std::chrono::steady_clock::now() + span;
        testsupport::runMessageLoopUntil([&] { return std::chrono::steady_clock::now() >= until; }, 2 * span);
    }

    void restart(const tamberly::Aes70Server::Options& options)
    {
        server.reset();
        start(options);
    }

    int connections(const KeyPair& keys)
    {
        const auto client = model.findRemoteClient(juce::String(keys.getPublicKey().toHexString()));
        return client ? client->numConnections : -1;
    }

    // The phone's receive key of the key exchange: the server's transmit key, which keys the stream.
    aes70::secretstream::key streamKey(const KeyPair& keys)
    {
        const auto serverKey = *korvalund::crypto::hexToString(server->getPublicKeyHex());
        aes70::secretstream::key receive {}, transmit {};
        EXPECT_EQ(crypto_kx_client_session_keys(receive.data(), transmit.data(), keys.getPublicKey().get().data(),
                      keys.getSecretKey().data(), reinterpret_cast<const unsigned char*>(serverKey.data())),
            0);
        return receive;
    }
};

TEST_F(PairingFixture, APhonePairsThenCountsItsSecureConnectionsUntilItIsRemoved)
{
    const KeyPair phone;
    pair(phone, "Pixel\n<b>\x01");
    EXPECT_TRUE(recorder.saw<tamberly::actions::NotifyRemoteDeviceOnboarded>());
    EXPECT_FALSE(model.getPendingRemoteClient());
    ASSERT_EQ(model.getRemoteClients().size(), 1u);
    EXPECT_EQ(model.getRemoteClients()[0].name, "Pixel<b>") << "plain text without control characters";

    const auto target = "/" + phone.getPublicKey().toHexString();
    stream_client first(server->getSecurePort(), streamKey(phone), target);
    ASSERT_TRUE(first.complete_challenge());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return connections(phone) == 1; }));
    auto second = std::make_unique<stream_client>(server->getSecurePort(), streamKey(phone), target);
    ASSERT_TRUE(second->complete_challenge());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return connections(phone) == 2; }));
    second.reset();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return connections(phone) == 1; }));

    bus.dispatch<tamberly::actions::removeRemoteDevice::Initiate>(phone.getPublicKey().toHexString());
    bus.dispatch<tamberly::actions::removeRemoteDevice::Confirm>();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getRemoteClients().empty(); }));
    EXPECT_TRUE(first.peer.read_until_closed());
    client refused(server->getSecurePort());
    refused.send(upgrade_request(target));
    EXPECT_EQ(refused.read_head().substr(0, 22), "HTTP/1.1 404 Not Found");
}

TEST_F(PairingFixture, RefusalsLeaveNoPendingPhone)
{
    const KeyPair phone, other;
    {
        // Rejected in the dialog; a second phone asking meanwhile waits its turn, and then its
        // name that opens nothing is refused.
        Phone asking(server->getInsecurePort());
        ask(asking, phone, "Pixel", 1);
        EXPECT_TRUE(recorder.saw<tamberly::actions::ShowModalDialog>());
        // Asked whenever the phone likes: no key on its way to a field answers it.
        ASSERT_FALSE(recorder.shownDialogs.empty());
        EXPECT_EQ(recorder.shownDialogs.back().arrival, tamberly::Modal::Arrival::byItself);
        Phone second(server->getInsecurePort());
        second.call(7, ids::request_approval,
            ocp1TestSupport::concat({ blob(std::string(32, '\x09')), blob(std::string(40, '\x01')) }));
        decide(phone, false);
        EXPECT_EQ(asking.answer(1), "rejected");
        EXPECT_EQ(second.answer(7), "rejected");
        EXPECT_FALSE(model.getPendingRemoteClient());
    }
    {
        // A box that opens nothing: 24 bytes of nonce alone.
        Phone asking(server->getInsecurePort());
        const auto publicKey = phone.getPublicKey();
        const auto& key = publicKey.get();
        asking.call(3, ids::request_approval,
            ocp1TestSupport::concat({ blob(std::string(key.begin(), key.end())), blob(std::string(24, '\x05')) }));
        EXPECT_EQ(asking.answer(3), "rejected");
        EXPECT_FALSE(model.getPendingRemoteClient());
    }
    {
        // A dialog the program closes answers nothing: the phone waits for the user, whose
        // dialog is asked for again, at each step.
        Phone asking(server->getInsecurePort());
        ask(asking, phone, "Pixel", 1);
        for (const auto step : { tamberly::Modal::Dialog::connectMobileApp, tamberly::Modal::Dialog::scanQrCode })
        {
            SCOPED_TRACE(tamberly::Modal::toString(step));
            tamberly::Modal shown;
            shown.dialog = step;
            shown.dismissal = tamberly::Modal::Dismissal::nonDismissible;
            tamberly::windowDialogs::setShown(model, shown);
            recorder.shownDialogs.clear();
            tamberly::windowDialogs::clearShown(model, step);
            ASSERT_TRUE(settle());
            EXPECT_FALSE(asking.peer.readable_now()) << "the phone hears " << asking.answer(1);
            EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! recorder.shownDialogs.empty(); }));
            ASSERT_EQ(recorder.shownDialogs.size(), 1u);
            EXPECT_EQ(recorder.shownDialogs.front().dialog, step);
            ASSERT_TRUE(model.getPendingRemoteClient());
            if (step == tamberly::Modal::Dialog::connectMobileApp)
            {
                decide(phone, true);
                EXPECT_EQ(asking.answer(1), "approved");
            }
        }
        EXPECT_EQ(model.getPendingRemoteClient()->state, State::awaitingConnection);
        asking.call(2, ids::send_qr_data, blob(std::string(40, '\x02')));
        EXPECT_EQ(asking.answer(2), "rejected");
        EXPECT_FALSE(model.getPendingRemoteClient());
    }
    {
        // A wrong answer of 10 bytes.
        Phone asking(server->getInsecurePort());
        ask(asking, other, "Other", 1);
        decide(other, true);
        EXPECT_EQ(asking.answer(1), "approved");
        asking.call(2, ids::send_qr_data, blob(std::string(10, '\x02')));
        EXPECT_EQ(asking.answer(2), "rejected");
        EXPECT_FALSE(model.getPendingRemoteClient());
        EXPECT_TRUE(model.getRemoteClients().empty());
    }
}

TEST_F(PairingFixture, TheOnboardingStateReadsBackAtEachStep)
{
    const KeyPair phone;
    Phone asking(server->getInsecurePort());
    std::uint32_t handle = 10;
    const auto state = [&]
    {
        EXPECT_TRUE(settle());
        asking.call(++handle, ids::get_onboarding_state, {});
        return asking.answer(handle);
    };
    EXPECT_EQ(state(), "ready");
    ask(asking, phone, "Pixel", 1);
    EXPECT_EQ(state(), "pending");
    decide(phone, true);
    EXPECT_EQ(asking.answer(1), "approved");
    EXPECT_EQ(state(), "scanning");
    asking.call(2, ids::send_qr_data, blob(std::string(40, '\x02')));
    EXPECT_EQ(asking.answer(2), "rejected");
    EXPECT_EQ(state(), "ready");
}

// A wrong answer to the QR code from another connection is a stranger's: it is refused, and the
// pairing of the phone that asked goes on to that phone's own answer.
TEST_F(PairingFixture, AnAnswerFromAnotherConnectionLeavesThePairingToThePhoneThatAsked)
{
    const KeyPair phone;
    Phone asking(server->getInsecurePort());
    ask(asking, phone, "Pixel", 1);
    decide(phone, true);
    ASSERT_EQ(asking.answer(1), "approved");

    Phone stranger(server->getInsecurePort());
    stranger.call(5, ids::send_qr_data, blob(std::string(40, '\x02')));
    EXPECT_EQ(stranger.answer(5), "rejected");
    ASSERT_TRUE(model.getPendingRemoteClient());
    EXPECT_EQ(model.getPendingRemoteClient()->state, State::awaitingConnection);
    testsupport::drainMessageLoop();
    EXPECT_FALSE(recorder.saw<tamberly::actions::CloseModalDialog>()) << "the QR code stays on screen";

    asking.call(2, ids::send_qr_data, blob(qrAnswer(phone)));
    EXPECT_EQ(asking.answer(2), "approved");
    EXPECT_TRUE(model.findRemoteClient(juce::String(phone.getPublicKey().toHexString())));
}

// A request ends with the connection that made it, at either step: its dialog closes, and the
// phone that asked meanwhile, which waited its turn, is asked about next.
TEST_F(PairingFixture, ARequestEndsWithItsConnectionAndTheNextPhoneIsAsked)
{
    const KeyPair stranger, phone;
    std::uint32_t handle = 1;
    for (const bool accepted : { false, true })
    {
        SCOPED_TRACE(accepted ? "while the QR code is shown" : "while the user decides");
        recorder.names.clear();
        recorder.closedDialogs.clear();
        auto leaving = std::make_optional<Phone>(server->getInsecurePort());
        ask(*leaving, stranger, "Stranger", ++handle);
        if (accepted)
        {
            decide(stranger, true);
            ASSERT_EQ(leaving->answer(handle), "approved");
        }
        Phone other(server->getInsecurePort());
        send(other, phone, "Pixel", ++handle);
        ASSERT_TRUE(settle());
        EXPECT_EQ(model.getPendingRemoteClient()->publicKey, stranger.getPublicKey().toHexString())
            << "one pairing at a time";

        leaving.reset();
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return dialogDismissed(); }));
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&]
            {
                const auto pending = model.getPendingRemoteClient();
                return pending && pending->publicKey == phone.getPublicKey().toHexString();
            }));
        decide(phone, false);
        EXPECT_EQ(other.answer(handle), "rejected");
        EXPECT_FALSE(model.getPendingRemoteClient());
    }
}

// A request that nobody finishes cannot keep other phones out: each step waits a limited time,
// then the phone that asked is refused as if the user had, and the dialog closes.
TEST_F(PairingFixture, AStepThatWaitsTooLongEndsThePairing)
{
    using namespace std::chrono_literals;
    const auto limit = std::chrono::duration<double>(tamberly::Aes70Server::pairingStepTimeLimit);
    const KeyPair phone;
    Phone asking(server->getInsecurePort());
    ask(asking, phone, "Pixel", 1);
    clock.advanceTo(limit - 1s);
    EXPECT_TRUE(model.getPendingRemoteClient());
    clock.advanceTo(limit);
    EXPECT_EQ(asking.answer(1), "rejected");
    EXPECT_FALSE(model.getPendingRemoteClient());
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return dialogDismissed(); }));

    // Accepting starts the wait for the phone's answer afresh.
    recorder.names.clear();
    ask(asking, phone, "Pixel", 2);
    const auto acceptedAt = limit + limit - 1s;
    clock.advanceTo(acceptedAt);
    decide(phone, true);
    ASSERT_EQ(asking.answer(2), "approved");
    clock.advanceTo(acceptedAt + limit - 1s);
    EXPECT_TRUE(model.getPendingRemoteClient());
    clock.advanceTo(acceptedAt + limit);
    EXPECT_FALSE(model.getPendingRemoteClient());
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return dialogDismissed(); }));
    asking.call(3, ids::send_qr_data, blob(std::string(40, '\x03')));
    EXPECT_EQ(asking.answer(3), "rejected") << "too late";
}

// One peer that asks again and again, from eight connections of one address, cannot keep a real
// phone from being asked: few of its requests wait at a time, the rest are refused at once, and
// the phone's request, which waits behind those few, reaches the dialog.
TEST_F(PairingFixture, AFloodingPeerDoesNotKeepARealPhoneFromBeingAsked)
{
    constexpr std::uint32_t floodConnections = 8;
    constexpr auto waitingPerAddress = korvalund::oca::AuthenticationAgent_impl::requests_per_address;
    std::vector<std::unique_ptr<Phone>> flood;
    std::vector<KeyPair> floodKeys(floodConnections);
    for (std::uint32_t i = 0; i < floodConnections; ++i)
    {
        flood.push_back(std::make_unique<Phone>(server->getInsecurePort(), "127.0.8.2"));
        send(*flood.back(), floodKeys[i], "Flood", 100 + i);
    }
    // Those beyond the few that wait are refused at once, however often they ask.
    std::size_t refused = 0;
    for (int round = 0; round < 5; ++round)
        for (std::uint32_t i = waitingPerAddress; i < floodConnections; ++i)
        {
            refused += flood[i]->answer(100 + i) == "rejected" ? 1 : 0;
            send(*flood[i], floodKeys[i], "Flood", 100 + i);
        }
    EXPECT_EQ(refused, 5 * (floodConnections - waitingPerAddress));

    const KeyPair phone;
    const auto phoneKey = phone.getPublicKey().toHexString();
    Phone real(server->getInsecurePort(), "127.0.0.1");
    send(real, phone, "Pixel", 1);
    ASSERT_TRUE(settle());
    // The user turns down each stranger's request shown before the phone's.
    const auto shown = [&] { return model.getPendingRemoteClient(); };
    std::size_t declined = 0;
    while (declined <= waitingPerAddress && testsupport::runMessageLoopUntil([&] { return shown().has_value(); })
        && shown()->publicKey != phoneKey)
    {
        decide(shown()->publicKey, false);
        ASSERT_TRUE(settle());
        ++declined;
    }
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->publicKey, phoneKey) << "the real phone was never asked about";
    EXPECT_LE(declined, waitingPerAddress);
    decide(phone, true);
    EXPECT_EQ(real.answer(1), "approved");
}

// One silent connection from each of 70 addresses against the endpoint's 64 places: with one
// connection per address, the oldest would be the phone the user is asked about, and then the
// phone that waits its turn behind it. Their places are the last to go, so the user's decision
// still reaches the one, and the other is asked about next.
TEST_F(PairingFixture, ACrowdOfOneConnectionPerAddressPushesOutNeitherTheAskedNorTheWaitingPhone)
{
    const KeyPair phone, waitingKeys;
    Phone asking(server->getInsecurePort(), "127.0.0.1");
    ask(asking, phone, "Pixel", 1);
    Phone waiting(server->getInsecurePort(), "127.0.0.2");
    send(waiting, waitingKeys, "Other", 1);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return server->getWaitingRequestCount() == 1; }));
    ASSERT_TRUE(settle());
    std::vector<std::unique_ptr<client>> crowd;
    for (int i = 0; i < 70; ++i)
        crowd.push_back(
            std::make_unique<client>(server->getInsecurePort(), ("127.0.9." + std::to_string(2 + i)).c_str()));
    // Newcomers beyond the 64 places take others' places: six of the crowd at least are closed.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&]
        { return std::count_if(crowd.begin(), crowd.end(), [](auto& each) { return each->closed_within(0); }) >= 6; }));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(dialogDismissed());
    EXPECT_EQ(server->getWaitingRequestCount(), 1u);
    decide(phone, true);
    EXPECT_EQ(asking.answer(1), "approved");

    asking.call(2, ids::send_qr_data, blob(std::string(40, '\x02')));
    EXPECT_EQ(asking.answer(2), "rejected");
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            const auto pending = model.getPendingRemoteClient();
            return pending && pending->publicKey == waitingKeys.getPublicKey().toHexString();
        }));
    decide(waitingKeys, true);
    EXPECT_EQ(waiting.answer(1), "approved");
}

// A phone that waited its turn for longer than the endpoint's longest wait is given the whole wait
// again once the user is shown it: its connection stays open for the user's decision. The
// endpoint's wait is made short here.
TEST_F(PairingFixture, AWaitingRequestHasTheWholeWaitOnceTheUserIsShownIt)
{
    constexpr auto longestWait = std::chrono::milliseconds(1000);
    tamberly::Aes70Server::Options options;
    options.pairingLongestWaitMs = longestWait.count();
    restart(options);

    const KeyPair first, second;
    Phone shown(server->getInsecurePort()), waiting(server->getInsecurePort());
    ask(shown, first, "Pixel", 1);
    send(waiting, second, "Other", 1);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return server->getWaitingRequestCount() == 1; }));
    takeTime(longestWait * 7 / 10);
    decide(first, false);
    EXPECT_EQ(shown.answer(1), "rejected");
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            const auto pending = model.getPendingRemoteClient();
            return pending && pending->publicKey == second.getPublicKey().toHexString();
        }));
    ASSERT_TRUE(settle());
    takeTime(longestWait * 6 / 10);
    EXPECT_TRUE(model.getPendingRemoteClient()) << "the dialog closed with the connection";
    decide(second, true);
    EXPECT_EQ(waiting.answer(1), "approved");
}

// A request that cannot be shown within a step's time is refused with the pairing in progress
// named in the state, and the pairing in progress goes on.
TEST_F(PairingFixture, ARequestThatCannotBeShownInTimeIsRefused)
{
    using namespace std::chrono_literals;
    const auto limit = std::chrono::duration<double>(tamberly::Aes70Server::pairingStepTimeLimit);
    const KeyPair first, second;
    Phone shown(server->getInsecurePort()), waiting(server->getInsecurePort());
    ask(shown, first, "Pixel", 1);
    send(waiting, second, "Other", 1);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return server->getWaitingRequestCount() == 1; }));
    clock.advanceTo(limit / 2);
    decide(first, true);
    ASSERT_EQ(shown.answer(1), "approved");
    clock.advanceTo(limit - 1s);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(waiting.peer.readable_now());
    clock.advanceTo(limit);
    EXPECT_EQ(waiting.answer(1), "rejected");
    EXPECT_EQ(server->getWaitingRequestCount(), 0u);
    waiting.call(2, ids::get_onboarding_state, {});
    EXPECT_EQ(waiting.answer(2), "scanning");
    ASSERT_TRUE(model.getPendingRemoteClient());
    EXPECT_EQ(model.getPendingRemoteClient()->state, State::awaitingConnection);
}

// Few requests wait their turn, each from an address of its own: one more is refused at once, one
// whose connection closes leaves the list at once, and one whose address waited its turn after
// its refusals (the first of an address new to the endpoint does not) takes the place of the
// newest that did not, which is refused.
TEST_F(PairingFixture, TheRequestsWaitingTheirTurnAreBounded)
{
    constexpr auto limit = tamberly::Aes70Server::waitingRequestLimit;
    tamberly::Aes70Server::Options options;
    options.pairingPatience = std::chrono::milliseconds(0);
    restart(options);
    const KeyPair keys;
    Phone shown(server->getInsecurePort(), "127.0.7.1");
    ask(shown, keys, "Pixel", 1);
    std::vector<std::unique_ptr<Phone>> waiting;
    for (std::size_t i = 0; i < limit; ++i)
    {
        waiting.push_back(std::make_unique<Phone>(server->getInsecurePort(), ("127.0.7." + std::to_string(2 + i)).c_str()));
        send(*waiting.back(), keys, "Stranger", 1);
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return server->getWaitingRequestCount() == i + 1; }));
    }

    Phone beyond(server->getInsecurePort(), "127.0.7.100");
    for (std::uint32_t handle = 1; handle <= 2; ++handle)
    {
        send(beyond, keys, "Beyond", handle);
        EXPECT_EQ(beyond.answer(handle), "rejected");
    }
    EXPECT_EQ(server->getWaitingRequestCount(), limit);
    EXPECT_FALSE(recorder.saw<tamberly::actions::DismissModalDialog>());

    waiting.front().reset();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return server->getWaitingRequestCount() == limit - 1; }));
    Phone next(server->getInsecurePort(), "127.0.7.101");
    send(next, keys, "Next", 1);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return server->getWaitingRequestCount() == limit; }));

    // It has paid for being new, and waited its turn: the newest that did not goes.
    send(beyond, keys, "Beyond", 3);
    EXPECT_EQ(next.answer(1), "rejected");
    EXPECT_EQ(server->getWaitingRequestCount(), limit);
    for (std::size_t i = 1; i < limit; ++i)
    {
        ASSERT_TRUE(settle());
        EXPECT_FALSE(waiting[i]->peer.readable_now());
    }
    // It is the next the user is asked about.
    decide(keys, false);
    EXPECT_EQ(shown.answer(1), "rejected");
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return server->getWaitingRequestCount() == limit - 1; }));
    ASSERT_TRUE(model.getPendingRemoteClient());
    EXPECT_EQ(model.getPendingRemoteClient()->name, "Beyond");
}

// Strangers, each from an address of its own, against a real phone: 62 that ask once and then
// stay silent, and a crowd (70, then 500) that asks again the moment it is answered and connects
// again the moment it is closed, so that every place that frees is taken at once and no place of
// theirs lives more than a few milliseconds; beside 70 of those, one silent connection from each
// of many addresses (1,100, then 1,500), opened again the moment it is closed, so that the
// endpoint turns an address away thousands of times a second. The phone, as an app would, asks
// again and connects again a second and a half after each refusal or close, and waits for the
// upgrade's answer before it asks; the user turns down each stranger shown, one every 3 s (a
// second here, which only makes the phone slower beside the user). The phone waited its turn each
// time: it keeps its place among the crowd's, its request goes before theirs, and it is asked
// about within a minute of the user's answers. The list stays within its bound throughout.
TEST_F(PairingFixture, StrangersOfManyAddressesDoNotKeepARealPhoneFromBeingAsked)
{
    using namespace std::chrono_literals;
    constexpr auto userPace = 3s;
    constexpr auto phonePause = 1500ms;
    constexpr auto answeredWithin = 60s;
    std::chrono::duration<double> userTime {};
    struct Row
    {
        std::size_t crowdSize;
        std::size_t silentAddresses;
    };
    for (const auto [crowdSize, silentAddresses] :
        { Row { 70, 0 }, Row { 500, 0 }, Row { 70, 1'100 }, Row { 70, 1'500 } })
    {
        SCOPED_TRACE(std::to_string(crowdSize) + " asking again, " + std::to_string(silentAddresses)
            + " addresses with a silent connection");
        restart({});
        const auto port = server->getInsecurePort();
        const KeyPair strangerKeys;
        std::vector<std::unique_ptr<Phone>> silent;
        for (int i = 0; i < 62; ++i)
        {
            silent.push_back(std::make_unique<Phone>(port, ("127.0.10." + std::to_string(2 + i)).c_str()));
            send(*silent.back(), strangerKeys, "Silent", 1);
        }
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return server->getWaitingRequestCount() == tamberly::Aes70Server::waitingRequestLimit; }));
        std::vector<std::string> addresses;
        for (std::size_t i = 0; i < crowdSize; ++i)
            addresses.push_back("127.0." + std::to_string(11 + i / 250) + "." + std::to_string(2 + i % 250));
        const auto askAgain = approvalFrame(strangerKeys, "Again", 1);
        aes70::testing::reconnecting_peers crowd(port, addresses, 1,
            aes70::testing::reconnecting_peers::upgrade_to("/") + std::string(askAgain.begin(), askAgain.end()),
            std::string(askAgain.begin(), askAgain.end()));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return crowd.get_asked_again() >= crowdSize; }));
        std::vector<std::string> silentCrowd;
        for (std::size_t i = 0; i < silentAddresses; ++i)
            silentCrowd.push_back("127.1." + std::to_string(i / 250) + "." + std::to_string(2 + i % 250));
        aes70::testing::reconnecting_peers reopening(port, silentCrowd, 1, {});
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return reopening.get_reconnections() >= silentAddresses; }));

        const KeyPair phoneKeys;
        const auto phoneKey = phoneKeys.getPublicKey().toHexString();
        std::optional<Phone> phone;
        std::uint32_t handle = 0;
        std::string answer;
        bool asking = false;
        auto askAt = std::chrono::steady_clock::now();
        // Hears its answer or its connection's close; asks once its pause is over, connecting
        // first where it has no connection.
        const auto stepPhone = [&]
        {
            if (phone && phone->peer.readable_now())
            {
                const auto next = read_frame(phone->peer);
                std::optional<std::string> heard;
                if (! next)
                    heard = "closed";
                else
                    for (const auto& r : ocp1TestSupport::responses(next->payload))
                        if (r.handle == handle && r.parameters.size() >= 2)
                            heard = std::string(r.parameters.begin() + 2, r.parameters.end());
                if (! next)
                    phone.reset();
                if (heard && (asking || ! next))
                {
                    answer = *heard;
                    asking = false;
                    askAt = std::chrono::steady_clock::now() + phonePause;
                }
            }
            if (asking || std::chrono::steady_clock::now() < askAt)
                return;
            if (! phone)
            {
                phone.emplace(port, "127.0.0.1");
                if (phone->head.compare(0, 12, "HTTP/1.1 101") != 0)
                {
                    phone.reset();
                    askAt = std::chrono::steady_clock::now() + phonePause;
                    return;
                }
            }
            send(*phone, phoneKeys, "Pixel", ++handle);
            asking = true;
        };

        // The user turns down each stranger shown until the phone is asked about, or a minute of
        // answers has passed.
        const auto firstAnswer = userTime;
        std::size_t mostWaiting = 0;
        auto decidedAt = std::chrono::steady_clock::now();
        const auto hung = decidedAt + 5min;
        bool asked = false;
        while (! asked && std::chrono::steady_clock::now() < hung)
        {
            testsupport::runMessageLoopUntil([&] { return phone && phone->peer.readable_now(); }, 10ms);
            stepPhone();
            mostWaiting = std::max(mostWaiting, server->getWaitingRequestCount());
            const auto pending = model.getPendingRemoteClient();
            if (! pending || pending->state != State::awaitingApproval)
                continue;
            asked = pending->publicKey == phoneKey;
            if (asked || std::chrono::steady_clock::now() - decidedAt < 1s)
                continue;
            if (userTime - firstAnswer >= answeredWithin)
                break;
            decide(pending->publicKey, false);
            userTime += userPace;
            clock.advanceTo(userTime);
            decidedAt = std::chrono::steady_clock::now();
        }
        ASSERT_TRUE(asked) << "the real phone was not asked about within a minute of the user's answers";
        EXPECT_LE(mostWaiting, tamberly::Aes70Server::waitingRequestLimit);
        decide(phoneKey, true);
        while (asking)
        {
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return phone && phone->peer.readable_now(); }));
            stepPhone();
        }
        EXPECT_EQ(answer, "approved");
    }
}

// The server goes while the user is asked about one phone and another waits its turn: the dialog
// closes, and nobody is asked about the waiting phone.
TEST_F(PairingFixture, AServerThatGoesWhileARequestWaitsAsksAboutNoOther)
{
    const KeyPair shownKeys, waitingKeys;
    Phone shown(server->getInsecurePort()), waiting(server->getInsecurePort());
    ask(shown, shownKeys, "Pixel", 1);
    send(waiting, waitingKeys, "Other", 1);
    ASSERT_TRUE(settle());
    recorder.names.clear();
    server.reset();
    testsupport::drainMessageLoop();
    EXPECT_TRUE(dialogDismissed());
    EXPECT_FALSE(recorder.saw<tamberly::actions::ShowModalDialog>());
    EXPECT_FALSE(model.getPendingRemoteClient());
}

// A phone that sends no keep-alive is silent while the user decides and while it reads the code:
// that silence is the server's wait, not the phone's, and closes nothing. The pairing endpoint's
// time-out is made short here, and the user takes three times as long at each step.
TEST_F(PairingFixture, APhoneWithoutKeepAlivesPairsThoughTheUserTakesLongerThanTheMessageTimeOut)
{
    constexpr auto timeout = std::chrono::milliseconds(300);
    tamberly::Aes70Server::Options options;
    options.pairingMessageTimeoutMs = timeout.count();
    restart(options);

    const KeyPair keys;
    Phone phone(server->getInsecurePort());
    ask(phone, keys, "Pixel", 1);
    takeTime(3 * timeout);
    decide(keys, true);
    ASSERT_EQ(phone.answer(1), "approved");
    takeTime(3 * timeout);
    phone.call(2, ids::send_qr_data, blob(qrAnswer(keys)));
    EXPECT_EQ(phone.answer(2), "approved");
    EXPECT_EQ(model.getRemoteClients().size(), 1u);

    // Once the server has answered, the phone's silence is its own again.
    EXPECT_TRUE(phone.peer.closed_within(static_cast<int>(10 * timeout.count())));
}

// A phone of its own, on Node: it pairs, runs the challenge and hands the stream to the stock
// `aes70` controller, which reads the shown interface's tree.
TEST_F(PairingFixture, ANodePhonePairsAndAStockControllerReadsTheShownTree)
{
    const auto peers = remoteServerTestSupport::NodePhone::findPeers();
    if (! peers)
        GTEST_SKIP() << "skipped: node or its packages are missing (npm ci in libraries/oca/tests/node)";
    remoteServerTestSupport::SimulatedDeviceShown shown(model, bus);
    auto options = getTamberlyDuon4thGenOptions(tamberly::VirtualDevice::InitialState::defaults);
    options.serialNumber = "SYVD0000000102";
    ASSERT_TRUE(shown.connect(options));
    server->createDevice();

    remoteServerTestSupport::NodePhone phone(*peers,
        { std::to_string(server->getInsecurePort()), std::to_string(server->getSecurePort()), server->getPublicKeyHex(),
            "version", "roles", "wait", "roles" });
    const auto key = phone.pair(model, bus);
    ASSERT_TRUE(key) << testing::PrintToString(phone.getLines());
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            const auto client = model.findRemoteClient(juce::String(*key));
            return client && client->numConnections == 1;
        }));
    EXPECT_EQ(model.findRemoteClient(juce::String(*key))->name, "Pixel");
    ASSERT_TRUE(phone.waitFor("waiting")) << testing::PrintToString(phone.getLines());

    // The shown interface goes: nothing runs for a tree that is not there.
    server->removeDevice();
    auto ranWithoutDevice = std::make_shared<std::atomic<bool>>(false);
    server->addModelTaskWithDevice([ranWithoutDevice](auto) { *ranWithoutDevice = true; });
    server->createUnsupportedDevice(tamberly::UnsupportedDevice(0x4E10));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(*ranWithoutDevice);
    phone.send("go");
    EXPECT_EQ(phone.wait(), 0);
    const auto lines = phone.getLines();
    EXPECT_EQ(lines,
        (std::vector<std::string> { "approval approved", "scan", "qr approved", "secure", "ocaVersion 2",
            "roles DeviceInfo,Inputs,Outputs,Mixes,Settings,AutoGain", "waiting", "roles UnsupportedDeviceInfo",
            "done" }));
}

// Work from the message thread while phones come and go, then destruction without a shutdown.
TEST_F(PairingFixture, TasksDuringConnectionChurnAndDestructionWithoutShutdown)
{
    int ran = 0;
    std::atomic<int> done { 0 };
    for (int round = 0; round < 20; ++round)
    {
        client peer(server->getInsecurePort());
        peer.send(upgrade_request("/"));
        server->addTask([&done] { ++done; });
        ++ran;
    }
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return done == ran; }));
    client open(server->getInsecurePort());
    open.send(upgrade_request("/"));
    open.read_head();
    server.reset();
    EXPECT_TRUE(open.read_until_closed()) << "open connections end with the server";
}

} // namespace

} // namespace aes70ServerTests
