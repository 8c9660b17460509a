#pragma once

// The registry with the transport replaced: the test plays the transport through the system
// delegate, with emulated devices behind the real generic device code, or runs the real USB
// transport over the scripted bus with the device emulator behind each interface.

#include "ProbeStrategy.h"

#include "vov/Vov.h"
#include "vov/device/KdpDevice.h"

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"
#include "pal/System.h"
#include "pal/usb/USBManager.h"
#include "testsupport/FakeAudioDeviceService.h"
#include "testsupport/ScriptedUsbBackend.h"
#include "testsupport/UsbDcpFunction.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace registrytest
{

inline constexpr unsigned int refusedProduct = 0x4DFF;

class RefusingSupport : public vov::DeviceSupport
{
public:
    bool supportsDeviceWithProductId(unsigned int productId) const override { return productId != refusedProduct; }
};

// Hears the registry; lines name devices by the order in which this listener first saw them.
class RegistryListener : public vov::Vov::Listener
{
public:
    void onVovDeviceConnected(const vov::Device& device) override
    {
        threads.insert(std::this_thread::get_id());
        handles.push_back(device);
        journal.add(fmt::format("connected {}", numberOf(device)));
        if (whileConnecting)
            whileConnecting();
    }

    void onVovDeviceDisconnected(const vov::Device& device) override
    {
        threads.insert(std::this_thread::get_id());
        journal.add(fmt::format("disconnected {}", numberOf(device)));
    }

    void onUnsupportedDeviceConnected(unsigned int productId) override
    {
        journal.add(fmt::format("unsupported {:#x}", productId));
    }

    std::size_t numberOf(const vov::Device& device)
    {
        for (std::size_t i = 0; i < known.size(); ++i)
            if (known[i] == device)
                return i + 1;
        known.push_back(device);
        return known.size();
    }

    probe::Journal journal;
    // Registry thread only; tests read them after a waiting registry call.
    std::vector<vov::Device> handles;
    std::vector<vov::Device> known;
    std::set<std::thread::id> threads;
    std::function<void()> whileConnecting;
};

class RegistryTest : public ::testing::Test
{
protected:
    std::unique_ptr<vov::Vov> makeRegistry(vov::Vov::Transport::SystemFactory createSystem = {})
    {
        vov::Vov::Transport transport;
        transport.createSystem = [this, createSystem](Pal::SystemDelegate& d) -> std::shared_ptr<Pal::System>
        {
            delegate = &d;
            return createSystem ? createSystem(d) : nullptr;
        };
        transport.buildDevice = buildDevice;
        return std::make_unique<vov::Vov>(std::make_unique<RefusingSupport>(), std::move(transport));
    }

    static std::shared_ptr<deviceemulator::DeviceEmulator> makeEmulator()
    {
        return std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    }

    std::shared_ptr<deviceemulator::EmulatedDevice> makeDevice() const
    {
        return std::make_shared<deviceemulator::EmulatedDevice>(makeEmulator());
    }

    // As the transport reports a device: added, then mounted once initialised.
    std::shared_ptr<deviceemulator::EmulatedDevice> connect(
        std::shared_ptr<deviceemulator::DeviceEmulator> emulator = makeEmulator())
    {
        auto device = std::make_shared<deviceemulator::EmulatedDevice>(std::move(emulator));
        delegate->deviceAdded(device);
        device->initialise();
        return device;
    }

    void disconnect(const std::shared_ptr<deviceemulator::EmulatedDevice>& device)
    {
        device->shutdown();
        delegate->deviceRemoved(device);
    }

    std::shared_ptr<probe::ProbeState> probe = std::make_shared<probe::ProbeState>();
    // Devices get the probe's strategy unless a test builds them otherwise.
    vov::Vov::Transport::DeviceBuilder buildDevice
        = [probe = probe](std::shared_ptr<Pal::Device> device) -> std::shared_ptr<vov::Device::Implementation>
    { return std::make_shared<vov::KdpDevice>(std::move(device), std::make_unique<probe::ProbeFactory>(probe)); };
    Pal::SystemDelegate* delegate = nullptr;
};

// The real USB transport over a scripted bus, with the audio side of every interface faked and
// time-outs short enough for tests. Interfaces speak through the device emulator, whose
// notifications go out on the interface's interrupt endpoint.
class ScriptedUsbBus
{
public:
    ScriptedUsbBus() = default;
    ScriptedUsbBus(const ScriptedUsbBus&) = delete;
    ScriptedUsbBus& operator=(const ScriptedUsbBus&) = delete;

    // An emulator may outlive the bus: its notifications must not reach a function that has gone.
    ~ScriptedUsbBus()
    {
        for (const auto& emulator : emulators)
            emulator->setNotificationSink({});
    }

    struct Interface
    {
        testsupport::ScriptedUsbBackend::DeviceId id = 0;
        utils::AudioObjectId audioDevice = 0;
    };

    // The system of a registry: the USB transport alone.
    vov::Vov::Transport::SystemFactory systemFactory() const
    {
        return [bus = bus, audio = audio](Pal::SystemDelegate& d)
        {
            return Pal::System::createSystem(&d,
                [bus, audio](Pal::TransportType type,
                    Pal::SystemDelegate* systemDelegate) -> std::shared_ptr<Pal::TransportManager>
                {
                    if (type != Pal::TransportType::usb)
                        return nullptr;
                    Pal::USBManager::Options options;
                    options.backend = bus;
                    options.audio = audio;
                    options.timeouts.acknowledgement = std::chrono::milliseconds(200);
                    options.timeouts.audioDeviceArrival = std::chrono::milliseconds(300);
                    options.timeouts.clockSourceChange = std::chrono::milliseconds(200);
                    options.timeouts.eventHandling = std::chrono::milliseconds(200);
                    return Pal::USBManager::createUsbManager(systemDelegate, options);
                });
        };
    }

    // Plugs in an interface of the product whose DCP side is the emulator; it reports its clock
    // as locked, and its audio device runs at 48 kHz.
    Interface attach(std::shared_ptr<deviceemulator::DeviceEmulator> emulator, std::uint16_t productId,
        const std::string& serialNumber = "S0000001")
    {
        emulator->withState(
            [](deviceemulator::DeviceState& state) { state.supportedCategories.insert(Pal::dcp::category::dd2Clock); });
        emulator->setCommandHandler(Pal::dcp::category::dd2Clock, Pal::dcp::clockCommand::lockState,
            [](const deviceemulator::Request&)
            {
                std::vector<std::uint8_t> word(4);
                Pal::littleEndian::write(word.data(), std::uint32_t { 1 });
                return deviceemulator::Reply { 0, word };
            });
        testsupport::ScriptedUsbDescription description;
        description.productId = productId;
        description.serialNumber = serialNumber;
        Interface plugged;
        plugged.audioDevice = audio->addDevice({ .name = description.product,
            .manufacturer = description.manufacturer,
            .uid = "usb-" + description.serialNumber + "-audio",
            .nominalSampleRate = 48000.0,
            .clockSource = 0x01000000,
            .clockSources = { 0x01000000 } });
        functions.push_back(std::make_unique<testsupport::UsbDcpFunction>(*bus, emulator));
        auto* const function = functions.back().get();
        emulator->setNotificationSink([function](std::uint32_t bits) { function->notify(bits); });
        emulators.push_back(std::move(emulator));
        plugged.id = function->attachTo(description);
        return plugged;
    }

    const std::shared_ptr<testsupport::ScriptedUsbBackend> bus = std::make_shared<testsupport::ScriptedUsbBackend>();
    const std::shared_ptr<testsupport::FakeAudioDeviceService> audio
        = std::make_shared<testsupport::FakeAudioDeviceService>();

private:
    std::vector<std::unique_ptr<testsupport::UsbDcpFunction>> functions;
    std::vector<std::shared_ptr<deviceemulator::DeviceEmulator>> emulators;
};

template <typename T>
std::string messageOf(const vov::Result<T>& result)
{
    return result.has_value() ? "<no error>" : result.error().what();
}

} // namespace registrytest
