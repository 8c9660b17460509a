#pragma once

// Maker's interfaces on a scripted USB bus: each is the device emulator behind its USB front,
// with a matching audio device in a fake audio service, ready for a USB device or manager.

#include "deviceemulator/DeviceEmulator.h"
#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"
#include "pal/usb/UsbTimeouts.h"
#include "testsupport/FakeAudioDeviceService.h"
#include "testsupport/ScriptedUsbBackend.h"
#include "testsupport/TransportEvents.h"
#include "testsupport/UsbDcpFunction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace usbfixture
{

struct ScriptedInterface
{
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator;
    std::unique_ptr<testsupport::UsbDcpFunction> function;
    testsupport::ScriptedUsbDescription description;
    testsupport::ScriptedUsbBackend::DeviceId id = 0;
    utils::AudioObjectId audioDevice = 0;
    // The clock-lock word the device answers with (category 6, command 4).
    std::shared_ptr<std::atomic<std::uint32_t>> clockLock = std::make_shared<std::atomic<std::uint32_t>>(1);
};

class UsbFixture : public ::testing::Test
{
public:
    static Pal::UsbTimeouts fastTimeouts()
    {
        Pal::UsbTimeouts t;
        t.acknowledgement = std::chrono::milliseconds(200);
        t.audioDeviceArrival = std::chrono::milliseconds(300);
        t.clockSourceChange = std::chrono::milliseconds(200);
        t.eventHandling = std::chrono::milliseconds(200);
        return t;
    }

    static testsupport::ScriptedUsbDescription describe(std::uint16_t productId, std::string serial = "S0000001")
    {
        testsupport::ScriptedUsbDescription d;
        d.productId = productId;
        d.serialNumber = std::move(serial);
        return d;
    }

    // An interface of the maker: the emulator with the clock category, its USB front on the
    // bus (attached unless told otherwise) and, unless told otherwise, its audio device.
    ScriptedInterface& addInterface(
        const testsupport::ScriptedUsbDescription& description, bool withAudio = true, bool attach = true)
    {
        auto state = deviceemulator::makeStandardDevice();
        state.supportedCategories.insert(Pal::dcp::category::dd2Clock);
        state.system.productId = description.productId;
        auto& i = interfaces.emplace_back(std::make_unique<ScriptedInterface>());
        i->description = description;
        i->emulator = std::make_shared<deviceemulator::DeviceEmulator>(state);
        i->emulator->setCommandHandler(Pal::dcp::category::dd2Clock, Pal::dcp::clockCommand::lockState,
            [lock = i->clockLock](const deviceemulator::Request&)
            {
                std::vector<std::uint8_t> word(4);
                Pal::littleEndian::write(word.data(), lock->load());
                return deviceemulator::Reply { 0, word };
            });
        i->function = std::make_unique<testsupport::UsbDcpFunction>(*bus, i->emulator);
        if (withAudio)
            i->audioDevice = audio->addDevice({ .name = description.product,
                .manufacturer = description.manufacturer,
                .uid = "usb-" + description.serialNumber + "-audio",
                .nominalSampleRate = 48000.0,
                .clockSource = 0x01000000,
                .clockSources = { 0x01000000, 0x02000000 } });
        if (attach)
            i->id = i->function->attachTo(description);
        return *i;
    }

    std::shared_ptr<testsupport::ScriptedUsbBackend> bus = std::make_shared<testsupport::ScriptedUsbBackend>();
    std::shared_ptr<testsupport::FakeAudioDeviceService> audio
        = std::make_shared<testsupport::FakeAudioDeviceService>();
    testsupport::TransportEvents events;
    testsupport::RecordingSystemDelegate system { events };
    std::vector<std::unique_ptr<ScriptedInterface>> interfaces;
};

} // namespace usbfixture
