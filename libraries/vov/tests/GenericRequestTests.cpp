#include "vov/Exception.h"
#include "vov/requests/CommandHandler.h"
#include "vov/requests/Commands.h"
#include "vov/strategy/KdpDeviceStrategy.h"

#include "kdp/AppSpace.h"
#include "kdp/PalDeviceProxy.h"
#include "kdp/metadata/Metadata.h"
#include "pal/DcpProtocol.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "../../kdp/tests/DescriptionText.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/Fault.h"
#include "deviceemulator/VendorAppSpace.h"
#include "deviceemulator/VendorMetadata.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace genericRequestTests
{

namespace
{

namespace commands = vov::kdp::commands;
using appspacetest::raw;

// "gain" [0], "mode" [1], "pair" [2, 4), "levels" [4, 7). A write of "gain" sends id 5; only
// the immediate save has an id (20).
const std::string description = kdptest::descriptionText(R"({"product-name": "Test Interface"})",
    R"("enums": {"eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint8", "enumerators": {"eMSG_FLASH_CTRL": 20}},
            "eMode": {"type": "uint8", "enumerators": {"eA": 0, "eB": 1}}},
  "structs": {
    "Pair": {"members": {"left": {"type": "uint8", "offset": 0, "size": 1},
                         "right": {"type": "uint8", "offset": 1, "size": 1}}},
    "APP_SPACE": {"members": {
      "gain": {"type": "int8", "offset": 0, "size": 1, "notify-device": 5},
      "mode": {"type": "eMode", "offset": 1, "size": 1},
      "pair": {"type": "Pair", "offset": 2, "size": 2},
      "levels": {"type": "uint8", "offset": 4, "size": 3, "array-shape": [3]}
  }}})");

// What a reply holds, as text.
std::string describe(const vov::Result<std::any>& answer)
{
    if (! answer)
        return "error: " + answer.error().what();
    const auto& value = *answer;
    if (! value.has_value())
        return "empty";
    if (const auto* text = std::any_cast<std::string>(&value))
        return *text;
    if (const auto* number = std::any_cast<std::uint32_t>(&value))
        return fmt::format("uint32 {}", *number);
    if (const auto* names = std::any_cast<std::vector<std::string>>(&value))
    {
        auto sorted = *names;
        std::sort(sorted.begin(), sorted.end());
        return fmt::format("names {}", fmt::join(sorted, " "));
    }
    if (const auto* config = std::any_cast<commands::MixerConfig>(&value))
        return fmt::format("mixer {} x {}", config->numOutputs, config->numInputs);
    if (const auto* level = std::any_cast<utils::Level>(&value))
        return fmt::format("gain {}", level->toGain());
    if (const auto* levels = std::any_cast<std::vector<utils::Level>>(&value))
    {
        std::vector<float> gains;
        for (const auto& l : *levels)
            gains.push_back(l.toGain());
        return fmt::format("gains [{}]", fmt::join(gains, " "));
    }
    return std::string("unexpected reply type ") + value.type().name();
}

class MetadataStrategy : public vov::KdpDeviceStrategy
{
public:
    explicit MetadataStrategy(std::optional<kdp::metadata::Metadata> metadata)
        : vov::KdpDeviceStrategy(vov::KdpDevice::ChangeBroadcaster {})
        , metadata(std::move(metadata))
    {
    }

    std::optional<kdp::metadata::Metadata> getMetadata() const override { return metadata; }

private:
    std::optional<kdp::metadata::Metadata> metadata;
};

// The generic device takes buffer sizes from 32 to 2048 and reports 0; this one also keeps the
// size it was given, or refuses it as the audio driver may.
class BufferKeepingDevice : public deviceemulator::EmulatedDevice
{
public:
    using deviceemulator::EmulatedDevice::EmulatedDevice;

    void setBufferSize(std::uint32_t frames) override
    {
        if (refusal)
            throw std::runtime_error(*refusal);
        bufferSize = frames;
    }
    std::uint32_t getBufferSize() override { return bufferSize; }

    std::uint32_t bufferSize = 256;
    std::optional<std::string> refusal;
};

class GenericRequests : public ::testing::Test
{
protected:
    GenericRequests()
    {
        emulator->withState(
            [](deviceemulator::DeviceState& s)
            {
                s.mixer.outputs = 18;
                s.mixer.inputs = 25;
                s.mixer.coefficients.assign(18 * 25, 0);
                // Output 1, input 2 at unity.
                s.mixer.coefficients[25 + 2] = 1 << 14;
                s.peaks.meters = { 0, 1u << 23 };
            });
        deviceemulator::serveMetadata(*emulator, deviceemulator::makeMetadataBlob(description));
        memory->writeSilently(0, raw({ 0xFD, 1, 7, 8, 1, 2, 3 }));
        device->initialise();
        appSpace = std::make_unique<kdp::AppSpace>(*device, metadata);
        memory->clearReceivedNotifications();
    }

    // Through the proxy, as on a connected device.
    std::string handle(const std::any& request)
    {
        return describe(vov::kdp::CommandHandler(proxy, *appSpace).handle(request));
    }

    const kdp::metadata::Metadata metadata { description };
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory
        = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(metadata));
    std::shared_ptr<BufferKeepingDevice> device = std::make_shared<BufferKeepingDevice>(emulator);
    kdp::PalDeviceProxy proxy { device, [](std::chrono::milliseconds) {} };
    std::unique_ptr<kdp::AppSpace> appSpace;
};

TEST_F(GenericRequests, EveryRequestKindIsAnsweredWithItsReply)
{
    struct Case
    {
        std::any request;
        std::string expected;
    };
    const Case cases[] = {
        { commands::GetAppSpaceMember { "pair" }, R"({"left":7,"right":8})" },
        { commands::GetAppSpaceMember { "levels" }, "[1,2,3]" },
        { commands::GetAppSpaceMember { "levels[2]" }, "3" },
        { commands::GetAppSpaceMember { "pair.right" }, "8" },
        { commands::GetAppSpaceMember { "gain" }, "-3" },
        { commands::GetAppSpaceMember { "mode" }, R"("eB")" },
        { commands::GetAppSpaceMember { "pair..left" }, "error: failed to parse path: Expected identifier" },
        { commands::GetAppSpaceMember { "missing" }, "error: Member 'missing' does not exist" },
        { commands::GetAppSpaceMemberNames {}, "names gain levels mode pair" },
        { commands::GetBufferSize {}, "uint32 256" },
        { commands::GetMixerConfig {}, "mixer 18 x 25" },
        { commands::GetMixerLevel { 1, 2 }, "gain 1" },
        { commands::GetMixerLevel { 2, 1 }, "gain 0" },
        { commands::GetMixerLevel { 18, 0 }, "error: mixer output 18 is beyond the device's 18 mixer outputs" },
        { commands::GetPeaks {}, "gains [0 0.50000006]" },
        { commands::GetMetadata {}, metadata.toString() },
        { std::any {}, "error: command not handled" },
        { 7, "error: command not handled" },
        { std::string("GetPeaks"), "error: command not handled" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.request.type().name());
        EXPECT_EQ(handle(c.request), c.expected);
    }
    EXPECT_TRUE(vov::kdp::CommandHandler(*device, *appSpace).handle(7).error().is<vov::NotImplemented>());
    // The table was filled by the library as linked into this program, not by a registration
    // that a linker could have dropped.
    EXPECT_EQ(vov::kdp::handlers().size(), 10u);
}

TEST_F(GenericRequests, AMemberIsWrittenOnlyFromValidJsonThatFitsAndSavedOnlyAfterTheWrite)
{
    using deviceemulator::Fault;
    constexpr auto vendor = Pal::dcp::category::vendor;
    struct Case
    {
        commands::SetAppSpaceMember request;
        std::optional<Fault> fault;
        std::string expected;
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint32_t> notifications;
    };
    const std::vector<std::uint8_t> untouched = raw({ 0xFD, 1, 7, 8, 1, 2, 3 });
    const Case cases[] = {
        { { "gain", "-6", false }, {}, "empty", raw({ 0xFA, 1, 7, 8, 1, 2, 3 }), { 5 } },
        { { "gain", "-6", true }, {}, "empty", raw({ 0xFA, 1, 7, 8, 1, 2, 3 }), { 5, 20 } },
        { { "mode", R"("eA")", true }, {}, "empty", raw({ 0xFD, 0, 7, 8, 1, 2, 3 }), { 20 } },
        { { "pair", R"({"right": 9, "left": 4})", false }, {}, "empty", raw({ 0xFD, 1, 4, 9, 1, 2, 3 }), {} },
        { { "levels[1]", "200", false }, {}, "empty", raw({ 0xFD, 1, 7, 8, 1, 200, 3 }), {} },
        { { "gain", "null", true }, {}, "error: value is not valid JSON", untouched, {} },
        { { "gain", "{", true }, {}, "error: value is not valid JSON", untouched, {} },
        { { "gain", "/* quiet */ 1", true }, {}, "error: value is not valid JSON", untouched, {} },
        { { "gain", "300", true }, {}, "error: Could not serialise. Value is out of range.", untouched, {} },
        { { "gain", "1.5", true }, {}, "error: value holds a number that is not an integer", untouched, {} },
        { { "pair", R"({"left": 4, "right": 2.0})", true }, {}, "error: value holds a number that is not an integer",
            untouched, {} },
        { { "levels", "[1, 256, 3]", true }, {}, "error: Could not serialise. Value is out of range.", untouched, {} },
        { { "missing", "1", true }, {}, "error: Member 'missing' does not exist", untouched, {} },
        { { "gain[", "1", true }, {}, "error: failed to parse path: Expected index", untouched, {} },
        // The device refuses the write: nothing is saved.
        { { "gain", "-6", true }, Fault::status(9).on(vendor, deviceemulator::appSpaceWrite),
            "error: App space write of bytes [0, 1) failed with DCP status 0x9", untouched, {} },
        // The save fails after the write went through: the save's failure is the answer.
        { { "gain", "-6", true }, Fault::status(9).on(vendor, deviceemulator::appSpaceNotify).after(1),
            "error: App space notification 20 failed with DCP status 0x9", raw({ 0xFA, 1, 7, 8, 1, 2, 3 }), { 5 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.request.member + " = " + c.request.value);
        memory->writeSilently(0, untouched);
        appSpace = std::make_unique<kdp::AppSpace>(*device, metadata);
        memory->clearReceivedNotifications();
        if (c.fault)
            emulator->injectFault(*c.fault);
        EXPECT_EQ(handle(c.request), c.expected);
        EXPECT_EQ(memory->read(0, 7), c.bytes);
        EXPECT_EQ(memory->getReceivedNotifications(), c.notifications);
    }
}

TEST_F(GenericRequests, BufferSizesAndMixerLevelsAreCheckedAgainstTheDevice)
{
    struct Case
    {
        std::any request;
        std::string expected;
    };
    const Case cases[] = {
        { commands::SetBufferSize { 32 }, "empty" },
        { commands::SetBufferSize { 31 }, "error: requested buffer size is smaller than device can support" },
        { commands::SetBufferSize { 2048 }, "empty" },
        { commands::SetBufferSize { 2049 }, "error: requested buffer size is larger than device can support" },
        { commands::SetMixerLevel { 17, 24, utils::Level(0.5f) }, "empty" },
        { commands::SetMixerLevel { 18, 0, utils::Level(0.25f) },
            "error: mixer output 18 is beyond the device's 18 mixer outputs" },
        { commands::SetMixerLevel { 0, 25, utils::Level(0.25f) },
            "error: mixer input 25 is beyond the device's 25 mixer inputs" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(handle(c.request), c.expected);

    const auto state = emulator->getState();
    EXPECT_EQ(device->bufferSize, 2048u);
    EXPECT_EQ(state.mixer.coefficients.back(), 1 << 13);
    EXPECT_EQ(std::count(state.mixer.coefficients.begin(), state.mixer.coefficients.end(), 0), 18 * 25 - 2);
    EXPECT_EQ(handle(commands::GetMixerLevel { 17, 24 }), "gain 0.5");
}

// The proxy only logs a failed transfer: the request reports it, instead of success or silence.
TEST_F(GenericRequests, FailedMixerPeakAndBufferSizeTransfersAreTheRequestsError)
{
    namespace dcp = Pal::dcp;
    using deviceemulator::Fault;
    struct Case
    {
        const char* name;
        std::optional<Fault> fault;
        std::any request;
        std::string expected;
    };
    const Case cases[] = {
        { "mixer write", Fault::status(19).on(dcp::category::mixer, dcp::mixerCommand::write),
            commands::SetMixerLevel { 17, 24, utils::Level(0.5f) },
            "error: Encountered an error whilst setting mixer coefficients: 19" },
        { "mixer read", Fault::status(19).on(dcp::category::mixer, dcp::mixerCommand::read),
            commands::GetMixerLevel { 1, 2 }, "error: Encountered an error whilst fetching mixer coefficients: 19" },
        { "peaks", Fault::status(19).on(dcp::category::peak, dcp::peakCommand::read), commands::GetPeaks {},
            "error: Encountered an error whilst fetching peaks: 19" },
        { "buffer size", std::nullopt, commands::SetBufferSize { 64 }, "error: buffer size refused" },
    };
    device->refusal = "buffer size refused";
    const auto before = emulator->getState().mixer.coefficients;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        emulator->clearFaults();
        if (c.fault)
            emulator->injectFault(*c.fault);
        EXPECT_EQ(handle(c.request), c.expected);
    }
    EXPECT_EQ(emulator->getState().mixer.coefficients, before);
    EXPECT_EQ(device->bufferSize, 256u);
}

TEST_F(GenericRequests, AreAnsweredFromTheStrategysDescriptionOnly)
{
    const MetadataStrategy without { std::nullopt };
    EXPECT_EQ(describe(vov::kdp::answerGenericRequest(*device, without, commands::GetAppSpaceMemberNames {})),
        "error: device does not have metadata");

    const MetadataStrategy with { metadata };
    EXPECT_EQ(describe(vov::kdp::answerGenericRequest(*device, with, commands::GetAppSpaceMember { "pair" })),
        R"({"left":7,"right":8})");
    EXPECT_EQ(describe(vov::kdp::answerGenericRequest(*device, with, std::any {})), "error: command not handled");
}

} // namespace

} // namespace genericRequestTests
