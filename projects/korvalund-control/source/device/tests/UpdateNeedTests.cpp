/*
 * Checks the steps that lead to a firmware update offer: which handler a product uses, which image
 * is on offer, whether the device or the app is behind, and what is written into the model. Images
 * and command-line switches are put in place by scoped objects, so the block that holds one
 * decides how long it applies. The version checks run against a scripted device whose answers are
 * set before each question and can be replaced between questions.
 */
#include "ScriptedDeviceFixture.h"

#include "device/Firmware.h"
#include "device/UpdateNeed.h"

#include <korvalund/platform/CommandLine.h>

namespace tamberly
{
namespace updateNeedTests
{

namespace
{

using scripteddevicefixture::ScriptedDeviceFixture;
using Handler = FirmwareUpdate::Handler;

// Carries five bytes of data without a terminator; the tests use it for its version text.
Firmware syntheticImage(const char* version)
{
    Firmware firmware;
    firmware.data.append("image", 5);
    firmware.version = version;
    return firmware;
}

// The fourth part is fixed at 0, so version(2, 0, 2108) corresponds to the text "2.0.2108.0".
vov::FirmwareVersion version(int major, int minor, int patch,
    vov::FirmwareAppType type = vov::FirmwareAppType::unspecified)
{
    return { type, { major, minor, patch, 0 } };
}

TEST(FirmwareUpdateHandlers, TableByProduct)
{
    struct Case
    {
        unsigned productId;
        std::optional<Handler> expected;
    };
    // The ids sit on both sides of each change: 0x4E1A still uses the app handler, 0x4E1B to
    // 0x4E1E use vov, and 0x4E1F has none. Gaps inside the range count too, as 0x4E02 and 0x4E16
    // show.
    const Case cases[] = { { 0x4E01, Handler::app }, { 0x4E02, std::nullopt }, { 0x4E0C, Handler::app },
        { 0x4E0D, std::nullopt }, { 0x4E15, Handler::app }, { 0x4E16, std::nullopt }, { 0x4E18, Handler::app },
        { 0x4E1A, Handler::app }, { 0x4E1B, Handler::vov }, { 0x4E1E, Handler::vov }, { 0x4E1F, std::nullopt },
        { 0x4E20, std::nullopt }, { 0x4E00, std::nullopt }, { 0, std::nullopt } };
    for (const auto& c : cases)
    {
        // Printed in decimal, so a failure for 0x4E01 reads 19969.
        SCOPED_TRACE(c.productId);
        EXPECT_EQ(getFirmwareUpdateHandler(c.productId), c.expected);
    }
}

TEST(FirmwareOnOffer, CustomBeforeCarried)
{
    // Lives for the whole test, because the last block needs it as the fallback. It is tied to one
    // product, so 0x4E18 finds nothing.
    const bundledFirmware::ScopedFirmware carried(0x4E19, syntheticImage("3.0.9999.0"));
    EXPECT_EQ(findFirmware(0x4E19)->version, "3.0.9999.0");
    EXPECT_EQ(findFirmware(0x4E18), std::nullopt);

    const auto file = juce::File::createTempFile("custom-4.1.2.3.bin");
    ASSERT_TRUE(file.replaceWithText("raw image"));
    {
        // Confined to this block so that the next one starts without a custom file. While it
        // applies, it wins over the carried image.
        const korvalund::ScopedCommandLine custom(juce::StringArray { "--custom-firmware=" + file.getFullPathName() });
        EXPECT_EQ(findFirmware(0x4E19)->version, "4.1.2.3");
        // 0x4E18 has no carried image but gets the nine bytes of "raw image", since a custom file
        // applies to whichever product asks.
        EXPECT_EQ(findFirmware(0x4E18)->getDataAsByteVector().size(), 9u) << "a file names no product";
    }
    {
        // The name holds a well-formed version, yet the file cannot be read, so the carried image
        // is offered again.
        const korvalund::ScopedCommandLine missing({ "--custom-firmware=/nonexistent/image-1.2.3.4.bin" });
        EXPECT_EQ(findFirmware(0x4E19)->version, "3.0.9999.0") << "an unreadable file is no offer";
    }
    file.deleteFile();
}

using UpdateNeed = ScriptedDeviceFixture;

// Compares the device's version with the carried 2.0.2108.0. An older device needs firmware, a
// newer one needs a newer app, and other conditions can override the plain comparison.
TEST_F(UpdateNeed, VersionsMassStorageAndTheErrorState)
{
    const bundledFirmware::ScopedFirmware carried(0x4E19, syntheticImage("2.0.2108.0"));
    scripted->answer("getProductId", std::uint32_t { 0x4E19 });
    scripted->answer("getFirmwareIsEncrypted", false);
    scripted->answer("getDeviceState", vov::DeviceState::operational);
    struct Case
    {
        const char* name;
        vov::FirmwareVersion deviceVersion;
        bool msdMode;
        bool needsFirmware;
        bool needsApp;
    };
    // Mass storage mode asks for firmware even at an equal version. A different application type
    // does so at 2.0.2200, which would otherwise count as newer and point to the app instead.
    const Case cases[] = {
        { "older", version(2, 0, 2100), false, true, false },
        { "current", version(2, 0, 2108), false, false, false },
        { "current in mass storage", version(2, 0, 2108), true, true, false },
        { "newer", version(2, 0, 2200), false, false, true },
        { "another application type", version(2, 0, 2200, vov::FirmwareAppType::type1), false, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        scripted->answer("getFirmwareVersion", c.deviceVersion);
        scripted->answer("getMsdMode", c.msdMode);
        EXPECT_EQ(needsFirmwareUpdate(*handle, Handler::app), c.needsFirmware);
        EXPECT_EQ(needsAppUpdate(*handle), c.needsApp);
    }

    scripted->answer("getFirmwareVersion", version(2, 0, 2200));
    scripted->answer("getMsdMode", false);
    // With version 2.0.2200 and mass storage off, the comparison alone would ask for no firmware,
    // so the positive answer comes from the error state.
    scripted->answer("getDeviceState", vov::DeviceState::error);
    EXPECT_TRUE(needsFirmwareUpdate(*handle, Handler::app)) << "a device in its error state is offered firmware";

    scripted->answer("getFirmwareVersion", version(1, 0, 0));
    // The error state is still scripted and 1.0.0 is older than the carried image, so both speak
    // for an update. The failed query outweighs them.
    scripted->failDisconnected("getMsdMode");
    EXPECT_FALSE(needsFirmwareUpdate(*handle, Handler::app));
}

// Nothing is scripted about version or product here, because the switches must settle the question
// by themselves.
TEST_F(UpdateNeed, CommandLineOverrides)
{
    {
        // Given both switches, bypassing wins over forcing.
        const korvalund::ScopedCommandLine both(
            { "--bypass-firmware-updates", "--force-firmware-update=defaultsDestructive" });
        EXPECT_FALSE(needsFirmwareUpdate(*handle, Handler::app));
        EXPECT_FALSE(needsAppUpdate(*handle));
    }
    const korvalund::ScopedCommandLine forced({ "--force-firmware-update=noFactoryDefault" });
    // Drops calls logged earlier, so the final check sees just those made by the two questions in
    // between.
    scripted->clearCallLog();
    EXPECT_TRUE(needsFirmwareUpdate(*handle, Handler::app));
    EXPECT_FALSE(needsAppUpdate(*handle));
    EXPECT_TRUE(scripted->getCallLog().empty()) << "the device is not asked";
}

// Follows the device state in the model through to the update record, which must name the device,
// the image and the steps to take.
TEST(FirmwareUpdateOffer, WritesTheRecordAndStatus)
{
    const bundledFirmware::ScopedFirmware carried(0x4E1B, syntheticImage("3.0.9999.0"));
    DeviceState state;
    state.productId = 0x4E1B;
    state.serialNumber = "S42";
    state.productName = "Tamberly Hexor 4th Gen";
    // Becomes shouldTurnOffMsdMode in the record.
    state.msdMode = true;
    Model model;
    model.setDevice(state);
    makeFirmwareUpdateAvailable(model);
    const auto record = model.getDeviceFirmwareUpdateTree();
    ASSERT_TRUE(record.isValid());
    EXPECT_EQ(record["serialNumberOfDeviceBeingUpdated"].toString(), "S42");
    EXPECT_EQ(record["targetFirmwareVersion"].toString(), "3.0.9999.0");
    EXPECT_TRUE(static_cast<bool>(record["shouldTurnOffMsdMode"]));
    // The tree stores the handler as an integer, so both sides are converted. Product 0x4E1B
    // selects vov, as in the handler table above.
    EXPECT_EQ(static_cast<int>(record["handler"]), static_cast<int>(Handler::vov));
    EXPECT_TRUE(record.getChildWithName("FirmwareUpdateStatus").isValid());
}

} // namespace

} // namespace updateNeedTests
} // namespace tamberly
