/*
 * Runs the phantom power, input type and digital I/O behaviours of the third generation on the
 * built-in descriptions of several models. A test first calls start() with a model, which builds
 * the emulated device, the app space and the context that the behaviours work on. It then writes
 * through a behaviour, or through deviceWrites() as the device, and compares the bytes at known
 * offsets, the reports and the saves. To change models a test calls TearDown() and then start()
 * again, with the behaviours of each model made after its start().
 */
#include "vov/KnownProductIds.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/KdpContext.h"
#include "vov/families/tamberly3rdGen/BuiltInMetadata.h"
#include "vov/families/tamberly3rdGen/Tamberly3rdGenBehaviours.h"

#include "kdp/AppSpace.h"
#include "kdp/AppSpaceDeviceBuilder.h"
#include "kdp/metadata/Metadata.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "FamilyBehaviourFixture.h"
#include "TestDevice.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/VendorAppSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace thirdGenBehaviourTests
{

namespace
{

using familytest::Strings;
using Bytes = std::vector<std::uint8_t>;
using vov::SourceId;
namespace products = vov::KnownProductIds;
using BankedPhantomPower = vov::kdp::tamberly3rdGen::BankedPhantomPowerBehaviour;

// "enablePhantomPower" of the models that keep it past their output members.
constexpr std::size_t phantomOffset = 156;
// The mask that deviceWrites() hands to the app space. The phantom power tests rely on it covering
// "enablePhantomPower"; a mask that missed it would leave their lists of reports empty.
constexpr std::uint32_t inputNotification = 8388608;
constexpr std::uint32_t saveAtOnce = 6;

// A model with its built-in description on the emulated device. Deferred saves are counted
// where the strategy would run its own; immediate ones reach the device as notification 6.
class ThirdGenBehaviours : public familytest::FamilyContextFixture
{
protected:
    // The order matters: the metadata gives the memory its layout, the product id has to be in
    // place before the device initialises, and the app space needs a running device.
    void start(vov::ProductId productId)
    {
        metadata = vov::tamberly3rdGen::getMetadata(productId);
        emulator = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
        memory = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(metadata));
        emulator->withState([productId](deviceemulator::DeviceState& state) { state.system.productId = productId; });
        device = std::make_unique<deviceemulator::EmulatedDevice>(emulator);
        device->initialise();
        // The deferred save is replaced by a counter that reports success, so a write followed by
        // one succeeds and leaves no notification in the memory.
        appSpace = std::make_shared<kdp::AppSpace>(kdp::AppSpaceDeviceBuilder(*device, metadata)
                                                       .withDeferredSaveToFlashStrategy(
                                                           [this](kdp::AppSpace::Device&) -> utils::Result<void>
                                                           {
                                                               ++deferredSaves;
                                                               return {};
                                                           })
                                                       .build());
        // Comes last, since the context is made from the device, the app space and the metadata
        // set up above.
        listen(*device, appSpace, metadata);
    }

    // A change the device makes itself, then its notification.
    Strings deviceWrites(std::size_t offset, Bytes value)
    {
        // Written silently, so the notification on the next line is the one signal the host gets
        // and a change is not reported twice.
        memory->writeSilently(offset, value);
        appSpace->notify(inputNotification);
        // Asking for the reports also takes them, so each call returns what came since the last
        // one.
        return reports();
    }

    kdp::metadata::Metadata metadata;
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator;
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory;
    std::unique_ptr<deviceemulator::EmulatedDevice> device;
    std::shared_ptr<kdp::AppSpace> appSpace;
    // Counts over the whole test: start() does not reset it, so a test that changes models goes on
    // from the earlier number.
    int deferredSaves = 0;
};

// Makes success a text as well, so a call that should have failed shows up as "succeeded" in the
// comparison instead of an access to a missing error.
template <typename T>
std::string messageOf(const vov::Result<T>& result)
{
    return result ? std::string("succeeded") : result.error().what();
}

// Analogue inputs are numbered from 128, so the third is 130 and the fifth 132. The playback
// channels have a range of their own.
const SourceId analogue1(128);
const SourceId analogue3(130);
const SourceId analogue5(132);
const SourceId usb1(1536);

} // namespace

TEST_F(ThirdGenBehaviours, NarvoPhantomPowerSwitchesTheBankOfTwoInputsAndReportsOnlyThose)
{
    start(products::Tamberly_Gen3_Narvo);
    // Two inputs to a bank: input 130 is in bank (130 - 128) / 2 = 1, so its switch is bit 1 of
    // the byte, 0b10.
    BankedPhantomPower phantom(*context, 2);

    ASSERT_TRUE(phantom.set(*context, analogue3, true));
    EXPECT_EQ(memory->read(phantomOffset, 1), Bytes { 0b10 });
    EXPECT_EQ(deferredSaves, 1);
    const auto notifications = memory->getReceivedNotifications();
    // The save must be the deferred one alone, so the notification for an immediate save may not
    // appear.
    EXPECT_EQ(std::count(notifications.begin(), notifications.end(), saveAtOnce), 0);
    EXPECT_EQ(reports(), (Strings { "phantom 130 true", "phantom 131 true" }));
    // Input 131 shares the bank with 130 and is on although it was never set itself; 129 belongs
    // to the first bank and stays off.
    EXPECT_EQ(phantom.get(*context, SourceId(131)), true);
    EXPECT_EQ(phantom.get(*context, SourceId(129)), false);

    // The device switches the first bank on and the second off in one change.
    EXPECT_EQ(deviceWrites(phantomOffset, { 0b01 }),
        (Strings { "phantom 128 true", "phantom 129 true", "phantom 130 false", "phantom 131 false" }));
    // The notification arrives but no bank has changed, so nothing is reported. Reports follow the
    // change of a bank, not the arrival of a notification.
    EXPECT_EQ(deviceWrites(phantomOffset, { 0b01 }), Strings {});
    // The device switches the second bank alone: only its two inputs hear of it.
    EXPECT_EQ(deviceWrites(phantomOffset, { 0b11 }), (Strings { "phantom 130 true", "phantom 131 true" }));
}

TEST_F(ThirdGenBehaviours, VeskPhantomPowerReportsBothBanksOfFourFirstBankFirst)
{
    start(products::Tamberly_Gen3_Vesk);
    // Held as the strategy holds it.
    vov::kdp::SourceFlagBehaviour phantom(std::in_place_type<BankedPhantomPower>, *context, 4u);

    // The internal microphone that follows the analogue inputs has no bank.
    EXPECT_EQ(deviceWrites(phantomOffset, { 0b11 }),
        (Strings { "phantom 128 true", "phantom 129 true", "phantom 130 true", "phantom 131 true", "phantom 132 true",
            "phantom 133 true", "phantom 134 true", "phantom 135 true" }));

    // With four inputs to a bank, (131 - 128) / 4 = 0, so bit 0 is cleared and 0b11 becomes 0b10.
    // Input 132 is in bank 1 and remains on.
    ASSERT_TRUE(phantom.set(*context, SourceId(131), false));
    EXPECT_EQ(memory->read(phantomOffset, 1), Bytes { 0b10 });
    EXPECT_EQ(
        reports(), (Strings { "phantom 128 false", "phantom 129 false", "phantom 130 false", "phantom 131 false" }));
    EXPECT_EQ(phantom.get(*context, analogue5), true);
    // Channel 136 comes right after the eight banked inputs and is refused as a channel, before
    // there is any bank number to name.
    EXPECT_EQ(messageOf(phantom.get(*context, SourceId(136))), "couldn't find a bank for channel 136");
}

TEST_F(ThirdGenBehaviours, BankedPhantomPowerBeyondTheSecondBankFailsWithoutWritingOrSaving)
{
    start(products::Tamberly_Gen3_Narvo);
    BankedPhantomPower phantom(*context, 2);
    // Starts from a byte that is not zero, so that clearing it by mistake would show as well. The
    // reports and notifications this write causes are then thrown away.
    ASSERT_TRUE(appSpace->set<std::uint8_t>("enablePhantomPower", 0b01, { 0 }));
    reports();
    memory->clearReceivedNotifications();

    // Switching off has to fail just as switching on does, even though a missing bank might pass
    // for one that is already off.
    for (const auto on : { true, false })
    {
        SCOPED_TRACE(on);
        EXPECT_EQ(messageOf(phantom.set(*context, analogue5, on)), "failed to set phantom power for channel");
        EXPECT_EQ(memory->read(phantomOffset, 1), Bytes { 0b01 });
        EXPECT_TRUE(memory->getReceivedNotifications().empty());
        EXPECT_EQ(deferredSaves, 0);
    }
    EXPECT_EQ(reports(), Strings {});
    // (132 - 128) / 2 = 2, while this model has the banks 0 and 1. Reading names the bank it could
    // not find, and writing gives only the general message.
    EXPECT_EQ(messageOf(phantom.get(*context, analogue5)), "failed to get phantom power for bank 2");
}

TEST_F(ThirdGenBehaviours, BankedPhantomPowerRefusesChannelsWithoutABankAndSavesNothingAfterAFailedWrite)
{
    start(products::Tamberly_Gen3_Narvo);
    BankedPhantomPower phantom(*context, 2);
    // With no inputs to a bank, no channel belongs to one, so even the first input has to be
    // refused with an error.
    BankedPhantomPower noBanks(*context, 0);
    struct Case
    {
        const char* name;
        vov::Result<void> set;
        vov::Result<bool> get;
        const char* setMessage;
        const char* getMessage;
    };
    // The calls are made while the table is filled in, so the checks of memory and saves after the
    // loop cover all the rows together. Setting gives one message for all of them; reading tells
    // the reasons apart.
    const Case cases[] = {
        { "unset input", phantom.set(*context, SourceId {}, true), phantom.get(*context, SourceId {}),
            "failed to set phantom power for channel", "invalid channel" },
        { "playback channel", phantom.set(*context, usb1, true), phantom.get(*context, usb1),
            "failed to set phantom power for channel", "couldn't find a bank for channel 1536" },
        { "banks of no inputs", noBanks.set(*context, analogue1, true), noBanks.get(*context, analogue1),
            "failed to set phantom power for channel", "couldn't find a bank for channel 128" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf(c.set), c.setMessage);
        EXPECT_EQ(messageOf(c.get), c.getMessage);
    }
    EXPECT_EQ(memory->read(phantomOffset, 1), Bytes { 0 });
    EXPECT_EQ(deferredSaves, 0);

    // A model without the member: the app space's error, and no save.
    TearDown();
    // The TearDown() above ended the first model's context before its device and app space are
    // replaced here. GoogleTest calls TearDown() once more at the end, for this second model.
    start(products::Tamberly_Gen2_Narvo);
    BankedPhantomPower secondGeneration(*context, 2);
    EXPECT_EQ(messageOf(secondGeneration.set(*context, analogue1, true)), "Member 'enablePhantomPower' does not exist");
    EXPECT_EQ(deferredSaves, 0);
}

TEST_F(ThirdGenBehaviours, GlobalPhantomPowerOfAQuarnIsOneSwitchReportedForEveryAnalogueInput)
{
    start(products::Tamberly_Gen3_Quarn);
    vov::kdp::tamberly3rdGen::GlobalPhantomPowerBehaviour phantom(*context);

    // Set through one input, but the byte is a single switch: it becomes 1, not the bit of a bank,
    // and the four analogue inputs are reported together.
    ASSERT_TRUE(phantom.set(*context, SourceId(129), true));
    EXPECT_EQ(memory->read(phantomOffset, 1), Bytes { 1 });
    // Unlike the banked switch, this one asks for no deferred save.
    EXPECT_EQ(deferredSaves, 0);
    EXPECT_EQ(reports(), (Strings { "phantom 128 true", "phantom 129 true", "phantom 130 true", "phantom 131 true" }));
    EXPECT_EQ(phantom.get(*context, analogue3), true);

    // The Vorsten models have no switch at all.
    TearDown();
    start(products::Vorsten_Tarvo_Usb);
    vov::kdp::tamberly3rdGen::GlobalPhantomPowerBehaviour vorsten(*context);
    // The behaviour can be made for a model without the switch; it is setting and reading that
    // fail.
    EXPECT_FALSE(vorsten.set(*context, analogue1, true));
    EXPECT_FALSE(vorsten.get(*context, analogue1));
}

TEST_F(ThirdGenBehaviours, InputTypeRefusesAMicrophoneAndWritesLineOrInstrumentWithADeferredSave)
{
    start(products::Tamberly_Gen3_Quarn);
    vov::kdp::tamberly3rdGen::Tamberly3rdGenInputTypeBehaviour inputType(*context);
    // "instrumentAnalogue1" and "instrumentAnalogue2".
    constexpr std::size_t instrumentOffset = 124;

    ASSERT_TRUE(inputType.set(*context, analogue1, vov::InputType::instrument));
    // One byte for each input that has the switch, so setting the first leaves the second at 0.
    EXPECT_EQ(memory->read(instrumentOffset, 2), (Bytes { 1, 0 }));
    EXPECT_EQ(deferredSaves, 1);
    EXPECT_EQ(inputType.get(*context, analogue1), vov::InputType::instrument);

    EXPECT_EQ(messageOf(inputType.set(*context, analogue1, vov::InputType::microphone)),
        "microphone input type not supported");
    // The refusal comes before the write: the input stays an instrument input and the count of
    // saves does not move.
    EXPECT_EQ(memory->read(instrumentOffset, 2), (Bytes { 1, 0 }));
    EXPECT_EQ(deferredSaves, 1);
    // An input without the switch is refused for its missing control first, whatever the type.
    for (const auto type : { vov::InputType::microphone, vov::InputType::line })
        EXPECT_TRUE(inputType.set(*context, analogue3, type).error().is<vov::ControlNotSupportedOnChannel>());

    ASSERT_TRUE(inputType.set(*context, analogue1, vov::InputType::line));
    EXPECT_EQ(memory->read(instrumentOffset, 2), (Bytes { 0, 0 }));
    EXPECT_EQ(deferredSaves, 2);
    // Reported as numbers: 1 for instrument, 0 for line. The refused calls in between add nothing.
    EXPECT_EQ(reports(), (Strings { "input type 128 1", "input type 128 0" }));
}

TEST_F(ThirdGenBehaviours, VorstenDigitalIoUsesItsOwnMembersWhereItSwitchesAndTheStandardRecordElsewhere)
{
    const vov::StaticDigitalIoModeSpecs twoModes { { vov::DigitalIoMode::coaxialSpdif,
        vov::DigitalIoMode::opticalSpdif } };
    // "outputAudioConfig" and "inputAudioConfig".
    constexpr std::size_t outputConfig = 140;
    constexpr std::size_t inputConfig = 158;

    start(products::VorstenPlus_Tarvo);
    {
        // The block ends the behaviour's life before TearDown() takes away the context it was
        // built on.
        vov::kdp::Tamberly3rdGenDigitalIoModeBehaviour io(*context, twoModes);
        EXPECT_EQ(messageOf(io.set(*context, vov::DigitalIoMode::dualAdat)), "Vorstens do not support dual adat mode");
        // The mode is refused before anything is sent, so not even a save reaches the device.
        EXPECT_TRUE(memory->getReceivedNotifications().empty());
        ASSERT_TRUE(io.set(*context, vov::DigitalIoMode::opticalSpdif));
        EXPECT_EQ(memory->read(outputConfig, 1), Bytes { 1 });
        EXPECT_EQ(memory->read(inputConfig, 1), Bytes { 1 });
        // The save has to be the last thing the device hears, after both members have been
        // written.
        EXPECT_EQ(memory->getReceivedNotifications().back(), saveAtOnce);
        ASSERT_TRUE(io.set(*context, vov::DigitalIoMode::coaxialSpdif));
        // The two members number the modes differently: optical is 1 in both, but coaxial is 0 for
        // the output and 2 for the input.
        EXPECT_EQ(memory->read(outputConfig, 1), Bytes { 0 });
        EXPECT_EQ(memory->read(inputConfig, 1), Bytes { 2 });
        // The output is still 0 from the step before. An input value of 0 instead of the 2 written
        // by set() has to read as coaxial too.
        memory->writeSilently(inputConfig, Bytes { 0 });
        appSpace->notify(0xFFFFFFFFu);
        EXPECT_EQ(io.get(*context)->value, vov::DigitalIoMode::coaxialSpdif);
    }

    TearDown();
    start(products::VorstenPlus_Dalvo);
    {
        vov::kdp::Tamberly3rdGenDigitalIoModeBehaviour io(*context, twoModes);
        // This model has to refuse both calls, although the modes passed in are the same as for
        // the model above.
        EXPECT_FALSE(io.set(*context, vov::DigitalIoMode::opticalSpdif));
        EXPECT_FALSE(io.get(*context));
    }

    TearDown();
    start(products::Tamberly_Gen3_Vesk);
    {
        // This model takes the third mode that was refused above, and reading gives the options
        // passed in here along with the current value.
        vov::kdp::Tamberly3rdGenDigitalIoModeBehaviour io(*context,
            { { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif, vov::DigitalIoMode::dualAdat } });
        ASSERT_TRUE(io.set(*context, vov::DigitalIoMode::dualAdat));
        const auto mode = io.get(*context);
        ASSERT_TRUE(mode);
        EXPECT_EQ(mode->value, vov::DigitalIoMode::dualAdat);
        EXPECT_EQ(mode->options.size(), 3u);
    }
}

} // namespace thirdGenBehaviourTests
