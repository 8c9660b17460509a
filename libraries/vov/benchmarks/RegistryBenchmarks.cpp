// How long an interface takes from its arrival on the USB bus to its announcement by the
// registry, with a strategy that reads a large device description while it is built; and what
// metering an interface on the USB bus at 30 Hz costs the process in CPU time per second of wall
// time.

#include "vov/RegistryTransport.h"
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
#include "testsupport/BenchmarkFailure.h"
#include "testsupport/FakeAudioDeviceService.h"
#include "testsupport/ScriptedUsbBackend.h"
#include "testsupport/UsbDcpFunction.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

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
        Pal::Device& device, vov::KdpDevice::ChangeBroadcaster owner, const vov::StrategyScheduler&) override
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
    void onVovDeviceConnected(const vov::Device& device) override
    {
        {
            std::lock_guard lock(mutex);
            latest = device;
        }
        bump(connected);
    }
    void onVovDeviceDisconnected(const vov::Device&) override { bump(disconnected); }

    void waitFor(const int& counter, int value)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return counter >= value; });
    }

    vov::Device getLatest()
    {
        std::lock_guard lock(mutex);
        return *latest;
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
    std::optional<vov::Device> latest;
};

class AllProducts : public vov::DeviceSupport
{
public:
    bool supportsDeviceWithProductId(unsigned int) const override { return true; }
};

// The registry over the real USB transport on a scripted bus, with one emulated interface that
// serves the given description and can be plugged in and out.
class UsbRig
{
public:
    explicit UsbRig(const std::string& description)
    {
        auto emulated = deviceemulator::makeStandardDevice();
        emulated.supportedCategories.insert(Pal::dcp::category::dd2Clock);
        emulator = std::make_shared<deviceemulator::DeviceEmulator>(emulated);
        emulator->setCommandHandler(Pal::dcp::category::dd2Clock, Pal::dcp::clockCommand::lockState,
            [](const deviceemulator::Request&)
            {
                std::vector<std::uint8_t> word(4);
                Pal::littleEndian::write(word.data(), std::uint32_t { 1 });
                return deviceemulator::Reply { 0, word };
            });
        deviceemulator::serveMetadata(*emulator, deviceemulator::makeMetadataBlob(description));
        function.emplace(*bus, emulator);
        audio->addDevice({ .name = usb.product,
            .manufacturer = usb.manufacturer,
            .uid = "usb-" + usb.serialNumber + "-audio",
            .nominalSampleRate = 48000.0,
            .clockSource = 0x01000000,
            .clockSources = { 0x01000000 } });

        vov::Vov::Transport transport;
        transport.createSystem = [bus = bus, audio = audio](Pal::SystemDelegate& d)
        {
            return Pal::System::createSystem(&d,
                [bus, audio](
                    Pal::TransportType type, Pal::SystemDelegate* delegate) -> std::shared_ptr<Pal::TransportManager>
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
        registry.emplace(std::make_unique<AllProducts>(), std::move(transport));
        registry->addListener(announcements);
    }

    ~UsbRig() { registry->removeListener(announcements); }

    // Plugs the interface in and waits until the registry announces it.
    vov::Device plugIn()
    {
        pluggedId = function->attachTo(usb);
        announcements.waitFor(announcements.connected, ++rounds);
        return announcements.getLatest();
    }

    void unplug()
    {
        bus->detach(pluggedId);
        announcements.waitFor(announcements.disconnected, rounds);
    }

    std::shared_ptr<testsupport::ScriptedUsbBackend> bus = std::make_shared<testsupport::ScriptedUsbBackend>();
    std::shared_ptr<testsupport::FakeAudioDeviceService> audio
        = std::make_shared<testsupport::FakeAudioDeviceService>();
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator;
    std::optional<testsupport::UsbDcpFunction> function;
    testsupport::ScriptedUsbDescription usb;
    Announcements announcements;
    std::optional<vov::Vov> registry;

private:
    decltype(function->attachTo(usb)) pluggedId {};
    int rounds = 0;
};

// One benchmark iteration is as many arrivals as it takes for their mean to be known to within
// 2% (the standard error over the mean), at least 20 and at most 1000: single arrivals spread
// widely, as the transport's threads meet each other at different moments. The first few
// arrivals, which fill the caches and the allocator, are left out of the mean.
void ArrivalToAnnouncementOverUsb(benchmark::State& state)
{
    const std::string instance = "ArrivalToAnnouncementOverUsb";
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const auto description = largeDescription();
    UsbRig rig(description);
    constexpr int warmUpArrivals = 5;
    for (int arrival = 0; arrival < warmUpArrivals; ++arrival)
    {
        (void)rig.plugIn();
        rig.unplug();
    }
    constexpr int fewest = 20;
    constexpr int most = 1000;
    constexpr double wantedRelativeError = 0.02;
    for (auto _ : state)
    {
        double sum = 0.0;
        double sumOfSquares = 0.0;
        int count = 0;
        double relativeError = 1.0;
        while (count < most && (count < fewest || relativeError > wantedRelativeError))
        {
            const auto started = std::chrono::steady_clock::now();
            (void)rig.plugIn();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            rig.unplug();
            sum += seconds;
            sumOfSquares += seconds * seconds;
            ++count;
            const double mean = sum / count;
            const double variance = std::max(0.0, sumOfSquares / count - mean * mean);
            relativeError = count > 1 ? std::sqrt(variance / (count - 1)) / mean : 1.0;
        }
        state.SetIterationTime(sum / count);
        state.counters["arrivals"] = count;
        state.counters["relative_error"] = relativeError;
        // A failed run prints its message only, so the message carries the figures.
        if (relativeError > wantedRelativeError)
            testsupport::failBenchmark(state, instance,
                fmt::format("arrivals spread too widely to give a mean: {:.3f} ms over {} arrivals, "
                            "{:.1f} % relative error",
                    sum / count * 1000.0, count, relativeError * 100.0));
    }
    state.counters["description_bytes"] = static_cast<double>(description.size());
}
BENCHMARK(ArrivalToAnnouncementOverUsb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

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

// The process's CPU time per second of wall time while an interface on the USB bus is metered at
// 30 Hz, measured between the first reading and the 61st, so that neither the start nor the
// readings' real pace is assumed.
void CpuTimePerSecondOfMeteringAt30Hz(benchmark::State& state)
{
    UsbRig rig(R"({"product-name": "Meters"})");
    auto device = rig.plugIn();
    constexpr int readings = 60;
    for (auto _ : state)
    {
        MeterCounter counter;
        device.addListener(counter);
        (void)device.startMetering().get();
        counter.waitFor(1);
        const auto cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        counter.waitFor(1 + readings);
        const auto cpu = processCpuSeconds() - cpuBefore;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        (void)device.stopMetering().get();
        device.removeListener(counter);
        state.SetIterationTime(cpu / wall);
        state.counters["readings_per_second"] = readings / wall;
    }
    rig.unplug();
}
BENCHMARK(CpuTimePerSecondOfMeteringAt30Hz)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
