/*
 * Feeds encoded OCP.1 commands to a small device tree over in-memory connections and checks the
 * statuses, answer bytes and notifications that come back. DispatchFixture creates its objects in
 * a fixed order, so they are 4096 to 4098 and later additions go on from 4099. Subscriptions
 * belong to a connection and are made by commands to the subscription manager, object 4; a
 * property change is then written to the connections that subscribed to its emitter. The last
 * three tests drive the subscription storage alone, without a device.
 */
#include "Ocp1TestSupport.h"

#include "aes70/PropertyChangeEvent.h"
#include "aes70/SubscriptionManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace dispatchTests
{

namespace
{

using namespace ocp1TestSupport;
using aes70::OcaMethodID;

constexpr std::uint8_t ok = 0, device_error = 2, bad_ono = 5, parameter_error = 6, not_implemented = 8,
                       invalid_request = 9;

// Supplies a role and nothing else. The agent's class and owner are still answered, while reading
// its label gives not_implemented.
struct test_agent_impl
{
    std::string_view get_role() const { return "Pairing"; }
};

using test_agent = aes70::device::OcaAgent<test_agent_impl>;

// Root block 100 holds a block (4096) that holds the actuator (4097), and an agent (4098).
struct DispatchFixture : testing::Test, device_fixture
{
    // The order of creation decides the object numbers that the tests write out as literals. The
    // agent's pointer is dropped here, yet the agent answers as 4098, so the tree itself keeps its
    // children alive.
    DispatchFixture()
    {
        block = device.get_root_block().create_child<aes70::dynamic_device::dynamic_block>("Inputs");
        actuator = block->create_child<test_actuator>();
        device.get_root_block().create_child<test_agent>();
    }

    std::shared_ptr<aes70::dynamic_device::dynamic_block> block;
    std::shared_ptr<test_actuator> actuator;
};

// Encodes the parameters of AddSubscription: the event and the subscriber method at 8 bytes each,
// the context as a 16-bit length and its bytes, the delivery mode, and a zero length for empty
// destination information. Without a context that makes 8 + 8 + 2 + 1 + 2 = 21 bytes.
bytes add_subscription(
    aes70::OcaEvent event, aes70::OcaMethod subscriber, const bytes& context = {}, std::uint8_t delivery_mode = 1)
{
    bytes out;
    put32(out, event.emitter);
    put16(out, event.id.level);
    put16(out, event.id.index);
    put32(out, subscriber.ono);
    put16(out, subscriber.id.level);
    put16(out, subscriber.id.index);
    put16(out, static_cast<std::uint16_t>(context.size()));
    out.insert(out.end(), context.begin(), context.end());
    out.push_back(delivery_mode);
    put16(out, 0);
    return out;
}

TEST_F(DispatchFixture, EachLevelAnswersItsOwnMethodsAndHandsTheRestDown)
{
    struct Case
    {
        const char* name;
        aes70::OcaONo target;
        OcaMethodID method;
        bytes parameters;
        std::uint8_t status;
        // Compared only when set; an empty list still demands that the answer carries no
        // parameters.
        std::optional<bytes> answer;
    };
    // A class identification is a field count, the fields and a version: 0, 5 opens the five
    // fields 1.1.1.1.127, and 0, 2 at the end is version 2. The root's member list names 0x1000
    // and 0x1002 but not the actuator 0x1001, which sits one block deeper. A short subscription of
    // 17 bytes breaks off inside the context length, and 15 bytes are one too few for an event and
    // a subscriber. Subscribing to a number without an object succeeds, because the emitter is not
    // looked up.
    const Case cases[] = {
        { "class identification reaches the root from a leaf", 4097, { 1, 1 }, {}, ok,
            bytes { 0, 5, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0x7F, 0, 2 } },
        { "lockable", 4097, { 1, 2 }, {}, ok, bytes { 0 } },
        { "role", 4097, { 1, 5 }, {}, ok, bytes { 0, 5, 'V', 'a', 'l', 'u', 'e' } },
        { "lock is not implemented", 4097, { 1, 3 }, {}, not_implemented, bytes {} },
        { "enabled", 4097, { 2, 1 }, {}, ok, bytes { 1 } },
        { "ports are an empty list", 4097, { 2, 5 }, {}, ok, bytes { 0, 0 } },
        { "owner is the block", 4097, { 2, 10 }, {}, ok, bytes { 0, 0, 0x10, 0x00 } },
        { "label is not implemented", 4097, { 2, 8 }, {}, not_implemented, bytes {} },
        { "set enabled without its byte", 4097, { 2, 2 }, {}, parameter_error, bytes {} },
        { "the class's own method", 4097, { 4, 1 }, {}, ok, bytes { 0, 0, 0, 0 } },
        { "short parameters", 4097, { 4, 2 }, { 0, 1 }, parameter_error, bytes {} },
        { "extra parameters are ignored", 4097, { 4, 2 }, { 0, 0, 0, 9, 0xFF }, ok, bytes {} },
        { "a method that throws", 4097, { 4, 3 }, {}, device_error, bytes {} },
        { "unknown method", 4097, { 4, 9 }, {}, not_implemented, bytes {} },
        { "unknown level", 4097, { 7, 1 }, {}, not_implemented, bytes {} },
        { "unknown object number", 5000, { 1, 1 }, {}, bad_ono, bytes {} },
        { "no device manager", 1, { 1, 1 }, {}, bad_ono, bytes {} },
        { "a manager number that is free", 7, { 1, 1 }, {}, bad_ono, bytes {} },
        { "root role is empty", 100, { 1, 5 }, {}, ok, bytes { 0, 0 } },
        { "root has no owner", 100, { 2, 10 }, {}, invalid_request, bytes {} },
        { "root is always enabled", 100, { 2, 1 }, {}, ok, bytes { 1 } },
        { "root cannot be disabled", 100, { 2, 2 }, { 0 }, not_implemented, bytes {} },
        { "root members", 100, { 3, 5 }, {}, ok,
            bytes { 0, 2, 0, 0, 0x10, 0x00, 0, 3, 0, 1, 0, 1, 0, 3, 0, 2, 0, 0, 0x10, 0x02, 0, 2, 0, 1, 0, 2, 0, 2 } },
        { "members recursive is not implemented", 100, { 3, 6 }, {}, not_implemented, bytes {} },
        { "block member owner is the root", 4096, { 2, 10 }, {}, ok, bytes { 0, 0, 0, 100 } },
        { "agent owner", 4098, { 2, 3 }, {}, ok, bytes { 0, 0, 0, 100 } },
        { "agent label is not implemented", 4098, { 2, 1 }, {}, not_implemented, bytes {} },
        { "agent class", 4098, { 1, 1 }, {}, ok, bytes { 0, 2, 0, 1, 0, 2, 0, 2 } },
        { "subscription manager class", 4, { 1, 1 }, {}, ok, bytes { 0, 3, 0, 1, 0, 3, 0, 4, 0, 2 } },
        { "subscription manager role", 4, { 1, 5 }, {}, ok,
            bytes { 0, 19, 'S', 'u', 'b', 's', 'c', 'r', 'i', 'p', 't', 'i', 'o', 'n', 'M', 'a', 'n', 'a', 'g', 'e',
                'r' } },
        { "subscription manager lockable is not implemented", 4, { 1, 2 }, {}, not_implemented, bytes {} },
        { "disable notifications is not implemented", 4, { 3, 3 }, {}, not_implemented, bytes {} },
        { "short subscription", 4, { 3, 1 }, bytes(17), parameter_error, bytes {} },
        { "subscription with a context", 4, { 3, 1 },
            add_subscription({ 4097, { 1, 1 } }, { 9, { 5, 1 } }, { 1, 2, 3, 4 }), invalid_request, bytes {} },
        { "fast delivery", 4, { 3, 1 }, add_subscription({ 4097, { 1, 1 } }, { 9, { 5, 1 } }, {}, 2), invalid_request,
            bytes {} },
        { "subscription to a missing emitter", 4, { 3, 1 }, add_subscription({ 99999, { 1, 1 } }, { 9, { 5, 1 } }), ok,
            bytes {} },
        { "short unsubscription", 4, { 3, 2 }, bytes(15), parameter_error, bytes {} },
    };
    std::uint32_t handle = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One command per request, under a handle that rises with each case, so a late answer to
        // an earlier command would not pass for this one.
        const auto answers = exchange(commands_rrq({ command(handle, c.target, c.method, c.parameters) }));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].handle, handle);
        EXPECT_EQ(answers[0].status, c.status);
        if (c.answer)
        {
            EXPECT_EQ(answers[0].parameters, *c.answer);
        }
        // An error status concerns its command alone; the connection must stay open for the next
        // case.
        EXPECT_FALSE(connection.is_closed());
        ++handle;
    }
}

TEST_F(DispatchFixture, GetManagersListsTheDeviceManagerThenThePresentManagers)
{
    // No device manager was created, and the table above gets bad_ono from object 1 for method
    // 1.1. GetManagers, 3.19, is answered there all the same.
    const auto answers = exchange(commands_rrq({ command(7, 1, { 3, 19 }) }));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, ok);
    EXPECT_EQ(answers[0].count, 1);
    // Two entries, each with the object number, the role as a length and its characters, the class
    // identifier and the version. Object 1 leads the list although it was not created.
    const bytes expected = concat({
        { 0, 2 },
        { 0, 0, 0, 1, 0, 13, 'D', 'e', 'v', 'i', 'c', 'e', 'M', 'a', 'n', 'a', 'g', 'e', 'r', 0, 3, 0, 1, 0, 3, 0, 1, 0,
            2 },
        { 0, 0, 0, 4, 0, 19, 'S', 'u', 'b', 's', 'c', 'r', 'i', 'p', 't', 'i', 'o', 'n', 'M', 'a', 'n', 'a', 'g', 'e',
            'r', 0, 3, 0, 1, 0, 3, 0, 4, 0, 2 },
    });
    EXPECT_EQ(answers[0].parameters, expected);
}

struct test_manager_impl
{
    std::string_view get_role() const { return "Time"; }
};

// Class 1.3.10: its last field, 10, is the object number the manager receives, just as the
// subscription manager 1.3.4 is object 4.
class test_time_manager : public aes70::device::OcaManager<test_manager_impl>
{
public:
    static constexpr std::array<std::uint16_t, 3> class_fields { 1, 3, 10 };
    aes70::OcaClassID get_classid() const override { return { class_fields }; }
};

TEST_F(DispatchFixture, ACreatedManagerTakesTheNumberOfItsClassAndReplacesTheOneThere)
{
    const auto first = device.create_manager<test_time_manager>();
    EXPECT_EQ(first->get_ono(), 10u);
    const auto second = device.create_manager<test_time_manager>();
    // The replaced manager still exists, since the test holds it, but it has lost its place on the
    // device, which shows as object number 0.
    EXPECT_EQ(first->get_ono(), 0u);
    EXPECT_EQ(second->get_ono(), 10u);

    const auto answers = exchange(commands_rrq({ command(1, 1, { 3, 19 }), command(2, 10, { 1, 5 }) }));
    ASSERT_EQ(answers.size(), 2u);
    // Index 1 is the low byte of the 16-bit count: device manager, subscription manager and the
    // one new manager, not both that were created.
    EXPECT_EQ(answers[0].parameters[1], 3) << "three managers listed";
    EXPECT_EQ(answers[1].parameters, (bytes { 0, 4, 'T', 'i', 'm', 'e' }));
}

TEST_F(DispatchFixture, SetEnabledAnswersThenAnnouncesEvenWhenNothingChanged)
{
    ASSERT_TRUE(
        exchange(commands_rrq({ command(1, 4, { 3, 1 }, add_subscription({ 4097, { 1, 1 } }, { 77, { 5, 1 } })) }))
            .at(0)
            .status
        == ok);
    // The actuator starts enabled, so the first round is a real change and the second sets what is
    // already there. Both must produce one event.
    for (const std::uint8_t value : { 0, 0 })
    {
        // Set and get arrive in one read. The expected order of PDUs is response (3), notification
        // (2), response (3): the event may neither overtake the answer to the set that caused it
        // nor wait until the get has been answered.
        connection.read(commands_rrq({ command(2, 4097, { 2, 2 }, { value }), command(3, 4097, { 2, 1 }) }));
        const auto written = connection.take_written();
        const auto pdus = split_pdus(written);
        ASSERT_EQ(pdus.size(), 3u);
        EXPECT_EQ(pdus[0].type, 3) << "the answer to the set comes first";
        EXPECT_EQ(pdus[1].type, 2);
        EXPECT_EQ(pdus[2].type, 3);
        const auto events = notifications(written);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].subscriber, (aes70::OcaMethod { 77, { 5, 1 } }));
        EXPECT_EQ(events[0].event, (aes70::OcaEvent { 4097, { 1, 1 } }));
        // Property 2.1, then the new value 0, then change type 1, current changed.
        EXPECT_EQ(events[0].data, (bytes { 0, 2, 0, 1, 0, 1 }));
        EXPECT_EQ(responses(written).at(1).parameters, (bytes { 0 }));
    }
    EXPECT_FALSE(actuator->get_impl().enabled);
}

TEST_F(DispatchFixture, ACommandWithoutResponseActsButIsNotAnswered)
{
    // PDU type 0 asks for no responses. The first command stores 00 00 01 00, which is 256; the
    // second calls the method that throws, and even that failure must write nothing and leave the
    // connection open.
    connection.read(pdu(0, 2, concat({ command(1, 4097, { 4, 2 }, { 0, 0, 1, 0 }), command(2, 4097, { 4, 3 }) })));
    EXPECT_TRUE(connection.take_written().empty());
    EXPECT_EQ(actuator->get_impl().value, 256u);
    EXPECT_FALSE(connection.is_closed());
}

TEST_F(DispatchFixture, AnEventReachesEverySubscribedConnectionAddressedToItsOwnSubscriber)
{
    aes70::testing::memory_connection second(device, clock);
    aes70::testing::memory_connection unsubscribed(device, clock);
    exchange(commands_rrq({ command(1, 4, { 3, 1 }, add_subscription({ 4097, { 1, 1 } }, { 11, { 5, 1 } })) }));
    // Same event, different subscriber method: the two connections must each be addressed by the
    // one they registered. The response is discarded so that the later reads start from an empty
    // output.
    second.read(commands_rrq({ command(1, 4, { 3, 1 }, add_subscription({ 4097, { 1, 1 } }, { 22, { 6, 2 } })) }));
    second.take_written();

    connection.read(commands_rrq({ command(3, 4097, { 2, 2 }, { 1 }) }));
    const auto mine = notifications(connection.take_written());
    const auto theirs = notifications(second.take_written());
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(mine[0].subscriber, (aes70::OcaMethod { 11, { 5, 1 } }));
    EXPECT_EQ(theirs[0].subscriber, (aes70::OcaMethod { 22, { 6, 2 } }));
    EXPECT_EQ(mine[0].data, theirs[0].data);
    EXPECT_TRUE(unsubscribed.take_written().empty());

    // Removing by event alone: the subscriber is not compared.
    second.read(commands_rrq({ command(2, 4, { 3, 2 }, concat({ { 0, 0, 0x10, 0x01, 0, 1, 0, 1 }, bytes(8) })) }));
    second.take_written();
    connection.read(commands_rrq({ command(4, 4097, { 2, 2 }, { 1 }) }));
    EXPECT_TRUE(notifications(second.take_written()).empty());
    EXPECT_EQ(notifications(connection.take_written()).size(), 1u);
}

TEST_F(DispatchFixture, ASubscriberWhoseOutputRefusesMissesTheEventAndTheOthersGetIt)
{
    aes70::testing::memory_connection second(device, clock);
    exchange(commands_rrq({ command(1, 4, { 3, 1 }, add_subscription({ 4097, { 1, 1 } }, { 11, { 5, 1 } })) }));
    second.read(commands_rrq({ command(1, 4, { 3, 1 }, add_subscription({ 4097, { 1, 1 } }, { 22, { 6, 2 } })) }));
    second.take_written();

    connection.refuse_output(true);
    // Raised on the device directly, so no command and no response are involved. The refusing
    // connection subscribed first, and its failure must not end the delivery to the second.
    aes70::device::notify_property_changed(device, 4097, aes70::OcaPropertyID { 2, 1 }, true);
    EXPECT_EQ(notifications(second.take_written()).size(), 1u);
}

// A notification without its subscriber, which heard checks for itself. The defaulted comparison
// lets whole lists be compared, order included.
struct heard_change
{
    aes70::OcaONo emitter = 0;
    bytes data;
    bool operator==(const heard_change&) const = default;
};

// The PropertyChanged events written, each checked to be addressed to the subscriber (5.1).
std::vector<heard_change> heard(const bytes& written, aes70::OcaONo subscriber)
{
    std::vector<heard_change> out;
    for (const auto& n : notifications(written))
    {
        EXPECT_EQ(n.subscriber, (aes70::OcaMethod { subscriber, { 5, 1 } }));
        EXPECT_EQ(n.event.id, aes70::property_changed_event);
        out.push_back({ n.event.emitter, n.data });
    }
    return out;
}

// A batch of changes: each connection takes, in one PDU and one flush, the changes it subscribed
// to and no others, in the batch's order, each addressed to its own subscriber; a connection that
// subscribed to none of them writes nothing, and one whose output refuses misses its share alone.
TEST_F(DispatchFixture, APropertyChangeBatchReachesEachConnectionItsOwnChangesInOrderInOneFlush)
{
    const auto second_actuator = block->create_child<test_actuator>();
    const auto third_actuator = block->create_child<test_actuator>();
    // The subscriptions and expected events below use these numbers as literals, so the test stops
    // here if the numbering differs.
    ASSERT_EQ(second_actuator->get_ono(), 4099u);
    ASSERT_EQ(third_actuator->get_ono(), 4100u);
    aes70::testing::memory_connection second(device, clock);
    aes70::testing::memory_connection refusing(device, clock);
    aes70::testing::memory_connection unsubscribed(device, clock);
    // Sends one subscription per emitter to the manager and throws the responses away, leaving
    // just later events in the output.
    const auto subscribe = [](aes70::testing::memory_connection& to, std::initializer_list<aes70::OcaONo> emitters,
                               aes70::OcaONo subscriber)
    {
        std::uint32_t handle = 1;
        for (const auto emitter : emitters)
            to.read(commands_rrq({ command(handle++, 4, { 3, 1 }, add_subscription({ emitter, { 1, 1 } }, { subscriber, { 5, 1 } })) }));
        to.take_written();
    };
    // Subscribed in the opposite order to the batch, so a list that came out in order of
    // subscription would be noticed.
    subscribe(connection, { 4100, 4097 }, 11);
    subscribe(second, { 4099 }, 22);
    subscribe(refusing, { 4097, 4099, 4100 }, 33);

    aes70::device::property_change_batch batch;
    const aes70::OcaPropertyID reading { 4, 1 };
    batch.add(4097, reading, 1.0f);
    batch.add(4099, reading, -2.0f);
    batch.add(4100, reading, 3.0f);
    // 4098 has no subscriber and must turn up nowhere. The entry after it repeats 4097 with
    // another value: the two changes are not merged, and both are delivered at their own place in
    // the order.
    batch.add(4098, reading, 5.0f);
    batch.add(4097, reading, -4.0f);
    // Subscribing has already caused flushes, so the counts are taken now and compared as
    // differences.
    const auto flushes = connection.get_flush_count();
    const auto second_flushes = second.get_flush_count();
    const auto unsubscribed_flushes = unsubscribed.get_flush_count();
    refusing.refuse_output(true);
    device.send_property_changes(batch);

    EXPECT_EQ(connection.get_flush_count(), flushes + 1);
    EXPECT_EQ(second.get_flush_count(), second_flushes + 1);
    EXPECT_EQ(unsubscribed.get_flush_count(), unsubscribed_flushes) << "nothing to hand on, no flush";
    EXPECT_TRUE(unsubscribed.take_written().empty());
    EXPECT_TRUE(refusing.take_written().empty());

    const auto mine = connection.take_written();
    const auto pdus = split_pdus(mine);
    // Three notifications share one PDU, which is what the single flush stands for.
    ASSERT_EQ(pdus.size(), 1u);
    EXPECT_EQ(pdus[0].count, 3u);
    // Each event is property 4.1, a big-endian float and change type 1: 1.0 is 3F 80 00 00, 3.0 is
    // 40 40 00 00 and -4.0 is C0 80 00 00.
    EXPECT_EQ(heard(mine, 11),
        (std::vector<heard_change> { { 4097, { 0, 4, 0, 1, 0x3F, 0x80, 0, 0, 1 } }, { 4100, { 0, 4, 0, 1, 0x40, 0x40, 0, 0, 1 } },
            { 4097, { 0, 4, 0, 1, 0xC0, 0x80, 0, 0, 1 } } }));
    EXPECT_EQ(heard(second.take_written(), 22), (std::vector<heard_change> { { 4099, { 0, 4, 0, 1, 0xC0, 0, 0, 0, 1 } } }));

    // The batch is sent again as it stands: the refusing connection, able to write again, gets
    // the whole of its share.
    refusing.refuse_output(false);
    // Sending leaves the batch unchanged, so it can be used twice. The refusing connection must
    // now get four changes, not eight: its share of the first sending was dropped and not kept for
    // later.
    device.send_property_changes(batch);
    const auto theirs = heard(refusing.take_written(), 33);
    std::vector<aes70::OcaONo> emitters;
    for (const auto& h : theirs)
        emitters.push_back(h.emitter);
    EXPECT_EQ(emitters, (std::vector<aes70::OcaONo> { 4097, 4099, 4100, 4097 }));
}

struct hooked_impl
{
    std::string_view get_role() const { return "Level"; }
    // The event can send only between bind, which gives it the object it speaks for, and unbind.
    // The impl has to pass both on, or its event would stay silent or keep an object that has left
    // the device.
    void bind(aes70::device::object& object) { level.bind(object); }
    void unbind() { level.unbind(); }

    aes70::property_change_event<float> level { aes70::OcaPropertyID { 5, 1 } };
};

using hooked_sensor = aes70::device::OcaSensor<hooked_impl>;

TEST_F(DispatchFixture, AChangeEventHookSendsOnlyWhileItsObjectIsOnTheDevice)
{
    auto sensor = std::make_shared<hooked_sensor>();
    // An object that is not on a device has no number to announce a change from, so send reports
    // false.
    EXPECT_FALSE(sensor->get_impl().level.send(aes70::OcaPropertyChangeType::CurrentChanged, 1.0f));

    device.get_root_block().add(sensor);
    // The sensor was added after the fixture's three objects, so it became 4099.
    exchange(commands_rrq({ command(1, 4, { 3, 1 }, add_subscription({ 4099, { 1, 1 } }, { 3, { 5, 1 } })) }));
    EXPECT_TRUE(sensor->get_impl().level.send(aes70::OcaPropertyChangeType::CurrentChanged, -1.5f));
    const auto events = notifications(connection.take_written());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, (aes70::OcaEvent { 4099, { 1, 1 } }));
    // Property 5.1, then -1.5 as BF C0 00 00, then change type 1.
    EXPECT_EQ(events[0].data, (bytes { 0, 5, 0, 1, 0xBF, 0xC0, 0, 0, 1 }));

    device.get_root_block().remove(*sensor);
    // The test's pointer keeps the sensor alive, so it is the removal from the block that makes
    // send fail.
    EXPECT_FALSE(sensor->get_impl().level.send(aes70::OcaPropertyChangeType::CurrentChanged, 1.0f));
}

TEST(SubscriptionStorage, PropertyChangedSubscriptionsShareOneSubscriberAndOthersGoToTheMap)
{
    aes70::dynamic_device::generic_subscription_storage storage;
    const aes70::OcaMethod shared { 1, { 5, 1 } }, other { 2, { 5, 1 } };
    // The first subscriber becomes the shared one of the PropertyChanged set. A different
    // subscriber for the same kind of event, or another event such as 3.1, goes to the map.
    storage.add({ 4096, { 1, 1 } }, shared);
    storage.add({ 4097, { 1, 1 } }, shared);
    storage.add({ 4096, { 1, 1 } }, other);
    storage.add({ 4096, { 3, 1 } }, other);

    EXPECT_EQ(storage.find({ 4097, { 1, 1 } }), shared);
    // 4096 now has an entry in the set and another in the map for the same event. The lookup gives
    // the shared subscriber, so the set goes before the map.
    EXPECT_EQ(storage.find({ 4096, { 1, 1 } }), shared);
    EXPECT_EQ(storage.find({ 4096, { 3, 1 } }), other);
    EXPECT_FALSE(storage.contains({ 4098, { 1, 1 } }));

    storage.remove({ 4096, { 1, 1 } });
    EXPECT_FALSE(storage.contains({ 4096, { 1, 1 } })) << "both the set entry and the map entry go";
    EXPECT_TRUE(storage.contains({ 4097, { 1, 1 } }));
}

// The PropertyChanged set at every size from empty to a few entries past a power of two: each
// stored emitter is found, and neither a number between, before or after them, nor 0.
TEST(SubscriptionStorage, ThePropertyChangedSetFindsExactlyItsEmittersAtEverySize)
{
    const aes70::OcaMethod subscriber { 1, { 5, 1 } };
    // 23 is a prime above the largest size, so index * 23 % size reaches each slot once, out of
    // order: for size 5 it gives 0, 3, 1, 4, 2, and the emitters 4096, 4102, 4098, 4104, 4100. At
    // size 0 the adding loop does not run, so there is no division by zero.
    for (std::size_t size = 0; size <= 19; ++size)
    {
        SCOPED_TRACE(size);
        aes70::dynamic_device::generic_subscription_storage storage;
        // Added out of order: the set keeps them sorted.
        for (std::size_t index = 0; index < size; ++index)
            storage.add({ static_cast<aes70::OcaONo>(4096 + 2 * ((index * 23) % size)), { 1, 1 } }, subscriber);
        // Probes from two numbers below the first emitter to two beyond the last. Stored emitters
        // are even, so the odd numbers between them test the gaps.
        for (aes70::OcaONo emitter = 4094; emitter < 4096 + 2 * size + 2; ++emitter)
        {
            const bool stored = emitter >= 4096 && emitter < 4096 + 2 * size && emitter % 2 == 0;
            EXPECT_EQ(storage.contains({ emitter, { 1, 1 } }), stored) << emitter;
        }
        EXPECT_FALSE(storage.contains({ 0, { 1, 1 } }));
    }
}

// A pass over many emitters that keeps its place finds exactly what find finds, whatever order
// the emitters come in: the subscribed ones in the set, one with a subscriber of its own, and
// nothing for the others.
TEST(SubscriptionStorage, APassThatKeepsItsPlaceFindsWhatFindFindsInAnyOrder)
{
    const aes70::OcaMethod subscriber { 1, { 5, 1 } };
    const aes70::OcaMethod own { 2, { 5, 1 } };
    aes70::dynamic_device::generic_subscription_storage storage;
    // Twenty even emitters, 4100 to 4138, share one subscriber and form the set.
    for (aes70::OcaONo emitter = 4100; emitter < 4140; emitter += 2)
        storage.add({ emitter, aes70::property_changed_event }, subscriber);
    // An odd number inside the set's range, with a subscriber of its own: the search in the set
    // must miss it and the map must supply it.
    storage.add({ 4121, aes70::property_changed_event }, own);
    // A different event of an emitter that is in the set. It must not affect the PropertyChanged
    // lookup, which still gives the shared subscriber for 4122.
    storage.add({ 4122, { 2, 1 } }, own);

    std::vector<aes70::OcaONo> ascending;
    for (aes70::OcaONo emitter = 4096; emitter < 4144; ++emitter)
        ascending.push_back(emitter);
    struct Case
    {
        const char* name;
        std::vector<aes70::OcaONo> emitters;
    };
    std::vector<Case> cases { { "ascending", ascending }, { "descending", { ascending.rbegin(), ascending.rend() } },
        { "subscribed ones only, then again", {} }, { "scattered, with repeats", {} } };
    for (aes70::OcaONo emitter = 4100; emitter < 4140; emitter += 2)
        cases[2].emitters.push_back(emitter);
    cases[2].emitters.insert(cases[2].emitters.end(), cases[2].emitters.begin(), cases[2].emitters.end());
    // ascending has 48 entries and 29 shares no factor with 48, so the 96 steps visit each emitter
    // twice in jumps: 4096, 4125, 4106, 4135 and so on.
    for (std::size_t index = 0; index < 2 * ascending.size(); ++index)
        cases[3].emitters.push_back(ascending[(index * 29) % ascending.size()]);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts at 0 for each case and is then carried from one lookup to the next. It may speed
        // up the search but must not alter a result, even when the next emitter lies behind it.
        std::size_t place = 0;
        for (const auto emitter : c.emitters)
            EXPECT_EQ(
                storage.find_property_changed(emitter, place), storage.find({ emitter, aes70::property_changed_event }))
                << emitter;
    }
    // The loop above compares two lookups with each other and would pass if both were wrong in the
    // same way, so these three results are stated outright.
    std::size_t place = 0;
    EXPECT_EQ(storage.find_property_changed(4121, place), own);
    EXPECT_EQ(storage.find_property_changed(4122, place), subscriber);
    EXPECT_FALSE(storage.find_property_changed(4123, place));
}

} // namespace

} // namespace dispatchTests
