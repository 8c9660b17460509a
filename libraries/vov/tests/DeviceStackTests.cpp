#include "FamilyDevices.h"
#include "ProbeStrategy.h"
#include "RegistryFixture.h"

#include "vov/Vov.h"
#include "vov/device/KdpDevice.h"

#include "kdp/metadata/MetadataReader.h"
#include "pal/DcpProtocol.h"

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/Fault.h"
#include "testsupport/LogCapture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace deviceStackTests
{

namespace
{

using familytest::Family;
using registrytest::messageOf;

// A value read through a device handle as text, or the error it failed with.
template <typename T>
std::string stackOutcome(const vov::Result<T>& result)
{
    if (! result)
        return result.error().what();
    if constexpr (std::is_same_v<T, utils::Level>)
        return fmt::format("{:.1f} dB", result->toDecibels());
    else
        return fmt::format("{}", *result);
}

std::size_t stackOffsetOf(Family family, std::uint32_t productId, const std::string& member)
{
    const kdp::metadata::Metadata description(familytest::descriptionOf(family, productId));
    for (const auto& region : appspacetest::layoutOf(description).regions)
        if (region.name == member)
            return region.offset;
    throw std::invalid_argument("no member " + member);
}

// The whole stack as the application uses it: the registry, the real transport, the
// protocol-backed device and the strategy the factory picks for the product.
class DeviceStack : public registrytest::RegistryTest
{
protected:
    DeviceStack()
    {
        buildDevice = [](std::shared_ptr<Pal::Device> device) -> std::shared_ptr<vov::Device::Implementation>
        { return std::make_shared<vov::KdpDevice>(std::move(device)); };
    }
};

TEST_F(DeviceStack, EveryFamilyConnectsOverUsbAndWorksUntilItIsUnplugged)
{
    using Write = std::function<vov::Result<void>(vov::Device&)>;
    using Read = std::function<std::string(vov::Device&)>;
    const Write standaloneOn = [](vov::Device& d) { return d.setStandaloneMode(true).get(); };
    const Read standalone = [](vov::Device& d) { return stackOutcome(d.getStandaloneMode().get()); };
    const Write msdOn = [](vov::Device& d) { return d.setMsdMode(true).get(); };
    const Read msd = [](vov::Device& d) { return stackOutcome(d.getMsdMode().get()); };
    struct Case
    {
        const char* name;
        std::uint16_t productId;
        Family family;
        Write write;
        Read read;
        // Where the write lands in the device's memory, and the value read back.
        const char* member;
        std::uint8_t stored;
        const char* readBack;
    };
    const Case cases[] = {
        { "third generation", 0x4E10, Family::thirdGeneration, msdOn, msd, "enableMSD", 1, "true" },
        { "Pellmuth", 0x4E17, Family::pellmuth, msdOn, msd, "enableMSD", 1, "true" },
        { "fourth generation, single processor", 0x4E19, Family::fourthGeneration, standaloneOn, standalone,
            "enableStandalone", 1, "true" },
        { "fourth generation, multi-processor", 0x4E1D, Family::fourthGeneration, standaloneOn, standalone,
            "enableStandalone", 1, "true" },
        { "Zeq Zenth", 0x4E1E, Family::zeqZenth, standaloneOn, standalone, "enableStandalone", 1, "true" },
        { "tolvane", 0x4F01, Family::tolvane, standaloneOn, standalone, "enableStandalone", 1, "true" },
        { "zq", 0x4F10, Family::zq,
            [](vov::Device& d)
            { return d.setMixerLevel(vov::MixId(768), vov::SourceId(128), utils::Decibels(-6).toLevel()).get(); },
            [](vov::Device& d) { return stackOutcome(d.getMixerLevel(vov::MixId(768), vov::SourceId(128)).get()); },
            "inputLevelsDb", static_cast<std::uint8_t>(-6), "-6.0 dB" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        registrytest::ScriptedUsbBus usb;
        auto emulator = registrytest::RegistryTest::makeEmulator();
        const auto memory = familytest::serveFamilyDevice(*emulator, c.productId, c.family);
        registrytest::RegistryListener registryListener;
        probe::WaitingListener deviceListener;
        auto registry = makeRegistry(usb.systemFactory());
        registry->addListener(registryListener);

        const auto plugged = usb.attach(emulator, c.productId);
        ASSERT_TRUE(registryListener.journal.waitFor("connected 1"));
        auto device = registry->getConnectedDevices().at(0);
        device.addListener(deviceListener);

        ASSERT_EQ(messageOf(c.write(device)), "<no error>");
        EXPECT_EQ(memory->read(stackOffsetOf(c.family, c.productId, c.member), 1), std::vector { c.stored });
        EXPECT_EQ(c.read(device), c.readBack);

        // The interface changes its rate on its own before anyone asked for it, as it may right
        // after it is plugged in; several families build their strategy without reading the rate.
        // A clock-source identifier with the same source runs the transport's change handler while
        // the rate stays: that must not be reported as a rate change. Reports arrive in order, so
        // once the last change is heard any false report would be in the journal before it.
        usb.audio->changeClockSource(plugged.audioDevice, 0x01000001);
        usb.audio->changeNominalSampleRate(plugged.audioDevice, 96000.0);
        EXPECT_TRUE(deviceListener.journal.waitFor("rate 96000"));
        usb.audio->changeNominalSampleRate(plugged.audioDevice, 44100.0);
        EXPECT_TRUE(deviceListener.journal.waitFor("rate 44100"));
        std::vector<std::string> rates;
        std::ranges::copy_if(deviceListener.journal.get(), std::back_inserter(rates),
            [](const std::string& line) { return line.starts_with("rate "); });
        EXPECT_EQ(rates, (std::vector<std::string> { "rate 96000", "rate 44100" }));
        EXPECT_EQ(
            stackOutcome(device.getSampleRate().get().transform([](utils::Hertz r) { return r.value; })), "44100");

        usb.bus->detach(plugged.id);
        ASSERT_TRUE(registryListener.journal.waitFor("disconnected 1"));
        EXPECT_EQ(c.read(device), "device disconnected");
        EXPECT_TRUE(registry->getConnectedDevices().empty());
        device.removeListener(deviceListener);
        registry->removeListener(registryListener);
    }
}

TEST_F(DeviceStack, AFourthGenerationDeviceWhoseDescriptionCannotBeReadIsNeverAnnounced)
{
    auto registry = makeRegistry();
    registrytest::RegistryListener listener;
    registry->addListener(listener);

    auto unreadable = makeEmulator();
    familytest::serveFamilyDevice(*unreadable, 0x4E19, Family::fourthGeneration);
    unreadable->injectFault(deviceemulator::Fault::status(7)
                                .on(Pal::dcp::category::vendor, kdp::metadata::vendorCommand::metadataInformation)
                                .always());
    const auto failing = connect(unreadable);
    // The registry builds devices in the order they mount, so once the second is listed the
    // first one's build has ended.
    auto readable = makeEmulator();
    familytest::serveFamilyDevice(*readable, 0x4E19, Family::fourthGeneration);
    const auto working = connect(readable);
    ASSERT_TRUE(listener.journal.waitFor("connected 1"));
    const auto devices = registry->getConnectedDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].getProductName().get().value_or("?"), "Duon 4th Gen");
    EXPECT_EQ(listener.journal.get(), std::vector<std::string> { "connected 1" });

    disconnect(failing);
    disconnect(working);
    ASSERT_TRUE(listener.journal.waitFor("disconnected 1"));
    EXPECT_EQ(listener.journal.get(), (std::vector<std::string> { "connected 1", "disconnected 1" }));
    registry->removeListener(listener);
}

// A setting changed on the hardware: the device raises the setting's notification bits on its
// interrupt endpoint, and the family's strategy reads the setting again and reports it. The third
// generation's built-in descriptions carry the notification bits that USB hands to the host.
TEST_F(DeviceStack, ASettingChangedOnTheDeviceReachesTheListenerOverUsb)
{
    class PhantomListener : public vov::DeviceListener
    {
    public:
        void onPhantomPowerChanged(vov::SourceId, bool on) override { journal.add(fmt::format("phantom {}", on)); }
        probe::Journal journal;
    };

    constexpr std::uint16_t duon = 0x4E10;
    registrytest::ScriptedUsbBus usb;
    auto emulator = makeEmulator();
    const auto memory = familytest::serveFamilyDevice(*emulator, duon, Family::thirdGeneration);
    registrytest::RegistryListener registryListener;
    PhantomListener listener;
    auto registry = makeRegistry(usb.systemFactory());
    registry->addListener(registryListener);
    const auto plugged = usb.attach(emulator, duon);
    ASSERT_TRUE(registryListener.journal.waitFor("connected 1"));
    auto device = registry->getConnectedDevices().at(0);
    device.addListener(listener);

    const std::vector<std::uint8_t> on { 1 };
    memory->writeFromDevice(stackOffsetOf(Family::thirdGeneration, duon, "enablePhantomPower"), on);
    EXPECT_TRUE(listener.journal.waitFor("phantom true"));

    device.removeListener(listener);
    usb.bus->detach(plugged.id);
    ASSERT_TRUE(registryListener.journal.waitFor("disconnected 1"));
    registry->removeListener(registryListener);
}

} // namespace

} // namespace deviceStackTests
