/*
 * Drives a real loopback server as a phone would: an HTTP upgrade, the stream header, a 32-byte
 * challenge echoed in both directions, then OCP.1 in encrypted records. The fixture owns the keys,
 * the authorised list and the server, which runs on a loop thread while the test thread acts as
 * the blocking client. A test calls start() before it opens a client, because that sets both the
 * session key and the port number. The refusal tests expect the connection to close with no
 * further byte. The last test needs no server and checks how plaintext is cut into records.
 */
#include "NetTestSupport.h"
#include "Ocp1TestSupport.h"
#include "SecureStreamTestSupport.h"

#include "aes70/DeviceImpl.h"
#include "aes70/SecretStream.h"
#include "aes70/SecureUpgrade.h"
#include "aes70/testing/SecurePhone.h"
#include "crypto/Hex.h"
#include "crypto/KeyPair.h"
#include "crypto/OnboardingAttempt.h"
#include "libuv/TcpPort.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace secretStreamTests
{

namespace
{

using namespace netTestSupport;
using korvalund::crypto::KeyPair;

struct SecureFixture : testing::Test
{
    ~SecureFixture() override
    {
        // libuv handles belong to their loop's thread, so the port is released through the loop
        // and not by the member's destructor on the test thread.
        loop.finish([this] { port.reset(); });
    }

    void start(aes70::secretstream::limits limits = {})
    {
        session_key = *aes70::testing::session_key_of(server_keys, phone_keys.getPublicKey());
        // The policy reads the authorised list through a reference to the member and counts into
        // `opened`, so the fixture has to outlive the server. The count is atomic because the test
        // thread reads it while the server runs.
        auto policy = aes70::testing::make_secure_policy(
            device, server_keys, [this]() -> const std::vector<std::string>& { return authorised; }, limits,
            [this] { ++opened; });
        number = loop.run(
            [&]
            {
                // The server comes before the port, since the accept callback dereferences it.
                server = std::make_unique<static_http::server>(loop.get(), policy);
                port = std::make_unique<libuv::tcp::port>(
                    loop.get(), [this](auto socket, auto slot) { server->accept(std::move(socket), std::move(slot)); },
                    std::make_shared<libuv::tcp::connection_slots>(64));
                // Port 0 lets the system pick a free one; the number it chose is read back for the
                // clients.
                port->listen(0, "127.0.0.1");
                return port->get_bound_port();
            });
    }

    std::string phone_target() const { return "/" + phone_keys.getPublicKey().toHexString(); }

    KeyPair server_keys, phone_keys;
    std::vector<std::string> authorised { phone_keys.getPublicKey().toHexString() };
    aes70::secretstream::key session_key {};
    // Clients that completed the challenge.
    std::atomic<int> opened { 0 };
    aes70::dynamic_device::device_impl device;
    loop_thread loop;
    std::unique_ptr<static_http::server> server;
    std::unique_ptr<libuv::tcp::port> port;
    std::uint16_t number = 0;
};

// The caller must already have read everything it expects, because any byte left before the close
// counts as an answer and fails.
void expect_closed_without_answer(client& peer)
{
    const auto rest = peer.read_until_closed();
    ASSERT_TRUE(rest);
    EXPECT_TRUE(rest->empty());
}

TEST_F(SecureFixture, TheFirstFrameCarriesTheHeaderAndTheServersChallenge)
{
    start();
    stream_client phone(number, session_key, phone_target());
    EXPECT_EQ(phone.head.substr(0, 32), "HTTP/1.1 101 SwitchingProtocols\r");
    const auto challenge = phone.read_record();
    ASSERT_TRUE(challenge);
    EXPECT_EQ(challenge->size(), 32u);
    ASSERT_EQ(phone.frames.size(), 1u);
    EXPECT_EQ(phone.frames[0].first_byte, 0x82);
    // 0x4B is 75: the 24-byte header, a 2-byte length and a 49-byte record. The record is the
    // 32-byte challenge plus 17 bytes that secretstream adds for the tag and the authenticator.
    ASSERT_EQ(phone.frames[0].payload.size(), 0x4Bu);
    // The length is big-endian and stands right after the header: 0x00, 49.
    EXPECT_EQ(phone.frames[0].payload[24], 0x00);
    EXPECT_EQ(phone.frames[0].payload[25], 49);

    stream_client second(number, session_key, phone_target());
    EXPECT_NE(second.read_record(), challenge) << "each connection draws its own challenge";
}

TEST_F(SecureFixture, AfterTheChallengeRecordsCarryOcp1WhateverTheFrames)
{
    start();
    stream_client phone(number, session_key, phone_target());
    const auto server_challenge = phone.read_record();
    ASSERT_TRUE(server_challenge);
    const bytes own(32, 0x11);
    // The client's challenge split over three frames, the last also holding two more records.
    const auto stream = ocp1TestSupport::concat({ phone.header(), phone.record(own) });
    // Sealing a record advances the cipher state, so records must be made in the order they are
    // sent: this one after the client's own challenge.
    const auto second = ocp1TestSupport::concat({ phone.record(*server_challenge),
        phone.record(ocp1TestSupport::commands_rrq({ ocp1TestSupport::command(3, 100, { 1, 1 }) })) });
    // The stream is 24 + 2 + 49 = 75 bytes. The cut at 10 falls inside the header, and the cut at
    // 40 falls 14 bytes into the record's body, so the server has to join frames before it can
    // open anything.
    phone.send_stream(bytes(stream.begin(), stream.begin() + 10));
    phone.send_stream(bytes(stream.begin() + 10, stream.begin() + 40));
    phone.send_stream(ocp1TestSupport::concat({ bytes(stream.begin() + 40, stream.end()), second }));
    EXPECT_EQ(phone.read_record(), own);
    // The command shared a frame with the end of the challenge, so an answer shows that the bytes
    // left over were handed on to OCP.1.
    const auto answer = phone.read_record();
    ASSERT_TRUE(answer);
    const auto responses = ocp1TestSupport::responses(*answer);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].handle, 3u);
    EXPECT_EQ(responses[0].status, 0);
}

TEST_F(SecureFixture, AnyViolationClosesTheConnectionWithoutAWord)
{
    start();
    struct Case
    {
        const char* name;
        // What the client sends after reading the server's challenge.
        std::function<bytes(stream_client&)> send;
        // Sent once the server has echoed the client's challenge.
        std::function<bytes(stream_client&)> then = nullptr;
    };
    // The header goes out in a frame of its own before these.
    const Case cases[] = {
        { "a changed ciphertext byte",
            [&](stream_client& phone)
            {
                auto record = phone.record(bytes(32, 1));
                // Bytes 0 and 1 are the length, so index 10 lies in the ciphertext: the record
                // still arrives whole and only its authentication fails.
                record[10] ^= 1;
                return (record);
            } },

        { "a record with the final tag",
            [&](stream_client& phone) { return (phone.record(bytes(32, 1), final_tag)); } },
        { "a record of 17 bytes",
            [](stream_client&) {
                // 17 is the overhead alone, which leaves no plaintext at all.
                return (ocp1TestSupport::concat({ { 0x00, 17 }, bytes(17, 0) }));
            } },
        { "a record of 1301 bytes",
            [](stream_client&) {
                // 0x0515 is 1301, one more than the largest record that the sender produces.
                return (ocp1TestSupport::concat({ { 0x05, 0x15 }, bytes(1301, 0) }));
            } },
        { "a first record of 31 bytes", [&](stream_client& phone) { return (phone.record(bytes(31, 1))); } },
        { "a first record of 33 bytes", [&](stream_client& phone) { return (phone.record(bytes(33, 1))); } },
        { "the server's own challenge reflected",
            [&](stream_client& phone) { return (phone.record(phone.server_challenge)); } },
        { "OCP.1 before the challenge",
            [&](stream_client& phone) {
                return (phone.record(ocp1TestSupport::commands_rrq({ ocp1TestSupport::command(3, 100, { 1, 1 }) })));
            } },
        { "a second record that is not the server's challenge",
            [&](stream_client& phone) { return (phone.record(bytes(32, 1))); },
            [](stream_client& phone) { return phone.record(bytes(32, 2)); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stream_client phone(number, session_key, phone_target());
        // Stored before the case runs, since the reflecting case sends it back.
        phone.server_challenge = phone.read_record().value_or(bytes {});
        phone.send_stream(phone.header());
        phone.send_stream(c.send(phone));
        if (c.then)
        {
            // The echo shows that the first record was accepted, so the close that follows is due
            // to the second. A case with a second step must therefore send 32 bytes of 1 first.
            EXPECT_EQ(phone.read_record(), bytes(32, 1));
            phone.send_stream(c.then(phone));
        }
        expect_closed_without_answer(phone.peer);
    }
}

TEST_F(SecureFixture, AClientThatDoesNotCompleteTheChallengeInTimeIsClosed)
{
    aes70::secretstream::limits limits;
    limits.challenge_timeout_ms = 100;
    start(limits);
    stream_client silent(number, session_key, phone_target());
    // Reading the challenge shows that the upgrade itself succeeded and the close comes later.
    EXPECT_TRUE(silent.read_record());
    expect_closed_without_answer(silent.peer);
    EXPECT_EQ(opened, 0) << "a client is connected only once it completes the challenge";

    stream_client prompt(number, session_key, phone_target());
    ASSERT_TRUE(prompt.complete_challenge());
    // Still open well past the deadline: a keep-alive round trip after an echo shows it.
    prompt.send_stream(prompt.record(ocp1TestSupport::commands_rrq({ ocp1TestSupport::command(4, 100, { 1, 1 }) })));
    // The command follows the final echo on the same stream, so its answer means the server has
    // dealt with the echo and `opened` can be compared without waiting.
    EXPECT_TRUE(prompt.read_record());
    EXPECT_EQ(opened, 1);
}

TEST_F(SecureFixture, AnAuthorisedKeyThatYieldsNoSessionClosesBeforeThe101)
{
    // A key of low order is valid hexadecimal but gives no shared key.
    authorised.push_back(std::string(64, '0'));
    // The list is extended before the server starts, so no lookup on the loop thread can run
    // during the change.
    start();
    client peer(number);
    peer.send(upgrade_request("/" + std::string(64, '0')));
    // Nothing has been read yet, so even an HTTP error head would fail here.
    expect_closed_without_answer(peer);
}

// An independent phone on libsodium-wrappers (installed from the lock file beside its script):
// its pairing payloads open here, and it runs the challenge and OCP.1 through a real upgrade.
TEST_F(SecureFixture, NodePhoneOnLibsodiumWrappersPairsAndSpeaksTheStream)
{
    const auto* const source = std::getenv("KC_SOURCE_DIR");
    const auto folder = std::string(source != nullptr ? source : ".") + "/libraries/oca/tests/node";
    if (::access((folder + "/node_modules/libsodium-wrappers").c_str(), F_OK) != 0
        || std::system("node --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "skipped: node or its packages are missing (npm ci in " << folder << ")";
    start();
    const korvalund::crypto::OnboardingAttempt attempt(server_keys, phone_keys.getPublicKey(), "Pixel");
    const auto secret = std::string(phone_keys.getSecretKey().begin(), phone_keys.getSecretKey().end());
    // The script gets the port, the server's public key, the phone's secret key and the QR data,
    // the last three as hexadecimal. Its error output joins the same pipe, so a failure shows up
    // among the lines.
    const auto command = "node " + folder + "/secure_client.mjs " + std::to_string(number) + " "
        + server_keys.getPublicKey().toHexString() + " " + korvalund::crypto::stringToHex(secret) + " "
        + korvalund::crypto::stringToHex(attempt.getQrCodeData()) + " 2>&1";
    std::vector<std::string> lines;
    int status = -1;
    if (auto* const pipe = ::popen(command.c_str(), "r"))
    {
        char line[512];
        // fgets keeps the newline, so one character is dropped when there is one; a last line
        // without it stays whole.
        while (std::fgets(line, sizeof(line), pipe) != nullptr)
            lines.emplace_back(line, std::strlen(line) - (std::strchr(line, '\n') != nullptr ? 1 : 0));
        // Zero only when the script ran and exited with 0. If the pipe could not be opened, the
        // status stays -1 and the check below fails too.
        status = ::pclose(pipe);
    }
    EXPECT_EQ(status, 0);
    ASSERT_GE(lines.size(), 2u);
    ASSERT_EQ(lines[0].substr(0, 5), "name ");
    const auto name = korvalund::crypto::hexToString(lines[0].substr(5));
    ASSERT_TRUE(name);
    // The payload is a 24-byte nonce followed by the ciphertext, and decryptFrom takes the
    // ciphertext first.
    EXPECT_EQ(server_keys.decryptFrom(phone_keys.getPublicKey(), name->substr(24), name->substr(0, 24)), "Pixel");
    ASSERT_EQ(lines[1].substr(0, 7), "answer ");
    const auto answer = korvalund::crypto::hexToString(lines[1].substr(7));
    ASSERT_TRUE(answer);
    // The same attempt made the QR data given to the script, so only an answer to that data can
    // match.
    EXPECT_TRUE(attempt.checkResponse(*answer));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
        (std::vector<std::string> { "challenge echoed", "OCP.1 answered", "closed: a changed byte",
            "closed: the final tag", "closed: N = 17", "closed: N = 1301", "closed: the reflected challenge" }));
}

TEST(SecretStreamPush, CutsPlaintextIntoRecordsOfAtMost1283Bytes)
{
    aes70::secretstream::key key {};
    crypto_secretstream_xchacha20poly1305_keygen(key.data());
    struct Case
    {
        // Each record size includes 17 bytes of overhead: 3000 is cut into 1283, 1283 and 434,
        // which gives 1300, 1300 and 451.
        std::size_t plaintext;
        std::vector<std::size_t> records;
    };
    const Case cases[] = {
        { 32, { 49 } },
        { 1283, { 1300 } },
        { 1284, { 1300, 18 } },
        { 3000, { 1300, 1300, 451 } },
    };
    // One sender serves all cases, because the header is counted only for the first message.
    aes70::secretstream::Push push(key);
    bool first = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.plaintext);
        const bytes plaintext(c.plaintext, 7);
        // Asked before seal(), as the size depends on whether the header is still due: 24 + 2 + 49
        // = 75 for the first case.
        const auto size = push.sealed_size(plaintext.size());
        std::size_t expected = first ? 24 : 0;
        for (auto record : c.records)
            expected += 2 + record;
        ASSERT_EQ(size, expected);
        bytes out(size);
        ASSERT_TRUE(push.seal(plaintext.data(), plaintext.size(), out.data()));
        std::size_t at = first ? 24 : 0;
        for (auto record : c.records)
        {
            // Walks from one length prefix to the next, so a wrong length also misplaces every
            // later check.
            EXPECT_EQ((std::size_t { out[at] } << 8) | out[at + 1], record);
            at += 2 + record;
        }
        first = false;
    }
    // Two records and no header: 2 + 1300 + 2 + 18.
    EXPECT_EQ(push.sealed_size(1284), 1322u);
}

} // namespace

} // namespace secretStreamTests
