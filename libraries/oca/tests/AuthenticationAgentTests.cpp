/*
 * Plays both ends of the authentication agent: a phone that sends pairing commands over a memory
 * connection, and the application that decides on them. The agent hands a well-formed request to
 * the adapter together with a reply callback and keeps the command unanswered until that callback
 * is called. The recording adapter stores the callbacks, so a test can decide late, twice, or
 * after the connection or the agent is gone. The tests also cover the limit of one open request
 * per connection, the requester's identity, the waiting time between requests and the announced
 * onboarding state.
 */
#include "RemoteTreeTestSupport.h"

#include "korvalund/oca/AuthenticationAgent.h"

#include <gtest/gtest.h>

namespace authenticationAgentTests
{

namespace
{

using namespace remoteTreeTestSupport;
using namespace korvalund::oca;
using ids = authentication::classes;

// Malformed parameters are answered with parameter_error, a method that the agent does not have
// with not_implemented. A decision is no status: it travels as text in the answer's parameters.
constexpr std::uint8_t ok = 0, parameter_error = 6, not_implemented = 8;
// The number the agent gets in a fresh device. The "root members" row below checks it, and the
// tests address their commands to it.
constexpr aes70::OcaONo agentNumber = 4096;

// Takes the application's place and decides nothing by itself: a request stays open until a test
// calls the stored reply.
struct RecordingAuthenticationAdapter : AuthenticationAdapter
{
    // Serves both kinds of request. For an approval `first` is the key and `second` the name; for
    // QR data `first` is the data and `second` stays empty.
    struct Request
    {
        RequesterId requester;
        std::vector<std::uint8_t> first;
        std::vector<std::uint8_t> second;
        ReplyCallback reply;
        // Last and with a default, so that the QR request, which is not told about waiting, can
        // leave it out.
        bool waitedItsTurn = false;
    };

    void requestApproval(RequesterId requester, std::vector<std::uint8_t> key, std::vector<std::uint8_t> name,
        bool waitedItsTurn, ReplyCallback reply) override
    {
        // The reply goes in before waitedItsTurn, following the order of the struct's fields and
        // not that of the parameters.
        requests.push_back({ requester, std::move(key), std::move(name), std::move(reply), waitedItsTurn });
    }

    void sendQRData(RequesterId requester, std::vector<std::uint8_t> data, ReplyCallback reply) override
    {
        requests.push_back({ requester, std::move(data), {}, std::move(reply) });
    }

    // Every report is kept, repeated ones too, so that a test can prove a connection's leaving was
    // heard just once.
    void requesterLeft(RequesterId requester) override { left.push_back(requester); }

    // Only ever grows, so an index keeps naming the same request even after it was answered.
    std::vector<Request> requests;
    std::vector<RequesterId> left;
};

// Builds a field as the agent reads it, a two-byte length followed by the content: blob(3, 7) is
// the length 3 and then 7, 7, 7. The size has to stay below 65536, because the cast keeps sixteen
// bits.
bytes blob(std::size_t size, std::uint8_t fill)
{
    return concat({ u16(static_cast<std::uint16_t>(size)), bytes(size, fill) });
}

struct AgentFixture : testing::Test, TreeFixture
{
    explicit AgentFixture(std::chrono::milliseconds patience = AuthenticationAgent_impl::default_patience)
        : model(makeAuthenticationAgent(device, adapter, patience))
    {
    }

    // The answers and events that the connection received.
    std::vector<response> send(aes70::OcaMethodID method, const bytes& parameters, std::uint32_t handle)
    {
        // The command is handled within read, so an empty result means that the agent is still
        // holding the answer back. The handle returns in the answer, which is how a test matches
        // the two.
        connection.read(commands_rrq({ command(handle, agentNumber, method, parameters, 1) }));
        return responses(connection.take_written());
    }

    // Has to stay above the model: members are initialised in the order of their declaration, and
    // the constructor passes this pointer to the agent.
    std::shared_ptr<RecordingAuthenticationAdapter> adapter = std::make_shared<RecordingAuthenticationAdapter>();
    std::shared_ptr<AuthenticationModel> model;
};

// An agent whose patience has always passed once an address was answered.
struct PatientAgentFixture : AgentFixture
{
    // With a patience of zero, any time since the last answer is long enough, so the tests need
    // not move a clock. An address that was never answered still has not waited.
    PatientAgentFixture()
        : AgentFixture(std::chrono::milliseconds(0))
    {
    }
};

TEST_F(AgentFixture, IsTheOnlyMemberOfTheRootAndIdentifiesItsProprietaryClass)
{
    subscribe(agentNumber);
    // Expected in two places, the root's member list and the agent's own answer, which must name
    // the same class.
    const bytes agentClass { 0, 6, 0, 1, 0, 2, 0xFF, 0xFF, 0, 0, 0x5A, 0x7C, 0, 1 };
    struct Case
    {
        const char* name;
        aes70::OcaONo target;
        aes70::OcaMethodID method;
        std::uint8_t status;
        bytes answer;
    };
    const Case cases[] = {
        { "root members", 100, aes70::classes::block::get_members, ok,
            concat({ u16(1), u32(agentNumber), agentClass, u16(1) }) },
        { "class", agentNumber, { 1, 1 }, ok, concat({ agentClass, u16(1) }) },
        { "lockable", agentNumber, { 1, 2 }, ok, u8(0) },
        { "role", agentNumber, { 1, 5 }, ok, str("AuthenticationAgent") },
        { "owner", agentNumber, { 2, 3 }, ok, u32(100) },
        { "api version", agentNumber, ids::get_api_version, ok, u16(1) },
        { "onboarding state", agentNumber, ids::get_onboarding_state, ok, str("ready") },
        { "unknown method", agentNumber, { 3, 5 }, not_implemented, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto outcome = call(c.target, c.method);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.answer, c.answer);
    }
}

TEST_F(AgentFixture, MalformedRequestsAreRefusedBeforeTheApplicationSeesThem)
{
    struct Case
    {
        const char* name;
        aes70::OcaMethodID method;
        bytes parameters;
    };
    // Each row breaks one rule of length. A key has exactly 32 bytes, a name at most 512, and a
    // stated length must be covered by the bytes that follow: a name that claims 9 bytes and
    // brings 8 is refused.
    const Case cases[] = {
        { "nothing", ids::request_approval, {} },
        { "a 31-byte key", ids::request_approval, concat({ blob(31, 1), blob(4, 2) }) },
        { "a 33-byte key", ids::request_approval, concat({ blob(33, 1), blob(4, 2) }) },
        { "a key length beyond the parameters", ids::request_approval, concat({ u16(32), bytes(20, 1) }) },
        { "no name", ids::request_approval, blob(32, 1) },
        { "a name length beyond the parameters", ids::request_approval, concat({ blob(32, 1), u16(9), bytes(8, 2) }) },
        { "a name above 512 bytes", ids::request_approval, concat({ blob(32, 1), blob(513, 2) }) },
        { "QR data without its length", ids::send_qr_data, u8(0) },
        { "QR data length beyond the parameters", ids::send_qr_data, concat({ u16(5), bytes(4, 1) }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call(agentNumber, c.method, c.parameters).status, parameter_error);
    }
    // The refusals come from the agent itself; not one of the requests reached the application.
    EXPECT_TRUE(adapter->requests.empty());
}

TEST_F(AgentFixture, ADecisionAnswersTheAskingCommandOnce)
{
    // A name of 512 bytes is the longest one accepted. The three bytes after it belong to no field
    // and are ignored, so longer parameters are not an error.
    const auto parameters = concat({ blob(32, 0xAA), blob(512, 0xBB), bytes { 9, 9, 9 } });
    EXPECT_TRUE(send(ids::request_approval, parameters, 41).empty());
    ASSERT_EQ(adapter->requests.size(), 1u);
    EXPECT_EQ(adapter->requests[0].first, std::vector<std::uint8_t>(32, 0xAA));
    EXPECT_EQ(adapter->requests[0].second, std::vector<std::uint8_t>(512, 0xBB));

    // The answer goes out during the reply and carries the handle of the command that asked, 41.
    EXPECT_EQ(adapter->requests[0].reply(Decision::approve), ResultSent::sent);
    const auto answers = responses(connection.take_written());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].handle, 41u);
    EXPECT_EQ(answers[0].status, ok);
    EXPECT_EQ(answers[0].parameters, str("approved"));

    // The first decision stands: a later one is reported as not sent and writes nothing, even if
    // it says the opposite.
    EXPECT_EQ(adapter->requests[0].reply(Decision::deny), ResultSent::notSent);
    EXPECT_TRUE(connection.take_written().empty());

    EXPECT_TRUE(send(ids::send_qr_data, blob(3, 7), 42).empty());
    ASSERT_EQ(adapter->requests.size(), 2u);
    EXPECT_EQ(adapter->requests[1].first, (std::vector<std::uint8_t> { 7, 7, 7 }));
    // A decision of 5, cast into the enum, is answered as "rejected", and the reply still counts
    // as sent.
    EXPECT_EQ(adapter->requests[1].reply(static_cast<Decision>(5)), ResultSent::sent);
    const auto rejected = responses(connection.take_written());
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].handle, 42u);
    EXPECT_EQ(rejected[0].parameters, str("rejected"));
}

TEST_F(AgentFixture, ASecondRequestWhileOneIsOpenIsRejectedAtOnce)
{
    send(ids::request_approval, concat({ blob(32, 1), blob(4, 2) }), 1);
    // An open request blocks both kinds, a further approval as well as QR data. Both are answered
    // at once under their own handles, and the adapter still holds only the first.
    const auto second = send(ids::request_approval, concat({ blob(32, 3), blob(4, 4) }), 2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].handle, 2u);
    EXPECT_EQ(second[0].parameters, str("rejected"));
    const auto qr = send(ids::send_qr_data, blob(3, 7), 3);
    ASSERT_EQ(qr.size(), 1u);
    EXPECT_EQ(qr[0].parameters, str("rejected"));
    EXPECT_EQ(adapter->requests.size(), 1u);

    // Another connection has its own request; once answered, the first may ask again.
    aes70::testing::memory_connection other(device, clock);
    other.read(commands_rrq({ command(9, agentNumber, ids::send_qr_data, blob(2, 5), 1) }));
    EXPECT_TRUE(other.take_written().empty());
    EXPECT_EQ(adapter->requests.size(), 2u);
    // Answering the first request frees the connection for its next one.
    adapter->requests[0].reply(Decision::deny);
    // Removes the answer to the first request; send returns everything written so far, and the
    // check for an empty result would fail on it.
    connection.take_written();
    EXPECT_TRUE(send(ids::request_approval, concat({ blob(32, 1), blob(4, 2) }), 4).empty());
    EXPECT_EQ(adapter->requests.size(), 3u);
}

TEST_F(AgentFixture, AReplyForAClosedConnectionSendsNothing)
{
    // A plain pointer, because the connection has to die in the middle of the test while its reply
    // callback lives on in the adapter.
    auto* const other = new aes70::testing::memory_connection(device, clock);
    other->read(
        commands_rrq({ command(9, agentNumber, ids::request_approval, concat({ blob(32, 1), blob(4, 2) }), 1) }));
    ASSERT_EQ(adapter->requests.size(), 1u);
    delete other;
    EXPECT_EQ(adapter->requests[0].reply(Decision::approve), ResultSent::notSent);
    // The answer must not stray to another connection of the same device either.
    EXPECT_TRUE(connection.take_written().empty());
}

// The server ties a pairing to the connection that asked: each request names it, and its leaving
// is heard once, whether it closes or is destroyed; a connection that never asked is not heard of.
TEST_F(AgentFixture, EachRequestNamesItsConnectionAndThoseThatAskedAreHeardLeaving)
{
    auto asking = std::make_unique<aes70::testing::memory_connection>(device, clock);
    auto silent = std::make_unique<aes70::testing::memory_connection>(device, clock);
    asking->read(
        commands_rrq({ command(1, agentNumber, ids::request_approval, concat({ blob(32, 1), blob(4, 2) }), 1) }));
    send(ids::send_qr_data, blob(3, 7), 2);
    ASSERT_EQ(adapter->requests.size(), 2u);
    // A copy, not a reference: it is still compared after the connection has been destroyed.
    const auto askingId = *asking->get_connection_id();
    EXPECT_EQ(adapter->requests[0].requester, askingId);
    EXPECT_EQ(adapter->requests[1].requester, *connection.get_connection_id());
    // Without this answer the next request would be rejected at once and the adapter would never
    // see a third.
    adapter->requests[0].reply(Decision::approve);
    asking->read(commands_rrq({ command(3, agentNumber, ids::send_qr_data, blob(2, 5), 1) }));
    ASSERT_EQ(adapter->requests.size(), 3u);
    EXPECT_EQ(adapter->requests[2].requester, askingId) << "the same connection, the same requester";

    // This connection never asked for anything, so its end is not reported.
    silent.reset();
    EXPECT_TRUE(adapter->left.empty());
    asking->close();
    EXPECT_EQ(adapter->left, std::vector<RequesterId> { askingId });
    // Its third request was still open when the connection closed; a decision on it now has
    // nowhere to go.
    EXPECT_EQ(adapter->requests[2].reply(Decision::approve), ResultSent::notSent);
    asking.reset();
    EXPECT_EQ(adapter->left, std::vector<RequesterId> { askingId }) << "heard once";
}

TEST_F(AgentFixture, AReplyAfterTheAgentIsGoneSendsNothing)
{
    send(ids::request_approval, concat({ blob(32, 1), blob(4, 2) }), 1);
    // The fixture holds the adapter through a pointer of its own, so the stored reply outlives the
    // model.
    model.reset();
    // Discards whatever was written up to here, so that the last check sees only what the late
    // reply does.
    connection.take_written();
    EXPECT_EQ(adapter->requests[0].reply(Decision::approve), ResultSent::notSent);
    EXPECT_TRUE(connection.take_written().empty());
}

// An approval request waited its turn when its address's last one was answered at least the
// patience before: any answer counts, the refusal at once of a second open request too, but not an
// answer to QR data.
TEST_F(PatientAgentFixture, ARequestWaitedItsTurnOnlyOnceItsAddressWasAnswered)
{
    const auto ask = concat({ blob(32, 1), blob(4, 2) });
    // Answers QR data first: had that counted as an answer, the approval request that follows
    // would be marked as having waited.
    send(ids::send_qr_data, blob(3, 7), 1);
    adapter->requests.back().reply(Decision::deny);
    send(ids::request_approval, ask, 2);
    ASSERT_EQ(adapter->requests.size(), 2u);
    EXPECT_FALSE(adapter->requests.back().waitedItsTurn) << "never answered before";

    adapter->requests.back().reply(Decision::deny);
    send(ids::request_approval, ask, 3);
    ASSERT_EQ(adapter->requests.size(), 3u);
    EXPECT_TRUE(adapter->requests.back().waitedItsTurn);

    // The second open request is answered at once, and the address's next request waited for it.
    EXPECT_EQ(send(ids::request_approval, ask, 4).size(), 1u);
    aes70::testing::memory_connection other(device, clock);
    // The first connection's request is still open, but this one has a slot of its own, so its
    // request reaches the adapter instead of being refused.
    other.read(commands_rrq({ command(5, agentNumber, ids::request_approval, ask, 1) }));
    ASSERT_EQ(adapter->requests.size(), 4u);
    EXPECT_TRUE(adapter->requests.back().waitedItsTurn);
}

TEST_F(AgentFixture, ARequestAskedAgainTheMomentItWasAnsweredDidNotWaitItsTurn)
{
    const auto ask = concat({ blob(32, 1), blob(4, 2) });
    // The handle doubles as the expected number of requests. The first was never answered before;
    // the second and third follow an answer at once, well within the default patience, as nothing
    // in the loop lets time pass.
    for (std::uint32_t handle = 1; handle <= 3; ++handle)
    {
        send(ids::request_approval, ask, handle);
        ASSERT_EQ(adapter->requests.size(), handle);
        EXPECT_FALSE(adapter->requests.back().waitedItsTurn);
        adapter->requests.back().reply(Decision::deny);
    }
}

TEST_F(AgentFixture, EveryOnboardingUpdateIsAnnounced)
{
    subscribe(agentNumber);
    struct Case
    {
        int state;
        const char* text;
    };
    // "pending" comes twice because an equal state is announced again, unlike an equal value in
    // most actuators. The state 7 is not refused: it is stored and shown with a text for unknown
    // values.
    for (const auto& c : { Case { 1, "pending" }, Case { 1, "pending" }, Case { 2, "scanning" }, Case { 0, "ready" },
             Case { 7, "<unknown OnboardingState>" } })
    {
        SCOPED_TRACE(c.text);
        model->updateOnboardingState(static_cast<OnboardingState>(c.state));
        EXPECT_EQ(takeEvents(), (std::vector<bytes> { changed(ids::onboarding_state, str(c.text)) }));
        // The getter has to give the same text as the event, so a phone that connects later reads
        // what the others were told.
        EXPECT_EQ(call(agentNumber, ids::get_onboarding_state).answer, str(c.text));
    }
}

} // namespace

} // namespace authenticationAgentTests

