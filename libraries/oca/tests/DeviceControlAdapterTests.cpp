/*
 * Makes callbacks from a control adapter, invokes them and checks which operation each one
 * reaches, using an adapter that records a call as a name and a list of numbers. The callbacks
 * work while a shared_ptr owns the adapter; two tests show them doing nothing after the adapter is
 * destroyed, or when no shared_ptr ever owned it. The remaining tests cover the text names of the
 * mode enums, read from number to name and back, and the order in which impedance values are laid
 * out as switch positions.
 */
#include "korvalund/oca/DeviceControlAdapter.h"
#include "korvalund/oca/testkit/RecordingControlAdapter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace deviceControlAdapterTests
{

namespace
{

using namespace korvalund::oca;
using korvalund::oca::testkit::RecordedCall;
using korvalund::oca::testkit::RecordingControlAdapter;
using Adapter = DeviceControlAdapter;

TEST(DeviceControlAdapter, EachCallbackKindCallsItsOperationWithTheIdentifiersFirst)
{
    // Ownership by shared_ptr matters here: as a later test shows, callbacks made by an adapter
    // without it do nothing, and the cases below would then find an empty record. The cases
    // capture the adapter by reference, so it has to outlive the loop.
    const auto adapter = std::make_shared<RecordingControlAdapter>();
    auto& a = *adapter;
    using In = Adapter::InputChannelCallbackType;
    using Out = Adapter::OutputChannelCallbackType;
    using Mix = Adapter::MixCallbackType;
    using MixCh = Adapter::MixerChannelCallbackType;
    using Set = Adapter::SettingsCallbackType;
    using Main = Adapter::MainOutputsCallbackType;
    const utils::Decibels minus6(-6);
    struct Case
    {
        // Makes the callback and calls it in one step. The argument types differ from kind to kind
        // (decibels, bool, enum, number), and wrapping the whole step lets one table hold them.
        std::function<void()> invoke;
        // The operation's name, then its arguments as numbers: identifiers first, a bool as 0 or
        // 1, an enum by its numeric value. ImpedanceMode::ohms110 on channel 3 is therefore
        // expected as { 3, 2 }.
        RecordedCall expected;
    };
    // Mixer channel operations take two identifiers, given as 2 and 5 so that swapping them would
    // show: a gain of -6 must arrive as { 2, 5, -6 }. Settings and main outputs have no
    // identifier, so their record starts with the value.
    const Case cases[] = {
        { [&] { a.makeInputChannelCallback<In::gain>(3)(minus6); }, { "setInputGain", { 3, -6 } } },
        { [&] { a.makeInputChannelCallback<In::phantomPower>(3)(true); }, { "setInputPhantomPower", { 3, 1 } } },
        { [&] { a.makeInputChannelCallback<In::pad>(3)(true); }, { "setInputPad", { 3, 1 } } },
        { [&] { a.makeInputChannelCallback<In::multiChannelAutoGainSelected>(3)(true); },
            { "setMultiChannelAutoGainSelected", { 3, 1 } } },
        { [&] { a.makeInputChannelCallback<In::safe>(3)(false); }, { "setInputSafe", { 3, 0 } } },
        { [&] { a.makeInputChannelCallback<In::velvaneOn>(3)(true); }, { "setInputVelvaneOn", { 3, 1 } } },
        { [&] { a.makeInputChannelCallback<In::velvaneMode>(3)(VelvaneMode::presenceDrive); },
            { "setInputVelvaneMode", { 3, 1 } } },
        { [&] { a.makeInputChannelCallback<In::impedance>(3)(ImpedanceMode::ohms110); },
            { "setInputImpedance", { 3, 2 } } },
        { [&] { a.makeInputChannelCallback<In::instrument>(3)(true); }, { "setInputInstrument", { 3, 1 } } },
        { [&] { a.makeInputChannelCallback<In::inputMode>(3)(InputMode::inst); }, { "setInputMode", { 3, 2 } } },
        { [&] { a.makeInputChannelCallback<In::linkMode>(3)(ChannelLinkMode::stereo); },
            { "setInputLinkMode", { 3, 1 } } },
        { [&] { a.makeInputChannelCallback<In::insert>(3)(true); }, { "setInputInsert", { 3, 1 } } },
        { [&] { a.makeInputChannelCallback<In::highPassFilter>(3)(true); }, { "setInputHighPassFilter", { 3, 1 } } },
        { [&] { a.makeInputChannelCallback<In::driveOn>(3)(true); }, { "setInputDriveOn", { 3, 1 } } },
        { [&] { a.makeInputChannelCallback<In::driveAmount>(3)(7u); }, { "setInputDriveAmount", { 3, 7 } } },
        { [&] { a.makeInputChannelCallback<In::consoleOn>(3)(true); }, { "setInputConsoleOn", { 3, 1 } } },
        { [&] { a.makeInputChannelCallback<In::consoleAmount>(3)(9u); }, { "setInputConsoleAmount", { 3, 9 } } },
        { [&] { a.makeOutputChannelCallback<Out::mute>(4)(true); }, { "setOutputMute", { 4, 1 } } },
        { [&] { a.makeOutputChannelCallback<Out::routingSource>(4)(12); }, { "setOutputRoutingSource", { 4, 12 } } },
        { [&] { a.makeOutputChannelCallback<Out::gain>(4)(minus6); }, { "setOutputGain", { 4, -6 } } },
        { [&] { a.makeMixCallback<Mix::gain>(1)(minus6); }, { "setMixGain", { 1, -6 } } },
        { [&] { a.makeMixCallback<Mix::mute>(1)(true); }, { "setMixMute", { 1, 1 } } },
        { [&] { a.makeMixerChannelCallback<MixCh::linkMode>(2, 5)(ChannelLinkMode::stereo); },
            { "setMixerChannelLinkMode", { 2, 5, 1 } } },
        { [&] { a.makeMixerChannelCallback<MixCh::gain>(2, 5)(minus6); }, { "setMixerChannelGain", { 2, 5, -6 } } },
        { [&] { a.makeMixerChannelCallback<MixCh::pan>(2, 5)(-0.5f); }, { "setMixerChannelPan", { 2, 5, -0.5 } } },
        { [&] { a.makeMixerChannelCallback<MixCh::mute>(2, 5)(true); }, { "setMixerChannelMute", { 2, 5, 1 } } },
        { [&] { a.makeMixerChannelCallback<MixCh::solo>(2, 5)(true); }, { "setMixerChannelSolo", { 2, 5, 1 } } },
        { [&] { a.makeSettingsCallback<Set::directMonitorEnabled>()(true); }, { "setDirectMonitorEnabled", { 1 } } },
        { [&] { a.makeSettingsCallback<Set::directMonitorMode>()(DirectMonitorMode::stereo); },
            { "setDirectMonitorMode", { 1 } } },
        { [&] { a.makeMainOutputsCallback<Main::activeMonitorGroup>()(MonitorGroup { 2 }); },
            { "setMainOutputsActiveMonitorGroup", { 2 } } },
        { [&] { a.makeMainOutputsCallback<Main::mute>()(true); }, { "setMainOutputsMute", { 1 } } },
        { [&] { a.makeMainOutputsCallback<Main::dim>()(true); }, { "setMainOutputsDim", { 1 } } },
        { [&] { a.makeMainOutputsCallback<Main::level>()(minus6); }, { "setMainOutputsLevel", { -6 } } },
        { [&] { a.makeMainOutputsCallback<Main::sumToMono>()(true); }, { "setMainOutputsSumToMono", { 1 } } },
        { [&] { a.makeCommandCallback<&Adapter::startAutoGain>(3)(); }, { "startAutoGain", { 3 } } },
        { [&] { a.makeCommandCallback<&Adapter::beginMultiChannelAutoGainSelection>()(); },
            { "beginMultiChannelAutoGainSelection", {} } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.expected));
        c.invoke();
        // Comparing with a list of exactly one call also catches an operation that is called twice
        // or that sets off another. The next round can pass only if take() leaves the record
        // empty.
        EXPECT_EQ(adapter->take(), std::vector<RecordedCall> { c.expected });
    }
}

TEST(DeviceControlAdapter, CallbacksOutlivingTheAdapterDoNothing)
{
    auto adapter = std::make_shared<RecordingControlAdapter>();
    // Observes the adapter without owning it, to tell whether the callbacks made next keep it
    // alive.
    const std::weak_ptr<RecordingControlAdapter> watch = adapter;
    auto gain = adapter->makeMixerChannelCallback<Adapter::MixerChannelCallbackType::gain>(2, 5);
    auto start = adapter->makeCommandCallback<&Adapter::startAutoGain>(1);
    // Drops the test's own reference, the last one if the callbacks hold none. A callback that
    // stored a shared_ptr would make the check on the next line fail.
    adapter.reset();
    EXPECT_TRUE(watch.expired());
    // There is nothing left to record a call, so the check is that both invocations return
    // normally, one with an argument and one without.
    gain(utils::Decibels(0));
    start();
}

TEST(DeviceControlAdapter, CallbacksOfAnAdapterNotOwnedBySharedPointerDoNothing)
{
    // The adapter is still alive when its callback runs, unlike in the test above, so the empty
    // record comes from the missing shared_ptr ownership and not from the adapter's lifetime.
    RecordingControlAdapter adapter;
    adapter.makeMixCallback<Adapter::MixCallbackType::mute>(1)(true);
    EXPECT_TRUE(adapter.getCalls().empty());
}

TEST(RemoteValues, NamesAndNumbersAreOneTableReadBothWays)
{
    struct Case
    {
        std::string_view name;
        int number;
        // Both directions work on int, which lets rows of different enum types share one table.
        std::function<std::string_view(int)> nameOf;
        std::function<std::optional<int>(std::string_view)> numberOf;
    };
    // Builds the two lookups for one enum type: number to name, and name to number. The argument
    // serves only to carry the type, so its value is not used.
    const auto table = [](auto tag)
    {
        using E = decltype(tag);
        return std::pair { std::function<std::string_view(int)>([](int n) { return remoteName(static_cast<E>(n)); }),
            std::function<std::optional<int>(std::string_view)>(
                [](std::string_view name) -> std::optional<int>
                {
                    if (const auto value = remoteValueNamed<E>(name))
                        return static_cast<int>(*value);
                    return std::nullopt;
                }) };
    };
    const auto input = table(InputMode {});
    const auto link = table(ChannelLinkMode {});
    const auto velvane = table(VelvaneMode {});
    const auto impedance = table(ImpedanceMode {});
    const auto monitor = table(DirectMonitorMode {});
    const auto autoGain = table(AutoGainState {});
    // Names are looked up within their own enum, so "mono" and "stereo" can stand for both a link
    // mode and a monitor mode. Numbers are written out rather than taken from the enumerators, so
    // reordering an enum makes a row fail.
    const Case cases[] = {
        { "mic", 0, input.first, input.second },
        { "line", 1, input.first, input.second },
        { "inst", 2, input.first, input.second },
        { "mono", 0, link.first, link.second },
        { "stereo", 1, link.first, link.second },
        { "presence", 0, velvane.first, velvane.second },
        { "presence-drive", 1, velvane.first, velvane.second },
        { "low", 0, impedance.first, impedance.second },
        { "med", 1, impedance.first, impedance.second },
        { "110", 2, impedance.first, impedance.second },
        { "high", 3, impedance.first, impedance.second },
        { "mono", 0, monitor.first, monitor.second },
        { "stereo", 1, monitor.first, monitor.second },
        { "off", 0, autoGain.first, autoGain.second },
        { "in-progress", 1, autoGain.first, autoGain.second },
        { "success", 2, autoGain.first, autoGain.second },
        { "error", 3, autoGain.first, autoGain.second },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.nameOf(c.number), c.name);
        EXPECT_EQ(c.numberOf(c.name), c.number);
    }
    // A number without a name gives an empty text rather than an error, and the lookup by name
    // minds upper and lower case.
    EXPECT_EQ(remoteName(static_cast<InputMode>(7)), "");
    EXPECT_EQ(remoteValueNamed<InputMode>("Mic"), std::nullopt);
}

TEST(RemoteValues, ImpedancePositionsFollowTheSwitchOrderNotTheValues)
{
    const auto positions = remotePositions<ImpedanceMode>();
    // In numeric order med is 1 and ohms110 is 2, but on the switch 110 comes second and med
    // third. A position therefore has to be translated through this list; casting position 1 to
    // the enum would select med instead of 110.
    const std::vector<std::pair<ImpedanceMode, std::string>> expected { { ImpedanceMode::low, "low" },
        { ImpedanceMode::ohms110, "110" }, { ImpedanceMode::med, "med" }, { ImpedanceMode::high, "high" } };
    EXPECT_EQ(positions, expected);
}

} // namespace

} // namespace deviceControlAdapterTests
