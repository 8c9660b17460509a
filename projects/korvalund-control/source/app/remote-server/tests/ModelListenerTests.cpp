/*
 * Checks that what happens in the Model reaches a paired phone through the Aes70Server, and that a
 * phone's gain command comes back into the Model. Each test changes the model or dispatches an
 * action, waits with settle() until the network thread has done its queued work, and then asks the
 * phone for values or takes the events it received. Tests on a hand-built state change the model
 * directly; those on a simulated device must also run the message loop until the device has
 * answered. The fixture's model, bus and store are shared by the server and the test.
 */
#include "app/remote/Aes70Server.h"

#include "NetTestSupport.h"
#include "Ocp1TestSupport.h"
#include "RemoteTreeTestSupport.h"
#include "SecurePhone.h"
#include "ServerTestSupport.h"
#include "SimulatedDeviceShown.h"

#include "crypto/KeyPair.h"
#include "device/models/VirtualDuon4thGen.h"
#include "korvalund/oca/AuthenticationAgent.h"
#include "model/CredentialStore.h"
#include "model/Model.h"
#include "model/actions/InputActions.h"
#include "model/actions/RemoteDeviceActions.h"
#include "testsupport/MessageLoop.h"
#include "zeroconf/DnsSd.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace modelListenerTests
{

namespace
{

using namespace tamberly;
using namespace netTestSupport;
using namespace remoteTreeTestSupport;
using korvalund::crypto::KeyPair;
using remoteServerTestSupport::SecurePhone;
namespace ids = aes70::classes;

// Gain and range are given as Level, not in decibels; tests that think in decibels convert with
// Decibels and toLevel(). Phantom power and peakward get a value here, so both start as present
// and off.
InputChannel preamp(int id, const juce::String& name)
{
    InputChannel channel;
    channel.id = vov::SourceId { id };
    channel.name = name;
    channel.supportsAutoGain = true;
    channel.controls.phantomPower = false;
    channel.controls.peakward = false;
    channel.controls.preampGain = utils::Level { 1.0f };
    channel.controls.preampGainRange = vov::GainRange { utils::Level { 0.01f }, utils::Level { 10.0f } };
    return channel;
}

// A Zeq Zenth's Zeq preamp with three modes, impedance and Velvane, a line pair that splits, and a
// mix with one channel per kind.
DeviceState zeqFixture(bool routableSources)
{
    using Mode = InputChannel::Mode;
    DeviceState state;
    state.productId = 0x4E1E;
    state.productName = "Zeq Zenth";
    state.sampleRate = 48000;
    state.mainOutputsMuted = false;
    auto zeq = preamp(128, "Analogue 1");
    zeq.availableInputModes = { { Mode::mic, vov::Available { true } }, { Mode::line, vov::Available { true } },
        { Mode::inst, vov::Available { true } } };
    zeq.controls.mode = Mode::mic;
    zeq.controls.highPassFilter = false;
    zeq.controls.velvane = false;
    zeq.controls.velvaneMode = vov::VelvaneMode::presence;
    zeq.controls.impedance = vov::ImpedanceMode::low;
    zeq.availableImpedanceModes = { { vov::ImpedanceMode::low, vov::Available { true } },
        { vov::ImpedanceMode::zeq110, vov::Available { true } }, { vov::ImpedanceMode::med, vov::Available { true } },
        { vov::ImpedanceMode::high, vov::Available { true } } };
    // The phone finds inputs by their position, counted from 1, and not by source id: source 128
    // is "Inputs/1" and source 2 is "Inputs/2".
    state.inputGroups = { InputGroup { "Analogue", { zeq, preamp(2, "Analogue 2") } } };

    StereoOutputChannel line;
    line.name = "Line 1 - 2";
    line.left.id = vov::DestinationId { 0 };
    line.left.name = "Line 1";
    line.right.id = vov::DestinationId { 1 };
    line.right.name = "Line 2";
    line.controls.isSplitToMono = false;
    state.outputGroups = { OutputGroup { "Analogue", 0, { line } } };

    Mix mix;
    mix.id = vov::MixId { 0 };
    mix.name = "Mix A";
    mix.leftMixerSource = vov::SourceId { 20 };
    mix.rightMixerSource = vov::SourceId { 21 };
    // The ids repeat those of the two inputs above, and each channel gets a group of its own, both
    // named "Inputs". Hiding source 2 in a later test therefore concerns the second group's only
    // channel.
    for (const auto& [id, name] : { std::pair(128, "Analogue 1"), std::pair(2, "Analogue 2") })
    {
        MonoMixerChannel channel;
        channel.id = vov::SourceId { id };
        channel.name = name;
        channel.isAvailable = true;
        mix.groups.push_back(MixerChannelGroup { "Inputs", { channel } });
    }
    state.mixes = { mix };
    state.mixerAvailable = true;
    state.mixerHasRoutableSources = routableSources;
    return state;
}

// Gives each test a running server and a phone that is already paired, with no device shown yet. A
// test calls show() first unless it is about the time before a device.
struct Following : testing::Test
{
    Following()
    {
        server = std::make_unique<Aes70Server>(model, bus, store);
        pairPhone();
    }

    ~Following() override
    {
        phone.reset();
        server.reset();
    }

    // A separate function because GoogleTest's ASSERT macros return from the function they stand
    // in, which a constructor does not allow. A fatal failure here, during construction, keeps
    // GoogleTest from running the test body, so the tests use phone without checking it.
    void pairPhone()
    {
        phone = remoteServerTestSupport::connectPairedPhone(*server, model, keys);
        ASSERT_TRUE(phone);
    }

    // Every task queued so far has run on the network thread.
    bool settle() { return remoteServerTestSupport::settle(*server); }

    // Replaces the whole device state and returns once the server has followed. If the assertion
    // fails, only show() returns: the calling test is marked as failed but goes on.
    void show(const DeviceState& state)
    {
        model.setDevice(state);
        ASSERT_TRUE(settle());
    }

    remoteServerTestSupport::RefusedAdvertising advertising;
    // The model, bus and store are declared before the server that is given them, so they are
    // destroyed after it. Keep this order when adding members.
    Model model;
    korvalund::ActionDispatcher bus;
    InMemoryCredentialStore store;
    std::unique_ptr<Aes70Server> server;
    KeyPair keys;
    std::unique_ptr<SecurePhone> phone;
};

TEST_F(Following, ModelChangesReachTheSubscribedPhoneOnlyWhenTheyChangeSomething)
{
    show(zeqFixture(true));
    const auto gain = phone->find({ "Inputs", "1", "Gain" });
    ASSERT_NE(gain, 0u);
    // Subscribed only after the tree is built, so the count below holds nothing but the two gain
    // changes.
    phone->subscribe(gain);
    model.setPreampGain(vov::SourceId { 128 }, utils::Level { 2.0f });
    model.setPreampGain(vov::SourceId { 128 }, utils::Level { 2.0f });
    ASSERT_TRUE(settle());
    // The answer itself is not needed. Events that the server sent earlier come before it in the
    // stream, so they have arrived once it is read, and the count below cannot miss a late second
    // one.
    phone->roleOf(aes70::object_numbers::root_block);
    EXPECT_EQ(phone->takeEventsOf(gain).size(), 1u) << "the same value twice is one change";

    // A block that does not exist changes nothing, and nothing fails.
    model.setPreampGain(vov::SourceId { 999 }, utils::Level { 2.0f });
    // Goes to the server directly, past the model, so the server's own handling of an unknown
    // source is exercised too. The role asked for afterwards shows that the connection and the
    // tree still work.
    server->updateInputGain(vov::SourceId { 77 }, utils::Decibels(-3.0));
    ASSERT_TRUE(settle());
    EXPECT_EQ(phone->roleOf(gain), "Gain");
}

TEST_F(Following, RulesOfTheZeqZenthSampleRateSplitAndAutoGain)
{
    using Mode = InputChannel::Mode;
    show(zeqFixture(true));
    const auto input = phone->find({ "Inputs", "1" });
    // Looks the object up by its role path. A path that leads nowhere gives 0, which is why
    // lookups are compared with 0u before they are relied on.
    const auto member = [&](std::string_view role) { return phone->find({ "Inputs", "1", role }); };
    // The Zeq Zenth's first inputs call their Velvane switch "ZeqLux".
    const std::vector<std::string_view> modeControls { "Gain", "StartAutoGainCommand", "HighPassFilter", "PhantomPower",
        "Impedance", "ZeqLux" };
    ASSERT_NE(input, 0u);
    const auto impedance = member("Impedance");
    const auto positions = [&] { return phone->call(impedance, ids::switch_::get_position_enableds).parameters; };

    struct Row
    {
        Mode mode;
        bool controlsEnabled;
        // The raw answer: a two-byte count, then one byte for each position. 0, 4, 1, 0, 0, 1
        // means four positions, of which only low and high can be chosen.
        bytes impedancePositions;
    };
    // Positions in the switch's order: low, "110", med, high.
    const Row rows[] = {
        { Mode::line, false, { 0, 4, 1, 1, 1, 1 } },
        { Mode::mic, true, { 0, 4, 1, 1, 1, 1 } },
        { Mode::inst, true, { 0, 4, 1, 0, 0, 1 } },
        { Mode::mic, true, { 0, 4, 1, 1, 1, 1 } },
    };
    // The order matters. The fixture starts in mic, so beginning with line makes the first row a
    // real change, and mic after line and again after inst proves that what was disabled comes
    // back. In line mode the impedance switch as a whole is disabled while its positions stay
    // enabled.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.mode));
        model.setInputMode(vov::SourceId { 128 }, row.mode);
        ASSERT_TRUE(settle());
        for (const auto role : modeControls)
            EXPECT_EQ(phone->enabled(member(role)), row.controlsEnabled) << role;
        EXPECT_EQ(positions(), row.impedancePositions);
    }

    // Above 96 kHz Peakward is off on every input.
    const auto safe = member("Safe");
    // 96000 is the limit itself and still allows it, 176400 lies above, and 48000 shows that the
    // switch returns. The phone knows this switch by the role "Safe".
    for (const auto& [rate, enabled] : { std::pair(96000, true), std::pair(176400, false), std::pair(48000, true) })
    {
        model.setSampleRate(utils::Hertz { rate });
        ASSERT_TRUE(settle());
        EXPECT_EQ(phone->enabled(safe), enabled) << rate;
        EXPECT_EQ(phone->enabled(phone->find({ "Inputs", "2", "Safe" })), enabled) << rate;
    }

    // A split pair: both halves their own names, the right one enabled; joined: the pair's name.
    const auto left = phone->find({ "Outputs", "1" });
    const auto right = phone->find({ "Outputs", "2" });
    const auto nameOf = [&](const char* output)
    {
        const auto answer = phone->call(phone->find({ "Outputs", output, "Name" }), ids::string_sensor::get_string);
        return std::string(answer.parameters.begin() + 2, answer.parameters.end());
    };
    for (const auto& [split, names] :
        { std::pair(true, std::pair("Line 1", "Line 2")), std::pair(false, std::pair("Line 1 - 2", "Line 1 - 2")) })
    {
        // The pair is addressed by its left destination, 0. The fixture starts joined, so
        // splitting first is a real change, and joining afterwards must undo both the names and
        // the right half's enabling.
        model.setSplitToMono(vov::DestinationId { 0 }, split);
        ASSERT_TRUE(settle());
        EXPECT_EQ(nameOf("1"), names.first);
        EXPECT_EQ(nameOf("2"), names.second);
        EXPECT_TRUE(phone->enabled(left));
        EXPECT_EQ(phone->enabled(right), split);
    }

    // Auto gain in progress: the phone cannot switch phantom power meanwhile.
    ASSERT_TRUE(model.startSingleTriggerAutoGainSession({ vov::SourceId { 2 } }, AutoGainState::inProgress));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(phone->enabled(phone->find({ "Inputs", "2", "PhantomPower" })));
    // Ending the session must give the switch back; without this half, a switch that stayed
    // disabled for good would pass.
    model.clearAutoGainSession();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(phone->enabled(phone->find({ "Inputs", "2", "PhantomPower" })));
}

TEST_F(Following, AHiddenMixerChannelLeavesOnlyWhenTheMixerHasRoutableSources)
{
    for (const bool routable : { true, false })
    {
        SCOPED_TRACE(routable);
        // Showing a device again rebuilds the tree, so the object number of the channel block is
        // looked up afresh in each round.
        show(zeqFixture(routable));
        const auto mix = phone->find({ "Mixes", "0", "Channels" });
        ASSERT_NE(mix, 0u);
        const auto before = phone->memberNumbers(mix).size();

        model.setMixerChannelHiddenForSource(vov::MixId { 0 }, vov::SourceId { 2 }, true);
        ASSERT_TRUE(settle());
        // The count is compared with the one taken before, not with a fixed number. With routable
        // sources the hidden channel's object goes; without them the block keeps all its members.
        EXPECT_EQ(phone->memberNumbers(mix).size(), routable ? before - 1 : before);
        model.setMixerChannelHiddenForSource(vov::MixId { 0 }, vov::SourceId { 2 }, false);
        ASSERT_TRUE(settle());
        EXPECT_EQ(phone->memberNumbers(mix).size(), before);
    }
}

TEST_F(Following, ADeviceChangeRebuildsTheTree)
{
    // Changes before any device reach nothing and are not kept for the first tree.
    server->updateInputGain(vov::SourceId { 128 }, utils::Decibels(-20.0));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(phone->memberNumbers(aes70::object_numbers::root_block).empty());

    remoteServerTestSupport::SimulatedDeviceShown shown(model, bus);
    auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
    options.serialNumber = "SYVD0000000103";
    ASSERT_TRUE(shown.connect(options));
    ASSERT_TRUE(settle());
    EXPECT_EQ(phone->memberRoles(aes70::object_numbers::root_block),
        (std::vector<std::string> { "DeviceInfo", "Inputs", "Outputs", "Mixes", "Settings", "AutoGain" }));

    // Gone: an empty root, told in one flush.
    phone->subscribe(aes70::object_numbers::root_block);
    // Taken after subscribing, so that the difference further down counts just the records caused
    // by clearing the device. The root block outlives its members, and the subscription to it
    // serves the later steps as well.
    auto flushes = phone->eventRecords;
    model.clearDevice();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(phone->memberNumbers(aes70::object_numbers::root_block).empty());
    const auto members = phone->takeEventsOf(aes70::object_numbers::root_block);
    ASSERT_FALSE(members.empty());
    // The last event must carry the final state, a member list with a count of zero. Earlier
    // events are allowed, but all of them have to fit into the one record checked next.
    EXPECT_EQ(members.back(), changed(ids::block::members, u16(0)));
    EXPECT_EQ(phone->eventRecords - flushes, 1u);

    // A product without a full tree shows its identity; a supported one arrives in one flush
    // after the removal's.
    auto unsupported = zeqFixture(true);
    unsupported.productId = 0x4E10;
    show(unsupported);
    EXPECT_EQ(
        phone->memberRoles(aes70::object_numbers::root_block), (std::vector<std::string> { "UnsupportedDeviceInfo" }));
    flushes = phone->eventRecords;
    show(zeqFixture(true));
    // One more than the six members that the simulated Duon showed above.
    EXPECT_EQ(phone->memberRoles(aes70::object_numbers::root_block).size(), 7u) << "with the main outputs";
    EXPECT_LE(phone->eventRecords - flushes, 2u) << "the removal, then the whole build";
}

// The value and range of a GetGain answer, in decibels.
std::array<float, 3> rangedGain(const bytes& answer)
{
    std::array<float, 3> values {};
    // Three four-byte floats are needed. A shorter answer yields NaN, which equals nothing, so the
    // comparisons in the test fail instead of passing on zeros.
    if (answer.size() < 12)
        return { std::nanf(""), std::nanf(""), std::nanf("") };
    // Offsets 0, 4 and 8 hold the value, the minimum and the maximum. The bits are reinterpreted,
    // not converted: 0x40E00000 becomes 7.0.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::bit_cast<float>(aes70::ocp1::read_u32(&answer[4 * i]));
    return values;
}

// A simulated Duon's linked pair, both on instrument (7 to 70 dB): the phone is told that range, not
// the one the tree was built with, and a gain it asks for outside it ends inside it, in the model
// and on the interface, for the input asked and for its partner. Back on line, the phone is told
// the wider range again.
TEST_F(Following, ThePhoneIsToldAndHeldToTheRangeTheInputHasNow)
{
    remoteServerTestSupport::SimulatedDeviceShown shown(model, bus);
    auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
    options.serialNumber = "SYVD0000000104";
    ASSERT_TRUE(shown.connect(options));
    ASSERT_TRUE(settle());
    const auto first = model.getInputChannels()[0].id;
    const auto second = model.getInputChannels()[1].id;
    const std::array gains { phone->find({ "Inputs", "1", "Gain" }), phone->find({ "Inputs", "2", "Gain" }) };
    ASSERT_NE(gains[0], 0u);
    ASSERT_NE(gains[1], 0u);
    const auto gainOf = [&](vov::SourceId input)
    { return utils::Decibels(model.getInputChannel(input)->controls.preampGain.value_or(utils::Level {})).value; };
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
    // Rounded to whole decibels, since a limit that went through Level and back need not be
    // exactly 7 or 70.
    const auto range = [&](std::size_t input)
    {
        const auto answer = rangedGain(phone->answerOf(gains[input], ids::gain::get_gain));
        return std::pair(std::round(answer[1]), std::round(answer[2]));
    };
    EXPECT_EQ(range(0), std::pair(0.0f, 70.0f));

    // The link has to be seen on the partner before the mode changes, because the mode is set on
    // the first input only and reaches the second through the link.
    bus.dispatch<actions::SetChannelLink>(first, true);
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return model.getInputChannel(second)->controls.linked.value_or(false); }));
    bus.dispatch<actions::SetInputMode>(first, InputChannel::Mode::inst);
    const vov::GainRange instrument { utils::Decibels(7.0).toLevel(), utils::Decibels(70.0).toLevel() };
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&]
        { return model.getPreampGainRange(second) == instrument && model.getPreampGainRange(first) == instrument; }));
    // Two waits for two threads: the message loop brings the device's answer into the model, and
    // settle() lets the network thread pass it on to the phone's objects.
    ASSERT_TRUE(settle());
    for (const std::size_t input : { 0u, 1u })
        EXPECT_EQ(range(input), std::pair(7.0f, 70.0f)) << "Inputs/" << input + 1;

    struct Row
    {
        const char* name;
        std::size_t input;
        float asked;
        double held;
    };
    // Each held value differs from the one in the row before (20, 7, 30, 7, 70), so the wait below
    // cannot be satisfied by a gain left over from the previous row.
    const Row rows[] = {
        { "inside the range", 0, 20, 20 },
        { "below it", 0, 2, 7 },
        { "the partner, inside", 1, 30, 30 },
        { "the partner, below", 1, 3, 7 },
        { "above it", 0, 80, 70 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A gain outside the range is not refused: asking for 2 answers with status 0, and both
        // inputs then settle at 7.
        EXPECT_EQ(phone->call(gains[row.input], ids::gain::set_gain, f32(row.asked)).status, 0);
        EXPECT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return near(gainOf(first), row.held) && near(gainOf(second), row.held); }))
            << gainOf(first) << " and " << gainOf(second);
        ASSERT_TRUE(settle());
        for (const std::size_t input : { 0u, 1u })
            EXPECT_NEAR(rangedGain(phone->answerOf(gains[input], ids::gain::get_gain))[0], row.held, 0.01);
    }

    bus.dispatch<actions::SetInputMode>(first, InputChannel::Mode::line);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&]
        { return model.getPreampGainRange(first) != instrument && model.getPreampGainRange(second) != instrument; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(range(0), std::pair(0.0f, 70.0f));
}

} // namespace

} // namespace modelListenerTests
