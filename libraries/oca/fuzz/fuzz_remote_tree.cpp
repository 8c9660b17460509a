// A phone's commands to the objects of the remote-control tree: every method of every object
// with any parameters. Each record of the input is one command: a target byte (an object of the
// tree, or a manager or the root block), the method's level and index, a parameter length and
// the parameters. Whatever happens, the device answers with whole PDUs and stays consistent.
#include "aes70/DeviceImpl.h"
#include "aes70/Encoding.h"
#include "aes70/testing/MemoryConnection.h"
#include "aes70/testing/PduCheck.h"
#include "korvalund/oca/Actuators.h"
#include "korvalund/oca/AuthenticationAgent.h"
#include "korvalund/oca/DeviceModel.h"
#include "korvalund/oca/RemoteValues.h"
#include "korvalund/oca/Sensors.h"
#include "korvalund/oca/testkit/RecordingControlAdapter.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace
{

using namespace korvalund::oca;

// Appends the high byte first: 0x1234 goes out as 0x12, 0x34, whatever the byte order of the host.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Sends the upper half before the lower one, so the four bytes stay in big-endian order; the casts
// drop the bits that belong to the other half.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v >> 16));
    put16(out, static_cast<std::uint16_t>(v));
}

// Builds one PDU holding a single command. Both sizes are computed up front from the parameter
// length, so a field added here must also change the constants.
std::vector<std::uint8_t> commandPdu(std::uint32_t handle, std::uint32_t target, std::uint16_t level,
    std::uint16_t index, std::span<const std::uint8_t> parameters)
{
    std::vector<std::uint8_t> out { 0x3B };
    put16(out, 1);
    // The size leaves out the leading 0x3B. The 9 is the rest of the header (2 + 4 + 1 + 2) and
    // the 17 the fixed part of the command (4 + 4 + 4 + 2 + 2 + 1). Three parameter bytes give 29
    // here and 20 in the command's own size.
    put32(out, static_cast<std::uint32_t>(9 + 17 + parameters.size()));
    out.push_back(1);
    put16(out, 1);
    put32(out, static_cast<std::uint32_t>(17 + parameters.size()));
    put32(out, handle);
    put32(out, target);
    put16(out, level);
    put16(out, index);
    // The parameter count says only whether bytes follow, not how many values they encode, so it
    // can disagree with what the method expects.
    out.push_back(parameters.empty() ? 0 : 1);
    out.insert(out.end(), parameters.begin(), parameters.end());
    return out;
}

// Aborts because the fuzzer reports a crash together with the input, whereas a return value would
// go unnoticed.
void checkPdus(const std::vector<std::uint8_t>& written)
{
    if (! aes70::testing::are_whole_pdus(written))
        std::abort();
}

// Answers every other request at once and keeps the rest for the end.
struct PairingAdapter : AuthenticationAdapter
{
    void requestApproval(
        RequesterId, std::vector<std::uint8_t>, std::vector<std::uint8_t>, bool, ReplyCallback reply) override
    {
        take(std::move(reply));
    }
    void sendQRData(RequesterId, std::vector<std::uint8_t>, ReplyCallback reply) override { take(std::move(reply)); }
    // Kept replies stay in the list when their requester leaves, so they can be called after it
    // has gone.
    void requesterLeft(RequesterId) override { }

    // Approvals and QR requests share one counter: the first request is kept, the second is
    // approved before the call that made it returns, the third is kept again.
    void take(ReplyCallback reply)
    {
        if (++requests % 2 == 0)
            reply(Decision::approve);
        else
            kept.push_back(std::move(reply));
    }

    int requests = 0;
    std::vector<ReplyCallback> kept;
};

MainOutputsConfig everyMainOutput()
{
    MainOutputsConfig config;
    config.activeMonitorGroup = MainOutputsConfig::ActiveMonitorGroup { false, MonitorGroup { 1 },
        { { MonitorGroup { 0 }, "main" }, { MonitorGroup { 1 }, "alt" } } };
    config.mute = true;
    config.dim = false;
    config.gain = utils::Decibels(-12);
    config.sumToMono = MainOutputsConfig::SumToMono { true, false };
    return config;
}

struct Tree
{
    // The initialisers use control and pairing, which is valid only because those members are
    // declared before model and agent and so are constructed first.
    explicit Tree(aes70::dynamic_device::device_impl& device)
        : model(makeDeviceModel(device, control, { 0x4E19, "Duo", { "orvane" }, "SY1", "1.0" },
            { SettingsConfig::DirectMonitor { true, DirectMonitorMode::stereo } }, everyMainOutput(),
            std::chrono::milliseconds(10000)))
        , agent(makeAuthenticationAgent(device, pairing))
    {
        InputChannelConfig input;
        input.id = 3;
        input.phantomPower = false;
        input.autoGain = InputChannelConfig::AutoGain {};
        input.velvane = InputChannelConfig::Velvane { true, VelvaneMode::presence, "VelvaneOn" };
        input.inputMode = InputChannelConfig::InputModeConfig { InputMode::line, { InputMode::line, InputMode::inst } };
        input.gain = InputChannelConfig::Gain { 0, 60, 30 };
        input.impedance = ImpedanceMode::high;
        input.drive = InputChannelConfig::Amount { true, 0, 10, 5 };
        model->addInputChannel(3, input);
        model->addOutputChannel(0, { 1, "Line", OutputChannelType::line, 7, false, true, utils::Decibels(-6), false },
            { { 7, "A" }, { 8, "B" } });
        model->addOutputChannel(1, { 2, "Empty" }, {});
        model->addMix(0, { 0, "Mix", "Cue", utils::Decibels(0), false });
        MixerChannelConfig source;
        source.mixId = 0;
        source.sourceId = 3;
        source.order = 1;
        source.pan = 0.0f;
        model->addMixerChannel(0, 3, source);
        // Reuses the previous source, so mix, order and pan carry over and only the source id and
        // the link mode differ.
        source.sourceId = 1;
        source.linkMode.fixed = 1;
        model->addMixerChannel(0, 1, source);
        auto block = device.get_root_block().create_child<aes70::dynamic_device::dynamic_block>("Test");
        // A generic lambda, so the same object serves actuators whose values have different types;
        // Command passes no value and needs its own.
        const auto none = [](auto) {};
        block->create_child<actuators::BooleanActuator>("Boolean", none);
        block->create_child<actuators::Command>("Command", [] {});
        block->create_child<actuators::Gain>("Gain", none, utils::Decibels(-10), utils::Decibels(60));
        block->create_child<actuators::Mute>("Mute", none);
        block->create_child<actuators::Pan>("Pan", none);
        block->create_child<actuators::StringActuator>("Name", none);
        block->create_child<actuators::Uint32Actuator>("Amount", none, 0u, 100u);
        block->create_child<actuators::Switch<ImpedanceMode>>("Impedance", none, remotePositions<ImpedanceMode>());
        // A switch without any positions, the edge case in which no requested position can be
        // found in the list.
        block->create_child<actuators::Switch<int>>("Empty", none, std::vector<std::pair<int, std::string>> {});
        block->create_child<sensors::BooleanSensor>("Clip");
        block->create_child<sensors::FloatSensor>("Ratio", 0.0f, 1.0f);
        block->create_child<sensors::LevelSensor>("Level", utils::Decibels(-63), utils::Decibels(0));
        block->create_child<sensors::StringSensor>("Text");
        block->create_child<sensors::Uint32Sensor>("Count");
        blocks.push_back(block);
    }

    std::shared_ptr<testkit::RecordingControlAdapter> control = std::make_shared<testkit::RecordingControlAdapter>();
    std::shared_ptr<PairingAdapter> pairing = std::make_shared<PairingAdapter>();
    std::shared_ptr<DeviceModel> model;
    std::shared_ptr<AuthenticationModel> agent;
    std::vector<std::shared_ptr<aes70::device::object>> blocks;
};

} // namespace

// The device is declared before the tree and the connections, so it is destroyed after everything
// that refers to it. The tree has to be complete before the object numbers are collected, or its
// objects would not be targeted.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    aes70::dynamic_device::device_impl device;
    Tree tree(device);
    aes70::testing::manual_clock clock;
    aes70::testing::memory_connection connection(device, clock);
    aes70::testing::memory_connection listener(device, clock);
    // These fixed entries keep the list from being empty, so the modulo that picks a target never
    // divides by zero.
    std::vector<aes70::OcaONo> numbers { 1, 4, 100 };
    for (auto ono = aes70::object_numbers::first_dynamic; device.find_object(ono) != nullptr; ++ono)
    {
        numbers.push_back(ono);
        // The second connection subscribes to each object found, so that notifications caused by
        // the first one's commands are checked as well.
        listener.add_subscription({ ono, aes70::property_changed_event }, { 1, { 1, 1 } });
    }

    const std::span<const std::uint8_t> input(data, size);
    std::size_t at = 0;
    std::uint32_t handle = 0;
    // A record needs its four leading bytes; one to three left over at the end are ignored. Each
    // pass advances by at least four, so the loop ends.
    while (at + 4 <= input.size() && ! connection.is_closed())
    {
        const auto target = numbers[input[at] % numbers.size()];
        // Levels run from 0 to 5 and indexes from 0 to 19, which keeps most inputs near numbers a
        // method could have while still including 0.
        const std::uint16_t level = input[at + 1] % 6;
        const std::uint16_t index = input[at + 2] % 20;
        // The loop condition guarantees that the subtraction cannot wrap. With 10 bytes of input,
        // a first record asking for 200 parameter bytes gets the 6 that remain.
        const std::size_t length = std::min<std::size_t>(input[at + 3], input.size() - at - 4);
        // Handles start at 1 and differ for each command. The bytes 4, 3, 5, 2, 0xAA, 0xBB call
        // level 3, index 5 on the second dynamic object with two parameter bytes, and the next
        // record starts at 6.
        connection.read(commandPdu(++handle, target, level, index, input.subspan(at + 4, length)));
        at += 4 + length;
        // Checking after each command makes a malformed PDU stop the run at the command that led
        // to it.
        checkPdus(connection.take_written());
        checkPdus(listener.take_written());
    }
    // Late replies: to the connection, or to nobody once it closed.
    for (auto& reply : tree.pairing->kept)
        reply(Decision::deny);
    // The late replies can make the connection write again, after the last check in the loop.
    checkPdus(connection.take_written());
    return 0;
}
