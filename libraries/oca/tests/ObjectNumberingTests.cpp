/*
 * Checks how a dynamic device numbers its objects and how blocks take in, replace and drop
 * members. The plain tests look at a device of their own through the C++ interface, while those
 * built on BlockFixture also talk to it over an in-memory connection and compare raw bytes.
 * Expected numbers follow from the order of creation, because each test starts with a fresh device
 * whose counter begins at 4096.
 */
#include "Ocp1TestSupport.h"

#include "aes70/StaticBlock.h"

#include <gtest/gtest.h>

namespace objectNumberingTests
{

namespace
{

using namespace ocp1TestSupport;
using aes70::dynamic_device::dynamic_block;

std::vector<aes70::OcaONo> numbers_of(const std::vector<std::shared_ptr<test_actuator>>& objects)
{
    std::vector<aes70::OcaONo> out;
    for (const auto& o : objects)
        out.push_back(o->get_ono());
    return out;
}

TEST(ObjectNumbering, NumbersAreNotReusedBeforeTheCounterWraps)
{
    aes70::dynamic_device::device_impl device;
    auto& root = device.get_root_block();
    const auto first = root.create_child<test_actuator>();
    const auto second = root.create_child<test_actuator>();
    EXPECT_EQ(first->get_ono(), 4096u);
    EXPECT_EQ(second->get_ono(), 4097u);

    EXPECT_EQ(root.remove(*first), first);
    EXPECT_EQ(first->get_ono(), 0u);
    EXPECT_EQ(first->get_device(), nullptr);
    EXPECT_EQ(device.find_object(4096), nullptr);
    // Number 4096 was freed a moment ago, yet the counter moves on to 4098, so an old number does
    // not come to mean another object.
    EXPECT_EQ(root.create_child<test_actuator>()->get_ono(), 4098u);
    ASSERT_TRUE(root.add(first));
    EXPECT_EQ(first->get_ono(), 4099u) << "added again, it gets a new number";
}

TEST(ObjectNumbering, AfterTheWrapNumbersInUseAreSkipped)
{
    aes70::dynamic_device::device_impl device;
    auto& root = device.get_root_block();
    std::vector<std::shared_ptr<test_actuator>> objects;
    for (int i = 0; i < 3; ++i)
        objects.push_back(root.create_child<test_actuator>());
    root.remove(*objects[1]);

    // Two numbers are left before the 32-bit counter wraps. The four new objects get 0xFFFFFFFE
    // and 0xFFFFFFFF, then the search resumes at 4096, which is in use, takes 4097, freed above,
    // passes over 4098 and ends at 4099.
    device.get_storage().set_next_object_number(0xFFFFFFFE);
    for (int i = 0; i < 4; ++i)
        objects.push_back(root.create_child<test_actuator>());
    EXPECT_EQ(numbers_of(objects), (std::vector<aes70::OcaONo> { 4096, 0, 4098, 0xFFFFFFFE, 0xFFFFFFFF, 4097, 4099 }));
}

TEST(DynamicBlock, MembersAreNumberedWhenTheBlockIsOnTheDeviceAndLeaveWithIt)
{
    aes70::dynamic_device::device_impl device;
    auto block = std::make_shared<dynamic_block>("Inputs");
    auto inner = block->create_child<dynamic_block>("1");
    auto leaf = inner->create_child<test_actuator>();
    auto sibling = block->create_child<test_actuator>();
    EXPECT_EQ(leaf->get_ono(), 0u);

    // The tree was built off the device with every number at 0. Adding its top block numbers it
    // depth first, so the leaf inside inner comes before sibling.
    ASSERT_TRUE(device.get_root_block().add(block));
    EXPECT_EQ(block->get_ono(), 4096u);
    EXPECT_EQ(inner->get_ono(), 4097u);
    EXPECT_EQ(leaf->get_ono(), 4098u);
    EXPECT_EQ(sibling->get_ono(), 4099u);
    EXPECT_EQ(device.get_parent_ono(4098), 4097u);
    EXPECT_EQ(device.get_parent_ono(4096), 100u);

    device.get_root_block().remove(*block);
    for (const auto* o :
        { static_cast<aes70::device::object*>(block.get()), static_cast<aes70::device::object*>(inner.get()),
            static_cast<aes70::device::object*>(leaf.get()), static_cast<aes70::device::object*>(sibling.get()) })
        EXPECT_EQ(o->get_ono(), 0u);
    EXPECT_EQ(device.find_object(4098), nullptr);
}

TEST(DynamicBlock, AnObjectAlreadyOnADeviceOrBeyondTheMemberLimitIsRefused)
{
    aes70::dynamic_device::device_impl device;
    auto& root = device.get_root_block();
    const auto member = root.create_child<test_actuator>();
    auto other = root.create_child<dynamic_block>("Other");
    EXPECT_FALSE(other->add(member));
    EXPECT_EQ(member->get_ono(), 4096u);

    auto full = std::make_shared<dynamic_block>("Full");
    std::vector<std::shared_ptr<aes70::device::object>> members;
    // A member list is sent with a 16-bit count, so 65535 is the largest size it can express.
    // Beyond that, add returns false and set_members throws std::length_error.
    for (std::size_t i = 0; i < dynamic_block::max_members; ++i)
        members.push_back(std::make_shared<test_actuator>());
    full->set_members(std::move(members));
    const auto one_more = std::make_shared<test_actuator>();
    EXPECT_FALSE(full->add(one_more));
    EXPECT_EQ(full->get_members().size(), 65535u);
    EXPECT_THROW(
        full->set_members(std::vector<std::shared_ptr<aes70::device::object>>(65536, one_more)), std::length_error);
}

struct BlockFixture : testing::Test, device_fixture
{
    BlockFixture()
    {
        block = device.get_root_block().create_child<dynamic_block>("Mixes");
        // Subscribes to event 1.1 of object 4096, the new block, with method 5.1 of object 9 as
        // receiver. The context is empty, which notifications() needs because it reads the event
        // at a fixed offset.
        exchange(commands_rrq({ command(1, 4, { 3, 1 },
            concat({ { 0, 0, 0x10, 0x00, 0, 1, 0, 1 }, { 0, 0, 0, 9, 0, 5, 0, 1 }, { 0, 0, 1, 0, 0 } })) }));
    }

    // Returns the raw answer to method 3.5 of the block. The exchange empties the connection's
    // output and keeps only responses, so events still waiting there are lost; call members_events
    // first.
    bytes members_answer()
    {
        const auto answers = exchange(commands_rrq({ command(9, 4096, { 3, 5 }) }));
        return answers.at(0).parameters;
    }

    // Keeps the events whose data starts with property 3.2, the member list; the size check comes
    // first so that the indexed bytes exist.
    std::vector<notification> members_events()
    {
        std::vector<notification> out;
        for (auto& n : notifications(connection.take_written()))
            if (n.data.size() >= 4 && n.data[1] == 3 && n.data[3] == 2)
                out.push_back(n);
        return out;
    }

    std::shared_ptr<dynamic_block> block;
};

TEST_F(BlockFixture, EveryChangeOfTheMembersIsAnnouncedOnceWithTheListAsGetMembersGivesIt)
{
    const auto a = std::make_shared<test_actuator>();
    const auto b = std::make_shared<test_actuator>();
    const auto c = std::make_shared<test_actuator>();

    connection.cork();
    block->add(a);
    block->add(b);
    connection.uncork();
    EXPECT_EQ(members_events().size(), 2u);

    // At this point a is 4097 and b is 4098. Replacing { a, b } by { b, c } takes a off the
    // device, leaves b alone and numbers c as 4099, all announced as one change.
    const auto previous = block->set_members({ b, c });
    EXPECT_EQ(previous.size(), 2u);
    EXPECT_EQ(a->get_ono(), 0u);
    EXPECT_EQ(b->get_ono(), 4098u) << "a member in both lists keeps its number";
    EXPECT_EQ(c->get_ono(), 4099u);
    const auto events = members_events();
    ASSERT_EQ(events.size(), 1u);
    const auto listed = members_answer();
    // Two bytes of count, then 18 per member: four for the number (0x1002 is 4098), two for the
    // length of the class ID, ten for its five fields and two for the class version.
    const bytes expected = concat({ { 0, 2 }, { 0, 0, 0x10, 0x02, 0, 5, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0x7F, 0, 2 },
        { 0, 0, 0x10, 0x03, 0, 5, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0x7F, 0, 2 } });
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(events[0].data, concat({ { 0, 3, 0, 2 }, expected, { 1 } }));

    block->remove(*b);
    EXPECT_EQ(members_events().size(), 1u);
    EXPECT_EQ(
        members_answer(), concat({ { 0, 1 }, { 0, 0, 0x10, 0x03, 0, 5, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0x7F, 0, 2 } }));
}

// A block whose adapter owns its two members as fields.
struct two_values
{
    std::string_view get_role() const { return "DeviceInfo"; }
    bool get_enabled() const { return enabled; }
    void set_enabled(bool e) { enabled = e; }
    std::vector<aes70::device::object*> list_members() { return { &first, &second }; }

    bool enabled = true;
    test_actuator first;
    test_actuator second;
};

TEST_F(BlockFixture, AStaticBlockNumbersItsFixedMembersAndLeavesPortsAndOwnerUnimplemented)
{
    auto info = std::make_shared<aes70::dynamic_device::static_block<two_values>>();
    ASSERT_TRUE(device.get_root_block().add(info));
    EXPECT_EQ(info->get_ono(), 4097u);
    EXPECT_EQ(info->get_impl().first.get_ono(), 4098u);
    EXPECT_EQ(info->get_impl().second.get_ono(), 4099u);

    // All six commands travel in one PDU and are answered in order: the fifth switches enabled
    // off, so the sixth reads 0 although the field starts as true. Status 8 is NotImplemented.
    const auto answers
        = exchange(commands_rrq({ command(1, 4097, { 3, 5 }), command(2, 4097, { 1, 2 }), command(3, 4097, { 2, 10 }),
            command(4, 4097, { 2, 5 }), command(5, 4097, { 2, 2 }, { 0 }), command(6, 4097, { 2, 1 }) }));
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_EQ(answers[0].parameters.size(), 2u + 2 * 18);
    EXPECT_EQ(answers[1].status, 8);
    EXPECT_EQ(answers[2].status, 8);
    EXPECT_EQ(answers[3].status, 8);
    EXPECT_EQ(answers[4].status, 0);
    EXPECT_EQ(answers[5].parameters, (bytes { 0 }));

    device.get_root_block().remove(*info);
    EXPECT_EQ(info->get_impl().first.get_ono(), 0u);
}

TEST(Device, DestroyingTheDeviceClosesItsConnectionsAndReleasesItsObjects)
{
    aes70::testing::manual_clock clock;
    std::shared_ptr<test_actuator> survivor;
    // Declared outside the inner scope so that the connection outlives the device and can still be
    // asked whether it was closed.
    std::optional<aes70::testing::memory_connection> connection;
    {
        aes70::dynamic_device::device_impl device;
        survivor = device.get_root_block().create_child<test_actuator>();
        connection.emplace(device, clock);
        EXPECT_EQ(device.first_connection(), &*connection);
    }
    EXPECT_TRUE(connection->is_closed());
    EXPECT_EQ(survivor->get_device(), nullptr);
    EXPECT_EQ(survivor->get_ono(), 0u);
}

} // namespace

} // namespace objectNumberingTests
