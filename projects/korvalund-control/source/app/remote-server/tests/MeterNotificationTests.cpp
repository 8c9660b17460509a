// The meter readings as paired phones receive them: every reading of a batch on every phone that
// subscribed, with the value its rules give, in the same order at every batch, after any change of
// the model or of the tree, and nothing more once a subscription or a connection has ended.

#include "app/remote/Aes70Server.h"

#include "MeteredDeviceState.h"
#include "SecurePhone.h"
#include "ServerTestSupport.h"

#include "crypto/Hex.h"
#include "crypto/KeyPair.h"
#include "model/CredentialStore.h"
#include "model/Model.h"
#include "model/actions/InputActions.h"
#include "model/testsupport/Ids.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace meterNotificationTests
{

namespace
{

using namespace tamberly;
using korvalund::crypto::KeyPair;
using remoteServerTestSupport::SecurePhone;

using test::decibels;
using test::destination;
using test::source;

InputChannel input(int id)
{
    InputChannel channel;
    channel.id = source(id);
    channel.name = "Analogue " + juce::String(id);
    return channel;
}

// Two inputs, and the metered interface with mix 0 of both inputs, the first at -10 dB.
DeviceState interfaceState()
{
    using remoteServerTestSupport::monoMixerChannel;
    auto state = remoteServerTestSupport::meteredDeviceState(
        0x4E1E, vov::MixId { 0 }, { monoMixerChannel(1, -10.0), monoMixerChannel(2, 0.0) });
    state.productName = "Zeq Zenth";
    state.sampleRate = 48000;
    state.inputGroups = { InputGroup { "Analogue", { input(1), input(2) } } };
    state.mixerHasRoutableSources = true;
    return state;
}

// A batch of readings, each meter of the interface its own distinct level: `offset` moves them all.
std::vector<vov::MeterLevel> readings(double offset)
{
    return { { source(1), decibels(-20.0 + offset) }, { source(2), decibels(-30.0 + offset) },
        { source(20), decibels(-12.0 + offset) }, { source(21), decibels(-14.0 + offset) },
        { destination(2), decibels(-40.0 + offset) },
        // Fed by the mix, the line outputs show its sources instead.
        { destination(0), decibels(-3.0 + offset) }, { destination(1), decibels(-3.0 + offset) } };
}

// What the tree's level sensors show for readings(offset), in any order: the inputs, the line
// pair (its routed sources), the headphones, the mix, and the mixer channels after their faders.
std::vector<float> shownFor(double offset)
{
    std::vector<double> shown { -20.0, -30.0, -12.0, -14.0, -40.0, -12.0, -14.0, -30.0, -30.0 };
    std::vector<float> values;
    for (const auto value : shown)
        values.push_back(static_cast<float>(value + offset));
    std::sort(values.begin(), values.end());
    return values;
}

// The reading of a level sensor's PropertyChanged (the property, then the value as float32), to a
// thousandth of a decibel: the conversions to a gain and back are not exact.
float readingOf(const netTestSupport::bytes& data)
{
    if (data.size() < 8)
        return std::nanf("");
    const auto bits = aes70::ocp1::read_u32(&data[4]);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return std::round(value * 1000.0f) / 1000.0f;
}

struct Notification
{
    aes70::OcaONo emitter = 0;
    float value = 0.0f;

    friend bool operator==(const Notification&, const Notification&) = default;
};

struct MeterNotifications : testing::Test
{
    MeterNotifications()
    {
        server = std::make_unique<Aes70Server>(model, bus, store);
        model.setDevice(interfaceState());
        for (auto& each : keys)
            phones.push_back(remoteServerTestSupport::connectPairedPhone(*server, model, each));
        // The server sends meters only while it counts a phone's connection.
        connected = std::all_of(phones.begin(), phones.end(), [](const auto& phone) { return phone != nullptr; })
            && testsupport::runMessageLoopUntil(
                [&]
                {
                    return std::all_of(keys.begin(), keys.end(),
                        [&](const KeyPair& key)
                        {
                            const auto client = model.findRemoteClient(juce::String(key.getPublicKey().toHexString()));
                            return client && client->numConnections > 0;
                        });
                });
        if (connected)
            meters = remoteServerTestSupport::findObjects(*phones[0], { "Level", "LeftMeter", "RightMeter" });
    }

    ~MeterNotifications() override
    {
        phones.clear();
        server.reset();
    }

    void subscribeEveryPhone()
    {
        for (auto& phone : phones)
            for (const auto meter : meters)
                phone->subscribe(meter);
    }

    // The batches as the device mediation dispatches them, handled in one turn of the message loop.
    bool send(const std::vector<double>& offsets)
    {
        for (const auto offset : offsets)
            bus.dispatch<actions::UpdateMeterLevels>(readings(offset));
        testsupport::drainMessageLoop();
        return remoteServerTestSupport::settle(*server);
    }

    // The meter readings that reached the phone so far, taken, in order of arrival.
    static std::vector<Notification> takeReadings(SecurePhone& phone)
    {
        // An answer comes after every notification the server sent before it.
        phone.roleOf(aes70::object_numbers::root_block);
        std::vector<Notification> taken;
        for (const auto& notification : phone.events)
            taken.push_back({ notification.event.emitter, readingOf(notification.data) });
        phone.events.clear();
        return taken;
    }

    // The level sensor of a block found by its path of roles.
    aes70::OcaONo levelOf(std::initializer_list<std::string_view> path)
    {
        return phones[0]->child(phones[0]->find(path), "Level");
    }

    remoteServerTestSupport::RefusedAdvertising advertising;
    Model model;
    korvalund::ActionDispatcher bus;
    InMemoryCredentialStore store;
    std::unique_ptr<Aes70Server> server;
    std::vector<KeyPair> keys = std::vector<KeyPair>(2);
    std::vector<std::unique_ptr<SecurePhone>> phones;
    std::vector<aes70::OcaONo> meters;
    bool connected = false;
};

std::vector<float> sortedValues(const std::vector<Notification>& notifications)
{
    std::vector<float> values;
    for (const auto& notification : notifications)
        values.push_back(notification.value);
    std::sort(values.begin(), values.end());
    return values;
}

std::vector<aes70::OcaONo> emittersOf(const std::vector<Notification>& notifications)
{
    std::vector<aes70::OcaONo> emitters;
    for (const auto& notification : notifications)
        emitters.push_back(notification.emitter);
    return emitters;
}

// Two batches in one turn and a third in the next: each phone hears each batch whole, one after
// the other, every sensor once with the value its rules give, in one order that every batch and
// every phone share.
TEST_F(MeterNotifications, EveryBatchReachesEveryPhoneWholeInOrderWithItsValues)
{
    ASSERT_TRUE(connected);
    ASSERT_EQ(meters.size(), 9u);
    subscribeEveryPhone();
    ASSERT_TRUE(send({ 0.0, -1.0 }));
    ASSERT_TRUE(send({ -2.0 }));

    std::vector<std::vector<Notification>> heard;
    for (auto& phone : phones)
        heard.push_back(takeReadings(*phone));
    ASSERT_EQ(heard[0].size(), 3 * meters.size()) << "every sensor once in each batch";
    EXPECT_EQ(heard[0], heard[1]) << "both phones hear the same";

    const auto batch = [&](std::size_t index)
    {
        const auto begin = heard[0].begin() + static_cast<std::ptrdiff_t>(index * meters.size());
        return std::vector<Notification>(begin, begin + static_cast<std::ptrdiff_t>(meters.size()));
    };
    for (const auto index : { 0, 1, 2 })
    {
        SCOPED_TRACE(index);
        const auto notifications = batch(std::size_t(index));
        EXPECT_EQ(sortedValues(notifications), shownFor(-double(index))) << "the batches do not mix";
        EXPECT_EQ(emittersOf(notifications), emittersOf(batch(0))) << "each batch in the same order";
    }
    auto emitters = emittersOf(batch(0));
    std::sort(emitters.begin(), emitters.end());
    auto expected = meters;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(emitters, expected);

    const auto first = std::find_if(heard[0].begin(), heard[0].end(),
        [&](const Notification& n) { return n.emitter == levelOf({ "Inputs", "1" }); });
    ASSERT_NE(first, heard[0].end());
    EXPECT_EQ(first->value, -20.0f);
}

// What the phone sees follows the model and the tree from the next batch on: a fader, a routing,
// and a mixer channel that leaves the tree and comes back as a new block.
TEST_F(MeterNotifications, TheNextBatchFollowsTheModelAndTheTree)
{
    ASSERT_TRUE(connected);
    subscribeEveryPhone();
    auto& phone = *phones[0];
    ASSERT_TRUE(send({ 0.0 }));
    takeReadings(phone);
    const auto valueOf = [](const std::vector<Notification>& heard, aes70::OcaONo emitter)
    {
        std::vector<float> values;
        for (const auto& notification : heard)
            if (notification.emitter == emitter)
                values.push_back(notification.value);
        return values;
    };
    const auto channels = phone.find({ "Mixes", "0", "Channels" });
    const auto members = phone.memberNumbers(channels);
    ASSERT_EQ(members.size(), 2u);
    const auto firstChannel = phone.child(members[0], "Level");

    model.setMixerLevelForSource(vov::MixId { 0 }, source(1), decibels(-4.0));
    ASSERT_TRUE(send({ 0.0 }));
    EXPECT_EQ(valueOf(takeReadings(phone), firstChannel), std::vector<float> { -24.0f }) << "a fader moved";

    const auto headphones = levelOf({ "Outputs", "3" });
    model.setRoutings({ Routing { source(20), destination(0) }, Routing { source(21), destination(1) },
        Routing { source(2), destination(2) } });
    ASSERT_TRUE(send({ 0.0 }));
    EXPECT_EQ(valueOf(takeReadings(phone), headphones), std::vector<float> { -30.0f }) << "an output routed";

    model.setMixerChannelHiddenForSource(vov::MixId { 0 }, source(2), true);
    ASSERT_TRUE(remoteServerTestSupport::settle(*server));
    model.setMixerChannelHiddenForSource(vov::MixId { 0 }, source(2), false);
    ASSERT_TRUE(remoteServerTestSupport::settle(*server));
    const auto again = phone.memberNumbers(channels);
    ASSERT_EQ(again.size(), 2u);
    const auto returned = again[0] == members[0] ? again[1] : again[0];
    ASSERT_NE(returned, members[1]) << "the channel came back as a new block";
    const auto returnedLevel = phone.child(returned, "Level");
    phone.subscribe(returnedLevel);
    ASSERT_TRUE(send({ 0.0 }));
    EXPECT_EQ(valueOf(takeReadings(phone), returnedLevel), std::vector<float> { -30.0f });
}

// A phone subscribed to some of the meters hears those and no others, batch after batch, in the
// order the phone subscribed to all of them hears them in.
TEST_F(MeterNotifications, APhoneSubscribedToSomeMetersHearsOnlyThoseInTheSameOrder)
{
    ASSERT_TRUE(connected);
    ASSERT_GE(meters.size(), 4u);
    std::vector<aes70::OcaONo> some;
    for (std::size_t index = 0; index < meters.size(); index += 2)
        some.push_back(meters[index]);
    for (const auto meter : some)
        phones[0]->subscribe(meter);
    for (const auto meter : meters)
        phones[1]->subscribe(meter);
    ASSERT_TRUE(send({ 0.0, -1.0 }));

    const auto part = takeReadings(*phones[0]);
    auto expected = takeReadings(*phones[1]);
    ASSERT_EQ(expected.size(), 2 * meters.size());
    std::erase_if(expected,
        [&](const Notification& n) { return std::find(some.begin(), some.end(), n.emitter) == some.end(); });
    EXPECT_EQ(part, expected);
    EXPECT_EQ(part.size(), 2 * some.size());
}

// A batch handled in the turn that changed the tree reaches the tree after the change: a mixer
// channel that comes back in that turn is found by the batch, and every later batch of the same
// plan reaches its new block.
TEST_F(MeterNotifications, ABatchOfTheTurnThatChangedTheTreeFindsTheChangedTree)
{
    ASSERT_TRUE(connected);
    subscribeEveryPhone();
    auto& phone = *phones[0];
    const auto channels = phone.find({ "Mixes", "0", "Channels" });
    const auto members = phone.memberNumbers(channels);
    ASSERT_EQ(members.size(), 2u);
    model.setMixerChannelHiddenForSource(vov::MixId { 0 }, source(2), true);
    ASSERT_TRUE(remoteServerTestSupport::settle(*server));

    // The change and the batch in one turn, as the device mediation's readings may follow a change.
    model.setMixerChannelHiddenForSource(vov::MixId { 0 }, source(2), false);
    server->handleAction(actions::UpdateMeterLevels(readings(0.0)));
    ASSERT_TRUE(remoteServerTestSupport::settle(*server));
    const auto again = phone.memberNumbers(channels);
    ASSERT_EQ(again.size(), 2u);
    const auto returned = again[0] == members[0] ? again[1] : again[0];
    ASSERT_NE(returned, members[1]);
    const auto returnedLevel = phone.child(returned, "Level");
    phone.subscribe(returnedLevel);
    takeReadings(phone);

    ASSERT_TRUE(send({ -1.0 }));
    std::vector<float> heard;
    for (const auto& notification : takeReadings(phone))
        if (notification.emitter == returnedLevel)
            heard.push_back(notification.value);
    EXPECT_EQ(heard, std::vector<float> { -31.0f });
}

// A stranger presents the first phone's public key, which anyone near saw go by in the clear as it
// paired, with session keys of its own, as it has not the phone's secret: it cannot answer the
// server's challenge. The readings that the paired phones hear never reach it, and it counts as no
// connection of the phone's, so no reading is worked out for it once the phones have gone.
TEST_F(MeterNotifications, AStrangerPresentingAPhonesKeyHearsNoReadingAndCountsAsNoConnection)
{
    ASSERT_TRUE(connected);
    subscribeEveryPhone();
    const KeyPair strangerKeys;
    const auto serverKey = korvalund::crypto::hexToString(server->getPublicKeyHex());
    ASSERT_TRUE(serverKey && serverKey->size() == crypto_kx_PUBLICKEYBYTES);
    aes70::secretstream::key receive {}, transmit {};
    ASSERT_EQ(crypto_kx_client_session_keys(receive.data(), transmit.data(), strangerKeys.getPublicKey().get().data(),
                  strangerKeys.getSecretKey().data(), reinterpret_cast<const unsigned char*>(serverKey->data())),
        0);
    const auto phoneKey = juce::String(keys[0].getPublicKey().toHexString());
    netTestSupport::stream_client stranger(server->getSecurePort(), receive, "/" + phoneKey.toStdString());
    EXPECT_FALSE(stranger.complete_challenge());

    ASSERT_TRUE(send({ 0.0 }));
    EXPECT_EQ(sortedValues(takeReadings(*phones[0])), shownFor(0.0)) << "the phone itself still hears them";
    EXPECT_TRUE(stranger.peer.closed_within(5000));
    EXPECT_FALSE(stranger.read_record().has_value()) << "nothing the stranger can open";
    EXPECT_EQ(model.findRemoteClient(phoneKey)->numConnections, 1);
}

// A phone that ends one subscription no longer hears that sensor; the other phone still hears
// it, and still hears everything once the first has gone.
TEST_F(MeterNotifications, AnEndedSubscriptionOrConnectionStopsOnlyItsOwn)
{
    ASSERT_TRUE(connected);
    subscribeEveryPhone();
    const auto input = levelOf({ "Inputs", "1" });
    ASSERT_NE(input, 0u);
    phones[0]->unsubscribe(input);
    ASSERT_TRUE(send({ 0.0 }));
    const auto hears = [](const std::vector<Notification>& heard, aes70::OcaONo emitter)
    { return std::any_of(heard.begin(), heard.end(), [&](const Notification& n) { return n.emitter == emitter; }); };
    const auto first = takeReadings(*phones[0]);
    EXPECT_EQ(first.size(), meters.size() - 1);
    EXPECT_FALSE(hears(first, input));
    const auto second = takeReadings(*phones[1]);
    EXPECT_EQ(second.size(), meters.size());
    EXPECT_TRUE(hears(second, input));

    phones[0].reset();
    ASSERT_TRUE(send({ -1.0 }));
    const auto alone = takeReadings(*phones[1]);
    EXPECT_EQ(sortedValues(alone), shownFor(-1.0));
}

} // namespace

} // namespace meterNotificationTests
