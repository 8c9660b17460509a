// How long an interface takes from its arrival on the USB bus to its announcement by the
// registry, with a strategy that reads a large device description while it is built; and what
// metering at 30 Hz costs the process in CPU time per second.

#include "vov/Vov.h"
#include "vov/device/KdpDevice.h"
#include "vov/metering/MeterLevels.h"
#include "vov/strategy/KdpDeviceStrategy.h"
#include "vov/strategy/KdpDeviceStrategyFactory.h"

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/VendorMetadata.h"
#include "kdp/metadata/MetadataBuilder.h"
#include "kdp/metadata/MetadataReader.h"
#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"
#include "pal/usb/USBManager.h"
#include "testsupport/FakeAudioDeviceService.h"
#include "testsupport/ScriptedUsbBackend.h"
#include "testsupport/UsbDcpFunction.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <ctime>
#include <mutex>

namespace
{

// Reads the description while it is built, as most families do, and meters every peak.
class DescribedStrategy : public vov::KdpDeviceStrategy
{
public:
    DescribedStrategy(Pal::Device& device, vov::KdpDevice::ChangeBroadcaster owner)
        : KdpDeviceStrategy(owner)
        , device(device)
        , metadata(kdp::metadata::getMetadata(device))
    {
    }

    std::optional<double> getMeterReadFrequency() const override { return 30.0; }

    vov::Result<std::vector<vov::MeterLevel>> getMeterLevels() const override
    {
        return vov::getMeterLevelsFromDevice(device,
            [](unsigned long index, utils::Level level) {
                return std::vector<vov::MeterLevel> { { vov::SourceId(static_cast<int>(index)), level } };
            });
    }

private:
    Pal::Device& device;
    kdp::metadata::Metadata metadata;
};

class DescribedFactory : public vov::KdpDeviceStrategyFactory
{
public:
    std::unique_ptr<vov::KdpDeviceStrategy> makeDeviceStrategy(
        Pal::Device& device, vov::KdpDevice::ChangeBroadcaster owner, const utils::TaskSequencer&) override
    {
        return std::make_unique<DescribedStrategy>(device, owner);
    }
};

// About 200 KB of description text: many enumerations, as large interfaces have.
std::string largeDescription()
{
    kdp::MetadataBuilder builder("Benchmark Interface");
    for (int n = 0; n < 160; ++n)
    {
        kdp::Enum enumeration { "uint8", {} };
        for (int i = 0; i < 40; ++i)
            enumeration.enumerators.emplace_back("eSETTING_" + std::to_string(n) + "_CHOICE_" + std::to_string(i), i);
        builder.addEnum("eSetting" + std::to_string(n), std::move(enumeration));
    }
    return builder.build().toString();
}

class Announcements : public vov::Vov::Listener
{
public:
    void onVovDeviceConnected(const vov::Device&) override { bump(connected); }
    void onVovDeviceDisconnected(const vov::Device&) override { bump(disconnected); }

    void waitFor(const int& counter, int value)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return counter >= value; });
    }

    int connected = 0;
    int disconnected = 0;

private:
    void bump(int& counter)
    {
        {
            std::lock_guard lock(mutex);
            ++counter;
        }
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
};

class AllProducts : public vov::DeviceSupport
{
public:
    bool supportsDeviceWithProductId(unsigned int) const override { return true; }
};

void ArrivalToAnnouncementOverUsb(benchmark::State& state)
{
    auto bus = std::make_shared<testsupport::ScriptedUsbBackend>();
    auto audio = std::make_shared<testsupport::FakeAudioDeviceService>();
    auto emulated = deviceemulator::makeStandardDevice();
    emulated.supportedCategories.insert(Pal::dcp::category::dd2Clock);
    auto emulator = std::make_shared<deviceemulator::DeviceEmulator>(emulated);
    emulator->setCommandHandler(Pal::dcp::category::dd2Clock, Pal::dcp::clockCommand::lockState,
        [](const deviceemulator::Request&)
        {
            std::vector<std::uint8_t> word(4);
            Pal::littleEndian::write(word.data(), std::uint32_t { 1 });
            return deviceemulator::Reply { 0, word };
        });
    const auto description = largeDescription();
    deviceemulator::serveMetadata(*emulator, deviceemulator::makeMetadataBlob(description));
    testsupport::UsbDcpFunction function(*bus, emulator);
    testsupport::ScriptedUsbDescription usb;
    audio->addDevice({ .name = usb.product,
        .manufacturer = usb.manufacturer,
        .uid = "usb-" + usb.serialNumber + "-audio",
        .nominalSampleRate = 48000.0,
        .clockSource = 0x01000000,
        .clockSources = { 0x01000000 } });

    vov::Vov::Transport transport;
    transport.createSystem = [&](Pal::SystemDelegate& d)
    {
        return Pal::System::createSystem(&d,
            [&](Pal::TransportType type, Pal::SystemDelegate* delegate) -> std::shared_ptr<Pal::TransportManager>
            {
                if (type != Pal::TransportType::usb)
                    return nullptr;
                Pal::USBManager::Options options;
                options.backend = bus;
                options.audio = audio;
                return Pal::USBManager::createUsbManager(delegate, options);
            });
    };
    transport.buildDevice = [](std::shared_ptr<Pal::Device> device) -> std::shared_ptr<vov::Device::Implementation>
    { return std::make_shared<vov::KdpDevice>(std::move(device), std::make_unique<DescribedFactory>()); };
    vov::Vov registry(std::make_unique<AllProducts>(), std::move(transport));
    Announcements announcements;
    registry.addListener(announcements);

    int round = 0;
    for (auto _ : state)
    {
        const auto started = std::chrono::steady_clock::now();
        const auto id = function.attachTo(usb);
        announcements.waitFor(announcements.connected, ++round);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        bus->detach(id);
        announcements.waitFor(announcements.disconnected, round);
    }
    state.counters["description_bytes"] = static_cast<double>(description.size());
    registry.removeListener(announcements);
}
BENCHMARK(ArrivalToAnnouncementOverUsb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class MeterCounter : public vov::DeviceListener
{
public:
    void onMeterLevelsChanged(const std::vector<vov::MeterLevel>&) override
    {
        {
            std::lock_guard lock(mutex);
            ++readings;
        }
        changed.notify_all();
    }

    void waitFor(int count)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return readings >= count; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int readings = 0;
};

// CPU time of the whole process over 30 readings, that is over one second of metering.
void CpuTimePerSecondOfMeteringAt30Hz(benchmark::State& state)
{
    auto emulator = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    deviceemulator::serveMetadata(*emulator, deviceemulator::makeMetadataBlob(R"({"product-name": "Meters"})"));
    auto platform = std::make_shared<deviceemulator::EmulatedDevice>(emulator);
    platform->initialise();
    for (auto _ : state)
    {
        auto device = std::make_shared<vov::KdpDevice>(platform, std::make_unique<DescribedFactory>());
        MeterCounter counter;
        device->addListener(counter);
        const auto before = processCpuSeconds();
        device->getTaskSequencer().push([&] { return device->startMetering(); }).wait();
        counter.waitFor(31);
        state.SetIterationTime(processCpuSeconds() - before);
        device->removeListener(counter);
    }
}
BENCHMARK(CpuTimePerSecondOfMeteringAt30Hz)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
