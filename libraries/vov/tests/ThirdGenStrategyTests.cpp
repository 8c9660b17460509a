/*
 * Exercises the device strategy against an emulated device: what a product offers, how controls
 * map to app space bytes, and when changed settings are saved to flash. Tests adjust the
 * emulator's state first and then make the strategy, so that it meets that state from the start.
 * Setters write their bytes at once but leave the save to a time-out, which they restart. Most
 * tests get a time-out they can run by hand through its task, while the burst test uses a real one
 * on a task sequencer. Destroying the strategy also carries out a save that is still pending.
 */
#include "vov/Exception.h"
#include "vov/KnownProductIds.h"
#include "vov/families/tamberly3rdGen/Tamberly3rdGenKdpDeviceStrategy.h"

#include "ThirdGenFixture.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace thirdGenStrategyTests
{

namespace
{

using namespace thirdgentest;
using vov::SourceId;
namespace products = vov::KnownProductIds;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ThirdGenStrategy : public ThirdGenDevice
{
};

TEST_F(ThirdGenStrategy, TheProductChoosesDigitalIoModesRoutingAndMixerAvailability)
{
    struct Case
    {
        std::uint32_t productId;
        std::size_t digitalIoModes;
        bool routes;
        // At 192 kHz.
        bool mixerAvailable;
    };
    // In these rows a product either has routing and loses its mixer at 192 kHz, or has no routing
    // and keeps the mixer.
    const Case cases[] = {
        { products::Tamberly_Gen3_Vesk, 3, true, false },
        { products::Tamberly_Gen3_Narvo, 2, true, false },
        { products::Tamberly_Gen3_Quarn, 2, true, false },
        { products::Tamberly_Gen2_Vesk, 2, true, false },
        { products::Tamberly_Gen2_Narvo, 2, true, false },
        { products::Tamberly_Gen3_Pimo, 2, false, true },
        { products::Tamberly_Gen3_Duon, 2, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productId);
        emulator->withState([](auto& state) { state.sampleRate = 192000; });
        make(c.productId);

        const auto digitalIo = strategy->getDigitalIoConfig();
        // The error is read only when the assertion fails, and stopping here keeps the next line
        // from dereferencing a result that holds no value.
        ASSERT_TRUE(digitalIo) << digitalIo.error().what();
        EXPECT_EQ(digitalIo->options.size(), c.digitalIoModes);
        const auto routings = strategy->getRoutings();
        EXPECT_EQ(bool(routings), c.routes) << (routings ? "" : routings.error().what());
        if (! c.routes)
        {
            // The error must name the missing behaviour, so that a failure for some other reason
            // does not pass as lack of routing.
            EXPECT_NE(std::string(routings.error().what()).find("RoutingBehaviour"), std::string::npos);
        }
        const auto mixer = strategy->getAvailabilityForChannel(vov::SourceOrDestinationId(SourceId(pins::mixer1)));
        ASSERT_TRUE(mixer) << mixer.error().what();
        EXPECT_EQ(bool(*mixer), c.mixerAvailable);
    }
}

TEST_F(ThirdGenStrategy, TheFirmwareVersionIsTheBuildNumberAsPatch)
{
    struct Case
    {
        bool withBuildNumber;
        int expectedPatch;
    };
    // 1644 in the app space; 77 is the transport's build number.
    for (const auto& c : { Case { true, 1644 }, Case { false, 77 } })
    {
        SCOPED_TRACE(c.withBuildNumber);
        // The transport's number is set in both cases, so the first one also shows that the app
        // space value takes precedence.
        emulator->withState([](auto& state) { state.system.firmwareBuild = 77; });
        initialBytes.clear();
        // The build number is stored lowest byte first: 0x6C + 0x06 * 256 = 108 + 1536 = 1644.
        if (c.withBuildNumber)
            deviceHolds(22, { 0x6C, 0x06 });
        make(products::Tamberly_Gen3_Quarn, c.withBuildNumber);

        const auto version = strategy->getFirmwareVersion();
        ASSERT_TRUE(version) << version.error().what();
        EXPECT_EQ(version->version, (utils::Version { 0, 0, c.expectedPatch, 0 }));
        EXPECT_EQ(version->appType, vov::FirmwareAppType(0));
    }
}

TEST_F(ThirdGenStrategy, TheProductsBuiltInDescriptionIsTheDevicesDescription)
{
    emulator->withState([](auto& state) { state.system.firmwareBuild = 77; });
    makeBuiltIn(products::Tamberly_Gen3_Quarn);
    EXPECT_EQ(strategy->getProductName(), "Tamberly Quarn 3rd Gen");
    // Comparing the text forms covers the whole description at once, not just the product name.
    EXPECT_EQ(strategy->getMetadata()->toString(),
        vov::tamberly3rdGen::getMetadata(products::Tamberly_Gen3_Quarn).toString());

    // Neither the standard version members nor the build number: the transport's build number.
    makeBuiltIn(products::Tamberly_Gen3_Pimo);
    EXPECT_EQ(strategy->getProductName(), "Tamberly Pimo 3rd Gen");
    EXPECT_EQ(strategy->getFirmwareVersion()->version, (utils::Version { 0, 0, 77, 0 }));
    EXPECT_FALSE(strategy->getRoutings());
    EXPECT_EQ(strategy->getAvailableInputTypesForChannel(SourceId(pins::analogue2)).value(),
        (std::vector<vov::InputType> { vov::InputType::line, vov::InputType::instrument }));
    EXPECT_FALSE(strategy->getAvailableInputTypesForChannel(SourceId(pins::analogue1)));
}

TEST_F(ThirdGenStrategy, InputControlsAreFoundByInputAndName)
{
    make(products::Tamberly_Gen3_Quarn);

    EXPECT_EQ(strategy->getAvailableInputTypesForChannel(SourceId(pins::analogue1)).value(),
        (std::vector<vov::InputType> { vov::InputType::line, vov::InputType::instrument }));
    // The third analogue input has no instrument switch, and the error names the control that was
    // looked for.
    const auto withoutSwitch = strategy->getAvailableInputTypesForChannel(SourceId(pins::analogue3));
    ASSERT_FALSE(withoutSwitch);
    EXPECT_EQ(withoutSwitch.error().what(), std::string("Input channel does not support 'instrument' control"));

    const auto pad = strategy->findAppSpaceFieldForInputControl(SourceId(pins::analogue2), "pad");
    ASSERT_TRUE(pad);
    // The index counts from 0 within the member, so the second analogue input has index 1.
    EXPECT_EQ(pad->member, "pad");
    EXPECT_EQ(pad->index, 1);
    // A pair's control is entered under both of its inputs.
    EXPECT_EQ(strategy->findAppSpaceFieldForInputControl(SourceId(pins::usb1 + 1), "mixer-split-to-mono")->index, 1);
    // An input that does not exist gets the same kind of error as an existing input that lacks the
    // control.
    EXPECT_EQ(strategy->findAppSpaceFieldForInputControl(SourceId(999), "pad").error().what(),
        std::string("Input channel does not support 'pad' control"));

    // Microphone is not a type of these inputs: it is refused and the switch stays as it was.
    ASSERT_TRUE(strategy->setInputTypeForChannel(SourceId(pins::analogue2), vov::InputType::instrument));
    // The switch has one byte per input, so choosing instrument on the second input must leave the
    // first byte at 0.
    EXPECT_EQ(bytes(offsets::instrument, 2), appspacetest::raw({ 0, 1 }));
    EXPECT_EQ(strategy->setInputTypeForChannel(SourceId(pins::analogue2), vov::InputType::microphone).error().what(),
        std::string("microphone input type not supported"));
    EXPECT_EQ(bytes(offsets::instrument, 2), appspacetest::raw({ 0, 1 }));
    ASSERT_TRUE(strategy->setInputTypeForChannel(SourceId(pins::analogue2), vov::InputType::line));
    EXPECT_EQ(bytes(offsets::instrument, 2), appspacetest::raw({ 0, 0 }));
}

TEST_F(ThirdGenStrategy, TalkbackIsEnabledExactlyWhileItHasDestinations)
{
    make(products::Tamberly_Gen3_Vesk);

    // Setting destinations is enough to turn talkback on; no separate enable call is made. The
    // enable byte reads 2 while it is on, and an empty list brings it back to 0.
    ASSERT_TRUE(strategy->setTalkbackDestinations({ vov::MixId(pins::mixer1) }));
    EXPECT_EQ(bytes(offsets::altAndTalkEnable, 1), appspacetest::raw({ 2 }));
    EXPECT_TRUE(strategy->isTalkbackEnabled().value());
    ASSERT_TRUE(strategy->setTalkbackDestinations({}));
    EXPECT_EQ(bytes(offsets::altAndTalkEnable, 1), appspacetest::raw({ 0 }));

    // A mix the device does not have changes neither the map nor the switch.
    ASSERT_TRUE(strategy->setTalkbackDestinations({ vov::MixId(pins::mixer1) }));
    // Talkback is on at this point, so a call that cleared the switch before refusing the mix
    // would be noticed.
    EXPECT_FALSE(strategy->setTalkbackDestinations({ vov::MixId(5) }));
    EXPECT_TRUE(strategy->isTalkbackEnabled().value());
}

TEST_F(ThirdGenStrategy, OnlyADeviceWithPeakMetersIsMetered)
{
    make(products::Tamberly_Gen3_Quarn);
    EXPECT_EQ(strategy->getMeterReadFrequency(), 30.0);

    // The meters are removed before the strategy is made again, so the new one finds none and
    // reports no frequency instead of zero.
    emulator->withState([](auto& state) { state.peaks.meters.clear(); });
    make(products::Tamberly_Gen3_Quarn);
    EXPECT_EQ(strategy->getMeterReadFrequency(), std::nullopt);
}

// The save time-out on the device's own sequencer: every request restarts it, so a burst ends in
// one save no sooner than two seconds after its last request.
TEST_F(ThirdGenStrategy, ABurstOfDeferredSavesEndsInOneSaveTwoSecondsAfterTheLastRequest)
{
    start(products::Tamberly_Gen3_Quarn);
    const utils::TaskSequencer sequencer("third-generation device");
    // The strategy is made on the sequencer its time-out uses, and is later called and destroyed
    // there too. Waiting with get() makes sure it exists before the test goes on.
    sequencer
        .push(
            [&]
            {
                strategy = std::make_unique<vov::Tamberly3rdGenKdpDeviceStrategy>(*device,
                    vov::KdpDevice::ChangeBroadcaster(reporter.get()),
                    utils::TaskSequencer::createTimeoutDelegate(sequencer), metadata);
            })
        .get();
    // Switching standalone mode on while the strategy is made is an immediate save of its own.
    const auto madeWith = savesToFlash();
    std::promise<std::chrono::steady_clock::time_point> saved;
    // This handler takes the place of the normal answer, so it has to pass the request to the
    // memory itself. It does that first, because the count rises only once the request is handled.
    // The flag keeps set_value to a single call, since a second one on the same promise throws.
    emulator->setCommandHandler(Pal::dcp::category::vendor, deviceemulator::appSpaceNotify,
        [this, &saved, madeWith, first = true](const deviceemulator::Request& request) mutable
        {
            auto reply = memory->notify(request);
            if (first && savesToFlash() == madeWith + 1)
            {
                first = false;
                saved.set_value(std::chrono::steady_clock::now());
            }
            return reply;
        });

    // Ten writes spread over most of a second: a time-out that was not restarted would save about
    // a second after the last.
    std::chrono::steady_clock::time_point lastRequest;
    // Nine pauses of 90 ms spread the writes over at least 810 ms. A two-second time-out running
    // from the first write would then save about 1190 ms after the last one, short of the two
    // seconds required below.
    for (int write = 0; write < 10; ++write)
    {
        if (write > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(90));
        const auto result = sequencer
                                .push(
                                    [&, write]
                                    {
                                        // The time is taken before the setter restarts the
                                        // time-out, so the measured gap cannot come out shorter
                                        // than the real one. The get() below also makes the value
                                        // visible to the test's thread.
                                        lastRequest = std::chrono::steady_clock::now();
                                        // The value alternates, starting with true; write 9 sets
                                        // false, which is the 0 expected in the app space at the
                                        // end.
                                        return strategy->setMixerSplitToMono(SourceId(pins::analogue1), write % 2 == 0);
                                    })
                                .get();
        ASSERT_TRUE(result) << result.error().what();
    }
    EXPECT_EQ(savesToFlash(), madeWith);

    auto whenSaved = saved.get_future();
    // Thirty seconds is just a limit that keeps a missing save from hanging the test; the required
    // delay is checked on the next line.
    ASSERT_EQ(whenSaved.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_GE(whenSaved.get() - lastRequest, std::chrono::seconds(2));
    // The strategy is destroyed on its sequencer, and the unchanged count afterwards shows that
    // the time-out left no save pending.
    sequencer.push([&] { strategy.reset(); }).get();
    EXPECT_EQ(savesToFlash(), madeWith + 1);
    EXPECT_EQ(bytes(offsets::mixerSplitToMono, 1), appspacetest::raw({ 0 }));
}

TEST_F(ThirdGenStrategy, LettingGoWithASavePendingSavesAtOnceAndOnlyOnce)
{
    make(products::Tamberly_Gen3_Quarn);
    const auto madeWith = savesToFlash();
    ASSERT_TRUE(strategy->setPadForChannel(SourceId(pins::analogue1), true));
    ASSERT_TRUE(strategy->setVelvaneForChannel(SourceId(pins::analogue2), true));
    // Both setters restart the time-out and neither saves by itself, so two changes are waiting
    // for one save.
    EXPECT_EQ(timeout->restarts, 2);
    EXPECT_EQ(savesToFlash(), madeWith);

    strategy.reset();
    EXPECT_EQ(savesToFlash(), madeWith + 1);
    EXPECT_GE(timeout->cancels, 1);
    // A run of the time-out that was already on its way finds nothing left to do.
    ASSERT_TRUE(timeout->task);
    // The strategy is already destroyed here, so the task must not depend on it still being there.
    timeout->task();
    EXPECT_EQ(savesToFlash(), madeWith + 1);

    // With nothing pending, letting go saves nothing.
    make(products::Tamberly_Gen3_Quarn);
    // Running the task by hand plays the part of the time-out expiring. It uses up the pending
    // save, so destroying the strategy afterwards must not add another.
    ASSERT_TRUE(strategy->setPadForChannel(SourceId(pins::analogue1), false));
    timeout->task();
    EXPECT_EQ(savesToFlash(), madeWith + 1);
    strategy.reset();
    EXPECT_EQ(savesToFlash(), madeWith + 1);
}

TEST_F(ThirdGenStrategy, AFailedEmulatedSaveIsLogged)
{
    // Capturing starts before the strategy is made, so the single message expected below also
    // means that making it and setting the pad logged nothing under "vov".
    testsupport::LogCapture log;
    make(products::Tamberly_Gen3_Quarn);
    ASSERT_TRUE(strategy->setPadForChannel(SourceId(pins::analogue1), true));
    // The fault is injected after the setter has succeeded, so it meets the save and not the steps
    // before it. The time-out's task returns no result to a caller, which leaves the log as the
    // place where the failure shows.
    emulator->injectFault(
        deviceemulator::Fault::status(7).on(Pal::dcp::category::vendor, deviceemulator::appSpaceNotify));

    timeout->task();

    const auto messages = log.messages("vov");
    // Stops the test when the log is empty, because front() needs at least one message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front().find("saving the settings to flash after the last change failed"), std::string::npos);
}

} // namespace

} // namespace thirdGenStrategyTests
