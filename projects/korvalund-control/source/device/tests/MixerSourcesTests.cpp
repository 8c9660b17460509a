/*
 * Checks how sources are given mixer inputs, how they are taken out again and how two single
 * channels are merged into a pair. RoutingDevice keeps each routing table it is sent, and the
 * fixture connects it to a handle through the mediation kit. A test scripts the current routings,
 * makes an edit, waits until the device has handled it and compares the recorded tables or logged
 * calls. The edits return before the device has acted, so results may be read only after that
 * wait. The last test covers the routing queries alone and needs no device.
 */
#include "ScriptedDeviceFixture.h"

#include "device/MixerSources.h"

#include "model/DeviceTree.h"

namespace tamberly
{
namespace mixerSourcesTests
{

namespace
{

using scripteddevicefixture::output;
using vov::ChannelType;

vov::SourceId source(int number)
{
    return vov::SourceId { number };
}

vov::Routing route(int from, int to)
{
    return { vov::ValidSourceId { from }, vov::ValidDestinationId { to } };
}

// Mixer inputs 11 to 14 behind a line output 1.
std::vector<vov::Channel<vov::DestinationId>> mixerOutputs()
{
    return { output(1, ChannelType::analogue, "Line 1"), output(11, ChannelType::mixer, "Mixer 1"),
        output(12, ChannelType::mixer, "Mixer 2"), output(13, ChannelType::mixer, "Mixer 3"),
        output(14, ChannelType::mixer, "Mixer 4") };
}

// Records what the device is asked to route, so allocations can be compared whole.
class RoutingDevice : public mediationkit::ScriptedDevice
{
public:
    vov::Result<void> setRoutings(const vov::Routings& routings) override
    {
        // The device's calls and the test's getSent can come from different threads, hence the
        // lock. The table is recorded before the scripted answer is looked up, so a call that is
        // scripted to fail would be recorded as well.
        const std::lock_guard lock(written);
        sent.push_back(routings);
        return ScriptedDevice::setRoutings(routings);
    }

    std::vector<vov::Routings> getSent()
    {
        const std::lock_guard lock(written);
        // Returns a copy made under the lock, so the caller can compare it while the device goes
        // on recording.
        return sent;
    }

private:
    std::mutex written;
    std::vector<vov::Routings> sent;
};

struct AllocationFixture : ::testing::Test
{
    AllocationFixture()
    {
        auto made = std::make_unique<RoutingDevice>();
        // The pointer has to be taken before the move below, which hands the device over to the
        // kit.
        device = made.get();
        handle = std::make_unique<vov::Device>(kit.connect(std::move(made)));
        device->answer("getOutputs", mixerOutputs());
        // These calls return no value, so they are scripted to succeed rather than to answer.
        device->accept("setRoutings");
        device->accept("clearRoutings");
    }

    std::vector<vov::Routings> sentAfter(const std::function<void()>& edit)
    {
        // The edit does not wait for its own calls. Asking for the product afterwards and waiting
        // for that reply makes sure they have been handled; the reply itself does not matter. The
        // result holds everything sent since the fixture was made, not just this edit's calls.
        edit();
        (void)handle->getProductId().get();
        return device->getSent();
    }

    mediationkit::MediationKit kit;
    // Not owned; used to script and inspect the device after the kit has taken it.
    RoutingDevice* device = nullptr;
    // Declared after kit and so destroyed before it.
    std::unique_ptr<vov::Device> handle;
};

using Allocation = AllocationFixture;

TEST_F(Allocation, RoutesEachNewSourceToTheNextFreeInput)
{
    // Inputs 12 and 13 are taken, which leaves 11 and 14. Source 1 gets 11, source 3 is already on
    // 13, source 2 gets 14 and nothing is left for source 4. The table sent contains the existing
    // routings too, not only the additions.
    device->answer("getRoutings", std::vector { route(9, 12), route(3, 13) });
    const auto sent = sentAfter([&] { addSourcesToMixer(*handle, { source(1), source(3), source(2), source(4) }); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (vov::Routings { route(9, 12), route(3, 13), route(1, 11), route(2, 14) }))
        << "source 3 keeps its input; source 4 finds none";

    // The count is still 1 because it includes the call from the first edit.
    device->answer("getRoutings", std::vector { route(5, 11), route(6, 12), route(7, 13), route(8, 14) });
    EXPECT_EQ(sentAfter([&] { addSourcesToMixer(*handle, { source(1) }); }).size(), 1u) << "a full mixer: no call";
}

TEST_F(Allocation, AFailedReadMakesNoCall)
{
    for (const auto* failing : { "getRoutings", "getOutputs" })
    {
        SCOPED_TRACE(failing);
        // Both answers are set again in each round, so that the failure scripted in the previous
        // round does not carry over.
        device->answer("getRoutings", std::vector { route(9, 12) });
        device->answer("getOutputs", mixerOutputs());
        device->failDisconnected(failing);
        EXPECT_TRUE(sentAfter([&] { addSourcesToMixer(*handle, { source(1) }); }).empty())
            << "unknown routings would make every occupied input look free";
    }
}

TEST_F(Allocation, RemovalClearsTheFirstMixerRoutingOfEachSource)
{
    device->answer("getRoutings", std::vector { route(1, 1), route(1, 11), route(2, 12), route(1, 13) });
    removeSourcesFromMixer(*handle, { source(1), source(7) });
    (void)handle->getProductId().get();
    EXPECT_EQ(device->getCallsOf("clearRoutings"), std::vector<std::string> { "clearRoutings(_)" });
}

// One merge of two single channels. The effective mute is what is heard, the plain mute is what
// was set on the channel itself; they differ when another channel's solo silences this one. The
// right channel's own mute is false in each case.
struct MergeCase
{
    const char* name;
    float leftGain;
    float rightGain;
    bool leftMute, leftEffectiveMute, rightSolo, rightEffectiveMute;
    bool leftHidden, rightHidden;
    std::vector<std::string> expectedControls;
};

TEST_F(Allocation, MergeReconcilesControlsAndGivesBothSourcesInputs)
{
    // The lower gain is kept: 0.25 is 20 * log10(0.25) = -12.0412 dB, and 0.5 is -6.0206 dB. In
    // the first case the left mute was really set, so the pair is muted and loses the solo. In the
    // second the left is silent only through a solo, so the solo stays and the mute is off. The
    // calls name source 1 only, the left half.
    const MergeCase cases[] = {
        { "quieter level, a real mute wins over a solo", 0.7f, 0.25f, true, true, true, false, true, false,
            { "setMixerLevel(0, 1, -12.0412 dB)", "setMixerSolo(0, 1, false)", "setMixerMute(0, 1, true)" } },
        { "a mute that only the solo of another causes is no mute", 0.5f, 0.5f, false, true, true, false, true, true,
            { "setMixerLevel(0, 1, -6.0206 dB)", "setMixerSolo(0, 1, true)", "setMixerMute(0, 1, false)" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MonoMixerChannel left;
        left.id = source(1);
        left.controls.level = utils::Level { c.leftGain };
        left.controls.mute = Mute { c.leftMute };
        left.controls.effectiveMute = Mute { c.leftEffectiveMute };
        left.controls.hidden = c.leftHidden;
        auto right = left;
        right.id = source(2);
        right.controls.level = utils::Level { c.rightGain };
        right.controls.mute = Mute { false };
        right.controls.solo = Solo { c.rightSolo };
        right.controls.effectiveMute = Mute { c.rightEffectiveMute };
        right.controls.hidden = c.rightHidden;
        StereoMixerChannel pair { "1-2", left, right, {} };

        DeviceState state;
        auto mix = Mix::fromVovMix({ vov::MixId { 0 }, "Mix A", source(20), source(21) });
        // The model holds the two halves as single channels, so the hidden state that the merge
        // gives them can be read back below.
        mix.groups = { { "Analogue", { left, right } } };
        state.mixes = { mix };
        state.mixerHasRoutableSources = true;
        Model model;
        model.setDevice(state);

        // One of the four mixer inputs is occupied, which leaves room for both halves.
        device->answer("getRoutings", std::vector { route(9, 11) });
        device->clearCallLog();
        // The call log is cleared for each case but the recorded tables are not, so the number
        // sent before the merge is subtracted later.
        const auto before = device->getSent().size();
        handleMixerChannelMerge(vov::MixId { 0 }, pair, *handle, model);
        (void)handle->getProductId().get();

        // Collected by operation, so the comparison does not depend on the order in which level,
        // solo and mute were sent.
        auto controls = device->getCallsOf("setMixerLevel");
        for (const auto* name : { "setMixerSolo", "setMixerMute" })
            for (auto& call : device->getCallsOf(name))
                controls.push_back(call);
        EXPECT_EQ(controls, c.expectedControls);

        // A pair is hidden only if both halves were. With the left hidden and the right shown,
        // both become visible; with both hidden, nothing is routed.
        const bool hidden = c.leftHidden && c.rightHidden;
        const auto groups = model.getMixes()[0].groups;
        for (const auto& channel : groups[0].channels)
            EXPECT_EQ(std::get<MonoMixerChannel>(channel).controls.hidden, hidden);
        // A shown channel gets both sources into the mixer, one addition at a time.
        EXPECT_EQ(device->getSent().size() - before, hidden ? 0u : 2u);
    }
}

TEST(MixerRoutingQueries, MixerInputsAndTheirRoutings)
{
    const auto outputs = mixerOutputs();
    // Only the second routing counts: 1 is a line output and 99 is not among the outputs. That
    // leaves 11, 13 and 14 free.
    const std::vector routings { route(1, 1), route(2, 12), route(3, 99) };
    EXPECT_EQ(getRoutingsToMixer(routings, outputs), std::vector { route(2, 12) });
    const auto free = getUnassignedMixerDestinations(routings, outputs);
    ASSERT_EQ(free.size(), 3u);
    EXPECT_EQ(free[0].getId(), vov::DestinationId { 11 });
    // Routings to other outputs occupy no mixer input, so filtering them out first must give the
    // same free inputs.
    EXPECT_EQ(getUnassignedMixerDestinations(getRoutingsToMixer(routings, outputs), outputs), free);
}

} // namespace

} // namespace mixerSourcesTests
} // namespace tamberly
