/*
 * Checks how a simulated device answers, announces changes, limits its channels and meters, apart
 * from any particular model. Tests on the fixture connect a device through the registry and read a
 * journal in which listeners record callbacks; these arrive on another thread, so a test waits for
 * them before comparing. Rules that need no announcements use a device on its own sequencer, built
 * straight from options. Options hold the starting state, and what they leave unset decides which
 * calls the device refuses. The last test removes a device while metering and rate changes are
 * under way.
 */
#include "SimulatedDeviceFixture.h"

#include "device/SimulatedMeters.h"

#include <gmock/gmock.h>

#include <regex>
#include <thread>

namespace tamberly
{
namespace virtualDeviceCoreTests
{

namespace
{

using devicetest::describeCall;
using devicetest::isNotImplemented;
using devicetest::messageOf;
using devicetest::notImplementedOutcome;
using testing::ElementsAre;

using Options = VirtualDevice::Options;

// The tests refer to clocks by id: 1 and 2 exist, while 9 stands for a clock the device does not
// know.
const vov::Clock internalClock { vov::Clock::Id { 1 }, "Internal", std::nullopt };
const vov::Clock spdifClock { vov::Clock::Id { 2 }, "S/PDIF", std::nullopt };

vov::Channel<vov::SourceId> source(int id, vov::ChannelType type)
{
    // The id also serves as the channel's index and appears in its name, so 0x80 gives "Source
    // 0x80".
    return { vov::SourceId { id }, type, std::uint16_t(id), fmt::format("Source {:#x}", id), "" };
}

vov::Channel<vov::DestinationId> destination(int id, vov::ChannelType type, std::string name = {})
{
    // The generated name, such as "Out 0x80", does not contain "Headphone", so it cannot satisfy
    // the name rule for ADAT expansion by accident.
    return { vov::DestinationId { id }, type, std::uint16_t(id), name.empty() ? fmt::format("Out {:#x}", id) : name,
        "" };
}

// Sources and destinations in blocks: `count` channels of one type from `first`.
void addInputs(Options& options, int first, int count, vov::ChannelType type)
{
    // Appends with consecutive ids, so blocks can be combined: 8 channels from 0x200 end at 0x207.
    for (int i = 0; i < count; ++i)
        options.state.inputs.push_back(DeviceInput {}.withSource(source(first + i, type)));
}

void addOutputs(Options& options, int first, int count, vov::ChannelType type)
{
    for (int i = 0; i < count; ++i)
        options.state.outputs.push_back(DeviceOutput { destination(first + i, type) });
}

class SimulatedDevice : public devicetest::SimulatedDeviceFixture
{
};

// A device on a sequencer of the test's own, for the rules that need no registry.
struct LoneDevice
{
    explicit LoneDevice(Options options)
        : device(std::make_shared<VirtualDevice>(std::move(options), sequencer, korvalund::ActionDispatcher {}))
    {
    }

    // Detaches while the sequencer still exists, since members are destroyed after this body has
    // run.
    ~LoneDevice() { device->detach(); }

    // Runs on the device's sequencer, after everything queued there.
    template <typename F>
    auto onSequencer(F f)
    {
        // Waits for the result, so the caller sees the effect of tasks that were queued before
        // this one.
        return sequencer.push(std::move(f)).get();
    }

    // Declared before device because the constructor passes it on. Members are built in this order
    // and destroyed in reverse, so the sequencer outlives this struct's hold on the device.
    utils::TaskSequencer sequencer { "Lone Device" };
    std::shared_ptr<VirtualDevice> device;
};

} // namespace

TEST_F(SimulatedDevice, AnswersLikeADeviceAndFailsWhatItLacksWithTheAgreedTexts)
{
    // Just the serial number and firmware version are filled in, which leaves the other values
    // absent for the refusals below.
    Options options;
    options.serialNumber = VirtualDevice::generateSerialNumber("TH");
    options.firmwareVersion = "1.2.3.4";
    auto& device = connect(options);

    // A failed result becomes empty text and fails the match. The serial is the given "TH", then
    // "VD" and ten digits.
    EXPECT_TRUE(std::regex_match(device.getSerialNumber().get().value_or(""), std::regex("^THVD\\d{10}$")));
    EXPECT_EQ(device.getFirmwareVersion().get(),
        (vov::FirmwareVersion { vov::FirmwareAppType::unspecified, utils::Version { 1, 2, 3, 4 } }));
    // Missing lists are answered as empty lists, whereas missing single values fail.
    EXPECT_EQ(device.getMixes().get(), std::vector<vov::Mix> {});
    EXPECT_EQ(device.getInputs().get(), std::vector<vov::Channel<vov::SourceId>> {});
    EXPECT_EQ(device.getOutputLinks().get(), std::vector<vov::ChannelLink<vov::Channel<vov::DestinationId>>> {});

    // The full signatures include return type, parameters and const, so a change to any of these
    // shows up here. Calls left to the default give their bare name instead.
    const devicetest::NotImplementedCase cases[] = {
        { "getProductId", notImplementedOutcome(device.getProductId()),
            "virtual ada::Result<uint32_t> tamberly::VirtualDevice::getProductId() const" },
        { "getProductName", notImplementedOutcome(device.getProductName()),
            "virtual ada::Result<std::string> tamberly::VirtualDevice::getProductName() const" },
        { "getFirmwareIsEncrypted", notImplementedOutcome(device.getFirmwareIsEncrypted({ "App" })),
            "virtual ada::Result<bool> tamberly::VirtualDevice::getFirmwareIsEncrypted(const ada::FirmwareSegment &) "
            "const" },
        { "getSampleRate", notImplementedOutcome(device.getSampleRate()),
            "virtual ada::Result<utils::SampleRate> tamberly::VirtualDevice::getSampleRate() const" },
        { "getClocks", notImplementedOutcome(device.getClocks()),
            "virtual ada::Result<ada::Clocks> tamberly::VirtualDevice::getClocks() const" },
        { "setClockSource", notImplementedOutcome(device.setClockSource(vov::Clock::Id { 1 })),
            "virtual ada::Result<void> tamberly::VirtualDevice::setClockSource(ada::Clock::Id)" },
        { "getExternalClockFollow", notImplementedOutcome(device.getExternalClockFollow()),
            "virtual ada::Result<ada::ExternalClockFollow> tamberly::VirtualDevice::getExternalClockFollow() const" },
        { "getDspPresetIndexForChannel",
            notImplementedOutcome(device.getDspPresetIndexForChannel(vov::SourceId { 0x80 })),
            "virtual ada::Result<int> tamberly::VirtualDevice::getDspPresetIndexForChannel(ada::SourceId) const" },
        { "getMonitorGroupEntries", notImplementedOutcome(device.getMonitorGroupEntries(vov::MonitorGroup::main)),
            "virtual ada::Result<std::vector<ada::MonitorGroupEntry>> "
            "tamberly::VirtualDevice::getMonitorGroupEntries(ada::MonitorGroup) const" },
        // Left to every implementation's default: the bare name.
        { "getAvailableSampleRates", notImplementedOutcome(device.getAvailableSampleRates()),
            "getAvailableSampleRates" },
        { "getDriverVersion", notImplementedOutcome(device.getDriverVersion()), "getDriverVersion" },
        { "request", notImplementedOutcome(device.request(std::any {})), "request" },
    };
    devicetest::expectNotImplemented(cases);

    // The device accepts this arbitrary rate although reading the rate has just failed for want of
    // a value. Setting it supplies the value that the last line reads back.
    const auto set = device.setSampleRate(utils::Hertz { 12345 });
    EXPECT_TRUE(set.get().has_value());
    ASSERT_TRUE(journal.waitFor("onSampleRateChanged(12345)"));
    const auto lines = journal.get();
    // The position in the journal is also the index into the list of threads. The assertion above
    // ensures that the line exists, without which the index would run past the end.
    const auto at = std::find(lines.begin(), lines.end(), "onSampleRateChanged(12345)") - lines.begin();
    EXPECT_EQ(journal.getThreads().at(std::size_t(at)), "Task Sequencer");
    EXPECT_EQ(device.getSampleRate().get(), utils::Hertz { 12345 });
}

// Listeners must see follow turned off while the external clock is still current, then the new
// clock, and last that follow is unavailable. Another order would briefly announce the internal
// clock with follow still on offer.
TEST_F(SimulatedDevice, ChoosingTheInternalClockTurnsFollowOffBeforeAnnouncingTheClock)
{
    Options options;
    options.clocks = vov::Clocks { internalClock, spdifClock };
    options.state.clockSource = spdifClock;
    // Follow is already off, yet choosing the internal clock still announces it as off.
    options.state.externalClockFollow = vov::Enabled { false };
    auto& device = connect(options);

    ASSERT_TRUE(device.setClockSource(internalClock.id).get().has_value());
    ASSERT_TRUE(journal.waitForPrefix("on", 3));
    EXPECT_THAT(journal.get(),
        ElementsAre("device connected", "onExternalClockFollowChanged(off available)", "onClockSourceChanged(Internal)",
            "onExternalClockFollowChanged(off unavailable)"));

    // Refused with a reason of its own rather than as not implemented, because the control exists
    // and just does not apply to this clock.
    EXPECT_EQ(messageOf(device.setExternalClockFollow(vov::Enabled { true }).get()),
        "External clock follow is unavailable when using the internal clock");
    // An id outside the clock list is refused as not implemented, and the current clock stays as
    // it was.
    const auto unknown = device.setClockSource(vov::Clock::Id { 9 }).get();
    EXPECT_TRUE(isNotImplemented(unknown));
    EXPECT_EQ(messageOf(unknown), "virtual ada::Result<void> tamberly::VirtualDevice::setClockSource(ada::Clock::Id)");
    EXPECT_EQ(device.getClockSource().get(), internalClock);

    ASSERT_TRUE(device.setClockSource(spdifClock.id).get().has_value());
    ASSERT_TRUE(device.setExternalClockFollow(vov::Enabled { true }).get().has_value());
    waitForQueuedAnnouncements();
    const auto lines = journal.get();
    // Skips the four lines compared above and the last line, which follows the wait for queued
    // announcements. Exactly three remain, so neither refused call announced anything.
    EXPECT_THAT(std::vector(lines.begin() + 4, lines.end() - 1),
        ElementsAre("onClockSourceChanged(S/PDIF)", "onExternalClockFollowChanged(off available)",
            "onExternalClockFollowChanged(on available)"));
}

TEST_F(SimulatedDevice, MainOutputMonoIsOfferedUpTo96kHzWithTwoOutputsInTheActiveGroup)
{
    // One entry is repeated in both groups, since the number of entries is what differs: two in
    // the active group and three in the other.
    const vov::MonitorGroupEntry entry { vov::DestinationId { 0x80 }, vov::SourceId { 0x600 }, utils::Level { 1.0f } };
    Options options;
    options.sampleRate = utils::Hertz { 48000 };
    options.state.mainOutputMono = vov::MainOutputMono { vov::Enabled { true }, vov::Available { true } };
    options.state.activeMonitorGroup = vov::MonitorGroup::main;
    options.state.monitorGroups = std::map<vov::MonitorGroup, std::vector<vov::MonitorGroupEntry>> {
        { vov::MonitorGroup::main, { entry, entry } }, { vov::MonitorGroup::alternate, { entry, entry, entry } }
    };
    auto& device = connect(options);

    // Starts from 48 kHz with mono on. Going to 192 kHz turns it off and makes it unavailable; 96
    // kHz, the highest rate allowed, makes it available again but does not turn it back on.
    for (const int rate : { 192000, 96000 })
        ASSERT_TRUE(device.setSampleRate(utils::Hertz { rate }).get().has_value());
    ASSERT_TRUE(journal.waitForPrefix("onMainOutputMonoChanged", 2));
    EXPECT_THAT(journal.get(),
        ElementsAre("device connected", "onSampleRateChanged(192000)", "onMainOutputMonoChanged(off unavailable)",
            "onSampleRateChanged(96000)", "onMainOutputMonoChanged(off available)"));
    EXPECT_EQ(device.getMonitorGroupEntries(vov::MonitorGroup::alternate).get().value().size(), 3u);
}

// Builds one set of options and varies rate and mode per case, then counts what stays available
// out of the channels that were added.
TEST(SimulatedChannelAvailability, FollowsTheBandTheDigitalIoModeAndTheInterfaceMode)
{
    Options options;
    options.channelAvailability = vov::staticChannelAvailability::make4thGenSpecs(0x4E1B);
    // Dual ADAT is left out on purpose of the fifth case: without it, choosing optical S/PDIF
    // takes the ADAT channels away completely.
    options.availableDigitalIoModes = { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif };
    options.state.digitalIoMode = vov::DigitalIoMode::coaxialSpdif;
    addInputs(options, 0x180, 2, vov::ChannelType::spdif);
    addInputs(options, 0x200, 8, vov::ChannelType::adat);
    addInputs(options, 0x300, 2, vov::ChannelType::mixer);
    addInputs(options, 0x600, 16, vov::ChannelType::host);
    addOutputs(options, 0x80, 2, vov::ChannelType::analogue);
    addOutputs(options, 0x200, 8, vov::ChannelType::adat);
    addOutputs(options, 0x600, 20, vov::ChannelType::host);

    // How many channels of each kind are available, in the order spdif, adat, mixer, host
    // sources, then adat and host destinations.
    using Counts = std::array<int, 6>;
    struct Case
    {
        const char* name;
        std::optional<int> rate;
        vov::DigitalIoMode mode;
        Counts expected;
    };
    // At 96 kHz ADAT drops from 8 to 4 and host sources from 16 to 14. At 192 kHz S/PDIF, ADAT and
    // mixer sources are gone and 10 host sources remain. Host destinations keep all 20 throughout.
    // Without a sample rate the device behaves as at 44.1 kHz.
    const Case cases[] = {
        { "no sample rate", std::nullopt, vov::DigitalIoMode::coaxialSpdif, { 2, 8, 2, 16, 8, 20 } },
        { "44100 Hz", 44100, vov::DigitalIoMode::coaxialSpdif, { 2, 8, 2, 16, 8, 20 } },
        { "96000 Hz", 96000, vov::DigitalIoMode::coaxialSpdif, { 2, 4, 2, 14, 4, 20 } },
        { "192000 Hz", 192000, vov::DigitalIoMode::coaxialSpdif, { 0, 0, 0, 10, 0, 20 } },
        { "optical S/PDIF without dual ADAT on offer", 44100, vov::DigitalIoMode::opticalSpdif,
            { 2, 0, 2, 16, 0, 20 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Copied for each case, so a rate set in one does not carry over to the case without a
        // rate.
        auto configured = options;
        if (c.rate)
            configured.sampleRate = utils::Hertz { *c.rate };
        configured.state.digitalIoMode = c.mode;
        LoneDevice lone(configured);
        // The caller picks the id type, because the same number can be both a source and a
        // destination, as 0x200 is here.
        const auto count = [&](int first, int number, auto makeId)
        {
            int available = 0;
            for (int id = first; id < first + number; ++id)
                available += bool(lone.device->getAvailabilityForChannel(makeId(id)).value()) ? 1 : 0;
            return available;
        };
        const auto src = [](int id) { return vov::SourceOrDestinationId { vov::SourceId { id } }; };
        const auto dst = [](int id) { return vov::SourceOrDestinationId { vov::DestinationId { id } }; };
        const Counts counts { count(0x180, 2, src), count(0x200, 8, src), count(0x300, 2, src), count(0x600, 16, src),
            count(0x200, 8, dst), count(0x600, 20, dst) };
        EXPECT_EQ(counts, c.expected);
        // An id the device does not have is answered as unavailable, not as an error. 0x180 exists
        // as a source, so asking for it as a destination also gives false.
        EXPECT_FALSE(bool(lone.device->getAvailabilityForChannel(src(0x999)).value()));
        EXPECT_FALSE(bool(lone.device->getAvailabilityForChannel(dst(0x180)).value()));
    }

    // ADAT expansion keeps the headphone outputs only, by type or by a name with "Headphone".
    auto expansion = options;
    expansion.state.interfaceMode = vov::InterfaceModeType::adatExpansion;
    expansion.state.outputs = DeviceOutput::fromDestinations({ destination(0x80, vov::ChannelType::headphones),
        destination(0x81, vov::ChannelType::analogue, "Headphone 2 L"),
        destination(0x82, vov::ChannelType::analogue, "headphone 3 L"), destination(0x200, vov::ChannelType::adat) });
    LoneDevice lone(expansion);
    std::vector<bool> available;
    for (const int id : { 0x80, 0x81, 0x82, 0x200 })
        available.push_back(bool(lone.device->getAvailabilityForChannel(vov::DestinationId { id }).value()));
    // 0x80 passes by its type despite its plain generated name, and 0x81 by its name despite its
    // analogue type. 0x82 fails because the name match is case-sensitive.
    EXPECT_EQ(available, (std::vector { true, true, false, false }));
}

TEST(SimulatedMeters, ModesGiveStoredRandomOrSweptLevelsForTheInjectedSecond)
{
    Options options;
    addInputs(options, 0x80, 3, vov::ChannelType::analogue);
    // Includes a destination although the options have no outputs: stored levels are handed back
    // as they were set, without being matched to the channels.
    const std::vector<vov::MeterLevel> stored { { vov::SourceId { 0x80 }, utils::Level { 0.5f } },
        { vov::DestinationId { 0x81 }, utils::Level { 0.25f } } };

    {
        LoneDevice lone(options);
        EXPECT_EQ(lone.device->getMeterLevels(), std::vector<vov::MeterLevel> {});
        lone.device->setMeterLevels(stored);
        // Read on the sequencer, behind whatever setMeterLevels has queued, so the new levels are
        // in place.
        EXPECT_EQ(lone.onSequencer([&] { return lone.device->getMeterLevels(); }), stored);
    }

    struct Case
    {
        int mode;
        int second;
        std::optional<float> everyLevel;
    };
    // Mode 1 gives silence at seconds 1 and 59 and varying levels at 57. In mode 2 a gain of 0.001
    // is -60 dB and 1.0 is 0 dB, so the sweep jumps to the top between seconds 8 and 9. Seconds 58
    // and 59 are -24 and -30 dB, a fall of 6 dB in one second.
    const Case cases[] = {
        { 1, 1, 0.0f },
        { 1, 59, 0.0f },
        { 1, 57, std::nullopt },
        { 2, 8, 0.001f },
        { 2, 9, 1.0f },
        { 2, 58, 0.06309573f },
        { 2, 59, 0.031622775f },
        { 7, 17, 0.001f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at second " << c.second);
        auto configured = options;
        configured.meteringMode = c.mode;
        LoneDevice lone(configured);
        // Replaces the clock, so the result does not depend on when the test runs. The lambda
        // holds its own copy of the second.
        lone.device->setSecondOfMinute([second = c.second] { return second; });
        const auto levels = lone.device->getMeterLevels().value();
        // One level per input, in the order of the inputs. Asserted before the loop relies on it.
        ASSERT_EQ(levels.size(), 3u);
        for (std::size_t i = 0; i < levels.size(); ++i)
        {
            EXPECT_EQ(levels[i].channel, vov::SourceOrDestinationId { vov::SourceId { 0x80 + int(i) } });
            if (c.everyLevel)
            {
                // An exact comparison of floats, so even a rounding change in the level
                // calculation shows up here.
                EXPECT_EQ(levels[i].level.toGain(), *c.everyLevel);
            }
            else
            {
                // No fixed level can be expected, so the check is for the range from 0 up to but
                // not including 1.2.
                EXPECT_GE(levels[i].level.toGain(), 0.0f);
                EXPECT_LT(levels[i].level.toGain(), 1.2f);
            }
        }
    }

    auto empty = options;
    empty.state.inputs.clear();
    empty.meteringMode = 2;
    // The temporary device lasts until the end of the whole expression, so the query still finds
    // it attached.
    EXPECT_EQ(LoneDevice(empty).device->getMeterLevels(), std::vector<vov::MeterLevel> {});
}

TEST_F(SimulatedDevice, MetersAboutThirtyTimesASecondUntilStopped)
{
    Options options;
    options.meteringMode = 2;
    addInputs(options, 0x80, 2, vov::ChannelType::analogue);
    auto& device = connect(options);

    // Stopping before metering has started succeeds and does not prevent the start that follows.
    ASSERT_TRUE(device.stopMetering().get().has_value());
    ASSERT_TRUE(device.startMetering().get().has_value());
    ASSERT_TRUE(journal.waitForPrefix("onMeterLevelsChanged"));
    // Taken once the first announcement has been seen, so waiting for 61 in total spans about
    // sixty periods.
    const auto first = std::chrono::steady_clock::now();
    ASSERT_TRUE(journal.waitUntil(
        [](const auto& lines)
        {
            return std::count_if(lines.begin(), lines.end(),
                       [](const std::string& line) { return line.starts_with("onMeterLevelsChanged"); })
                >= 61;
        },
        std::chrono::seconds(30)));
    // Sixty periods of 33 ms cannot pass in less; a loaded machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - first, std::chrono::milliseconds(1800));

    ASSERT_TRUE(device.stopMetering().get().has_value());
    waitForQueuedAnnouncements();
    // Counted after a first wait, so that announcements already queued at the stop are included.
    // The second wait then gives any further ones time to show up.
    const auto stopped = journal.starting("onMeterLevelsChanged").size();
    waitForQueuedAnnouncements();
    EXPECT_EQ(journal.starting("onMeterLevelsChanged").size(), stopped);
    // The text up to and including the bracket has 21 characters, so position 21 means that the
    // levels begin with the first input, 0x80.
    EXPECT_EQ(journal.starting("onMeterLevelsChanged(").front().find("[0x80="), 21u);
}

// Puts removal in competition with two sources of callbacks, the meter and a thread that keeps
// setting the rate. Nothing may reach the journal after the disconnect.
TEST_F(SimulatedDevice, RemovalWhileMeteringAndSettingEndsInDeviceDisconnected)
{
    Options options;
    options.meteringMode = 1;
    addInputs(options, 0x80, 8, vov::ChannelType::analogue);
    auto& device = connect(options);
    // As the application does: its device listener goes when the registry announces the removal.
    struct RemoveOnDisconnect : vov::Vov::Listener
    {
        void onVovDeviceConnected(const vov::Device&) override { }
        void onVovDeviceDisconnected(const vov::Device&) override { handle->removeListener(*listener); }
        vov::Device* handle;
        vov::DeviceListener* listener;
    } remover;
    remover.handle = &device;
    remover.listener = &deviceListener;
    // Taking registryListener out and adding it again places it behind remover, so in the order of
    // adding the device listener is dropped before the disconnect is journalled.
    registry->removeListener(registryListener);
    registry->addListener(remover);
    registry->addListener(registryListener);

    ASSERT_TRUE(device.startMetering().get().has_value());
    ASSERT_TRUE(journal.waitForPrefix("onMeterLevelsChanged", 3));
    // Declared before the thread that uses it by reference, so it is destroyed after the thread
    // object has joined.
    std::atomic<bool> disconnected { false };
    std::jthread setter(
        [copy = device, &disconnected]() mutable
        {
            // Runs until a call reports the disconnect, which is what lets join return below. The
            // rate grows with each turn, so each call is a real change.
            for (int rate = 1; ! disconnected; ++rate)
                disconnected = messageOf(copy.setSampleRate(utils::Hertz { rate }).get()) == "device disconnected";
        });
    // Makes sure that both sources of callbacks are active before the device is taken away.
    ASSERT_TRUE(journal.waitForPrefix("onSampleRateChanged", 20));

    registry->removeVirtualDevice(device);
    setter.join();
    // The handle in this test still exists, so a handle does not keep the simulated device alive.
    EXPECT_TRUE(simulated.expired());
    const auto lines = journal.get();
    const auto gone = std::find(lines.begin(), lines.end(), "device disconnected");
    ASSERT_NE(gone, lines.end());
    // The text after the comparison is evaluated just on failure, when a line after the disconnect
    // does exist. On success gone + 1 is the end and must not be read.
    EXPECT_EQ(gone + 1, lines.end()) << "a callback after the removal: " << *(gone + 1);
    // The handle outlives its device and can still be called; calls then fail with this message.
    EXPECT_EQ(messageOf(device.getSampleRate().get()), "device disconnected");
    EXPECT_EQ(messageOf(device.startMetering().get()), "device disconnected");
    // The registry must let go of remover before this function returns, since remover is a local
    // object.
    registry->removeListener(remover);
}

} // namespace virtualDeviceCoreTests
} // namespace tamberly
