/*
 * Builds device model trees on a test device and reads them back through AES70 method calls,
 * checking object numbers, class identifiers, roles, readings and events. ModelTree brings the
 * device and a recording adapter; the model it returns must be held while the tree is in use,
 * because releasing it takes the blocks off the device. Object numbers are handed out in order of
 * creation from 4096, so the expected numbers also fix the order of building: adding one object
 * shifts those created after it.
 */
#include "RemoteTreeTestSupport.h"

#include "korvalund/oca/DeviceManager.h"
#include "korvalund/oca/DeviceModel.h"
#include "korvalund/oca/testkit/RecordingControlAdapter.h"

#include <gtest/gtest.h>

namespace deviceModelTests
{

namespace
{

using namespace remoteTreeTestSupport;
using namespace korvalund::oca;
using korvalund::oca::testkit::RecordingControlAdapter;
namespace ids = aes70::classes;

// Class identifiers are paths through the AES70 class tree, one field per level. The two sensor
// classes below share their first four fields and differ in the last.
constexpr std::initializer_list<std::uint16_t> block { 1, 1, 3 };
constexpr std::initializer_list<std::uint16_t> stringSensor { 1, 1, 2, 1, 12 };
constexpr std::initializer_list<std::uint16_t> uint32Sensor { 1, 1, 2, 1, 8 };

struct ModelTree : TreeFixture
{
    // Without a MainOutputsConfig the tree has no "MainOutputs" block, and without attributes
    // "DeviceInfo" has no fifth sensor. The model gets a share in the adapter, which the teardown
    // test counts.
    std::shared_ptr<DeviceModel> build(
        std::optional<MainOutputsConfig> mainOutputs = std::nullopt, std::vector<std::string> variantAttributes = {})
    {
        DeviceInfoConfig info { 0x4E19, "Duo", std::move(variantAttributes), "SY123", "1.2.3" };
        return makeDeviceModel(device, control, std::move(info), SettingsConfig {}, std::move(mainOutputs),
            std::chrono::milliseconds(10000));
    }

    std::shared_ptr<RecordingControlAdapter> control = std::make_shared<RecordingControlAdapter>();
};

// Kept apart from ModelTree so that a test can also create further trees as plain local objects,
// as TreeShapes does for each case.
struct DeviceModelFixture : testing::Test, ModelTree
{
};

// Encodes a member list as a 16-bit count followed by the entries; taking the count from the
// entries keeps the two in step.
bytes members(std::initializer_list<bytes> entries)
{
    return concat({ u16(static_cast<std::uint16_t>(entries.size())), concat(entries) });
}

TEST_F(DeviceModelFixture, TreeShapes)
{
    // Fresh device: "DeviceInfo" is 4096 and its sensors follow; then "Inputs", "Outputs",
    // "Mixes", "Settings" (no members here), "AutoGain" with "DurationMs" and the nested block
    // of one sensor and three commands, and "MainOutputs".
    struct Case
    {
        const char* name;
        // Supported and unsupported models come from different factories; shared_ptr<void> holds
        // either and still destroys it as its real type.
        std::function<std::shared_ptr<void>(ModelTree&)> build;
        bytes root;
        bytes deviceInfo;
        // Listed in sensor order. The second entry is a placeholder for "ProductId", which is a
        // number and is not read in this test.
        std::vector<std::string> deviceInfoReadings;
    };
    const auto fourSensors = [](aes70::OcaONo first)
    {
        return concat({ member(first, stringSensor), member(first + 1, uint32Sensor), member(first + 2, stringSensor),
            member(first + 3, stringSensor) });
    };
    const bytes sixChildren = concat({ member(4096, block), member(4101, block), member(4102, block),
        member(4103, block), member(4104, block), member(4105, block) });
    // A variant sensor takes 4101, so the blocks after "DeviceInfo" move up by one: "Inputs" from
    // 4101 to 4102, "AutoGain" from 4105 to 4106. Its text joins the attributes with a hyphen. An
    // unsupported device gets just "DeviceInfo" with name and number, and a missing name reads
    // "Unknown".
    const Case cases[] = {
        { "without main outputs", [](ModelTree& f) { return f.build(); }, concat({ u16(6), sixChildren }),
            concat({ u16(4), fourSensors(4097) }), { "Duo", "", "SY123", "1.2.3" } },
        { "with main outputs", [](ModelTree& f) { return f.build(MainOutputsConfig {}); },
            concat({ u16(7), sixChildren, member(4112, block) }), concat({ u16(4), fourSensors(4097) }),
            { "Duo", "", "SY123", "1.2.3" } },
        { "with variant attributes",
            [](ModelTree& f) {
                return f.build(std::nullopt, { "orvane", "x" });
            },
            concat({ u16(6), member(4096, block), member(4102, block), member(4103, block), member(4104, block),
                member(4105, block), member(4106, block) }),
            concat({ u16(5), fourSensors(4097), member(4101, stringSensor) }),
            { "Duo", "", "SY123", "1.2.3", "orvane-x" } },
        { "unsupported with a name",
            [](ModelTree& f) {
                return makeUnsupportedDeviceModel(f.device, { 0x4E20, "Quad" });
            },
            members({ member(4096, block) }), members({ member(4097, stringSensor), member(4098, uint32Sensor) }),
            { "Quad" } },
        { "unsupported without a name",
            [](ModelTree& f) {
                return makeUnsupportedDeviceModel(f.device, { 0x4E20, std::nullopt });
            },
            members({ member(4096, block) }), members({ member(4097, stringSensor), member(4098, uint32Sensor) }),
            { "Unknown" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new device for each case, so the numbering starts at 4096 again. The model is declared
        // after it and so is destroyed first, while the device it must leave still exists.
        ModelTree fresh;
        const auto model = c.build(fresh);
        EXPECT_EQ(fresh.call(100, ids::block::get_members).answer, c.root);
        EXPECT_EQ(fresh.call(4096, ids::block::get_members).answer, c.deviceInfo);
        EXPECT_EQ(fresh.call(4097, ids::string_sensor::get_string).answer, str(c.deviceInfoReadings[0]));
        // Unsupported models have one text reading and no objects 4099 and 4100.
        if (c.deviceInfoReadings.size() > 1)
        {
            EXPECT_EQ(fresh.call(4099, ids::string_sensor::get_string).answer, str(c.deviceInfoReadings[2]));
            EXPECT_EQ(fresh.call(4100, ids::string_sensor::get_string).answer, str(c.deviceInfoReadings[3]));
        }
        if (c.deviceInfoReadings.size() > 4)
        {
            EXPECT_EQ(fresh.call(4101, ids::string_sensor::get_string).answer, str(c.deviceInfoReadings[4]));
        }
    }
}

TEST_F(DeviceModelFixture, RootChildrenHaveTheirRolesAndProductIdIsANumber)
{
    const auto model = build(MainOutputsConfig {});
    EXPECT_EQ(memberRoles(100),
        (std::vector<std::string> {
            "DeviceInfo", "Inputs", "Outputs", "Mixes", "Settings", "AutoGain", "MainOutputs" }));
    EXPECT_EQ(memberRoles(4096),
        (std::vector<std::string> { "ProductName", "ProductId", "SerialNumber", "FirmwareVersion" }));
    // The answer is the reading followed by the lower and upper limits of its range.
    EXPECT_EQ(call(find({ "DeviceInfo", "ProductId" }), ids::uint32_sensor::get_reading).answer,
        concat({ u32(0x4E19), u32(0), u32(0xFFFFFFFF) }));
    struct Case
    {
        const char* role;
        std::uint8_t lockableStatus;
    };
    // Static blocks leave GetLockable unimplemented; dynamic ones answer it.
    for (const auto& c : { Case { "DeviceInfo", 8 }, Case { "Inputs", 0 }, Case { "Settings", 8 } })
    {
        SCOPED_TRACE(c.role);
        EXPECT_EQ(call(find({ c.role }), { 1, 2 }).status, c.lockableStatus);
    }
}

TEST_F(DeviceModelFixture, VariantAttributesBelongOnlyToTheOrvaneProductWithAnSySerial)
{
    struct Case
    {
        int productId;
        const char* serial;
        std::vector<std::string> expected;
    };
    // The rows after the first each change one input: another prefix, lower case, another product,
    // an empty serial number.
    const Case cases[] = {
        { 0x4E19, "SY0001", { "orvane" } },
        { 0x4E19, "SX0001", {} },
        { 0x4E19, "sy0001", {} },
        { 0x4E18, "SY0001", {} },
        { 0x4E19, "", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(variantAttributesOf(c.productId, c.serial), c.expected);
    }
}

TEST_F(DeviceModelFixture, TeardownTakesTheChildrenOffInTheReverseOrderOfBuilding)
{
    auto model = build(MainOutputsConfig {});
    // Subscribing after the build and discarding what has been written leaves just the teardown's
    // events to compare.
    subscribe(100);
    takeEvents();
    model.reset();
    const auto children = std::vector<bytes> { member(4096, block), member(4101, block), member(4102, block),
        member(4103, block), member(4104, block), member(4105, block), member(4112, block) };
    std::vector<bytes> expected;
    // Runs with remaining from 7 down to 0 and builds the member list for each count. The first,
    // with all seven children, is erased below because no removal announces it; the seven lists of
    // 6 to 0 members stay.
    for (std::size_t remaining = children.size() + 1; remaining-- > 0;)
    {
        bytes list = u16(static_cast<std::uint16_t>(remaining));
        for (std::size_t i = 0; i < remaining; ++i)
            list = concat({ list, children[i] });
        expected.push_back(changed(ids::block::members, list));
    }
    expected.erase(expected.begin());
    EXPECT_EQ(takeEvents(), expected);
    EXPECT_EQ(device.find_object(4096), nullptr);
    EXPECT_EQ(device.find_object(4112), nullptr);
    // The fixture is the last owner again, so neither the model nor a callback still holds the
    // adapter.
    EXPECT_EQ(control.use_count(), 1);
}

TEST_F(DeviceModelFixture, MixerEnabledIsAnnouncedOnlyOnChange)
{
    const auto model = build();
    const auto mixes = find({ "Mixes" });
    subscribe(mixes);
    model->setMixerEnabled(false);
    model->setMixerEnabled(false);
    // Two calls, one event: the block starts enabled, so the first call changes it and the second
    // finds the value already set.
    EXPECT_EQ(takeEvents(), (std::vector<bytes> { changed(ids::worker::enabled, u8(0)) }));
    EXPECT_EQ(call(mixes, ids::worker::get_enabled).answer, u8(0));
    model->setMixerEnabled(true);
    EXPECT_EQ(takeEvents(), (std::vector<bytes> { changed(ids::worker::enabled, u8(1)) }));
}

TEST_F(DeviceModelFixture, DeviceManagerAnswersTheApplicationsIdentity)
{
    device.create_manager<DeviceManager>(DeviceManagerConfig {});
    struct Case
    {
        const char* name;
        aes70::OcaMethodID method;
        bytes answer;
    };
    const Case cases[] = {
        { "role", { 1, 5 }, str("DeviceManager") },
        { "version", ids::device_manager::get_oca_version, u16(2) },
        { "name", ids::device_manager::get_device_name, str("Korvalund Control 2") },
        { "model", ids::device_manager::get_model_description,
            concat({ str("Korvalund"), str("Korvalund Control 2"), str("2.0.0") }) },
        { "enabled", ids::device_manager::get_enabled, u8(1) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call(1, c.method).answer, c.answer);
    }
    // Method 3.5 is SetDeviceName. It answers NotImplemented (8), so a controller can read the
    // name but not change it.
    EXPECT_EQ(call(1, { 3, 5 }, str("Other")).status, 8);
}

TEST_F(DeviceModelFixture, TheImpedanceSwitchListsItsValuesInPositionOrder)
{
    auto impedance = std::make_shared<actuators::Switch<ImpedanceMode>>(
        "Impedance", [](ImpedanceMode) {}, remotePositions<ImpedanceMode>());
    struct Case
    {
        ImpedanceMode value;
        std::uint16_t position;
    };
    // low comes last, so position 0 has to be reached by a change and cannot simply be where the
    // switch started. ohms110 has the value 2 but position 1, and med the reverse.
    for (const auto& c : { Case { ImpedanceMode::ohms110, 1 }, Case { ImpedanceMode::med, 2 },
             Case { ImpedanceMode::high, 3 }, Case { ImpedanceMode::low, 0 } })
    {
        impedance->update(c.value);
        EXPECT_EQ(impedance->adapter().GetPosition(), c.position);
    }
}

} // namespace

} // namespace deviceModelTests
