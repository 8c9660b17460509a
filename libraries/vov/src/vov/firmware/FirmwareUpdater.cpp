#include "vov/FirmwareUpdater.h"

#include "vov/Result.h"
#include "vov/firmware/FirmwareSegments.h"

#include "utils/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <variant>

namespace vov::firmwareUpdate
{

struct Updater::Stop
{
    // Guards `requested` and every watch of this updater.
    std::mutex mutex;
    std::condition_variable changed;
    bool requested = false;
};

namespace
{

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

utils::expected<bool, utils::Error> conditionHolds(
    const Device& device, const std::string& name, const std::string& expected)
{
    if (name == "productId")
    {
        const auto productId = device.getProductId().get();
        if (! productId)
            return utils::unexpected(productId.error());
        return lowerCase(expected) == lowerCase(fmt::format("0x{:04X}", *productId))
            || expected == std::to_string(*productId);
    }
    if (name == "serialNumber")
    {
        const auto serial = device.getSerialNumber().get();
        if (! serial)
            return utils::unexpected(serial.error());
        return *serial == expected;
    }
    if (name == "firmwareVersion")
    {
        const auto version = device.getFirmwareVersion().get();
        if (! version)
            return utils::unexpected(version.error());
        const auto wanted = utils::Version::fromString(expected);
        return wanted && *wanted == version->version;
    }
    return result::error("Unknown firmware bundle condition \"{}\"", name);
}

struct SegmentProgress
{
    FirmwareSegment segment;
    float percent;
};

struct SegmentWritten
{
    FirmwareSegment segment;
};

struct SegmentFailed
{
    FirmwareSegment segment;
    utils::Error error;
};

struct WatchedDeviceGone
{
};

using Event = std::variant<SegmentProgress, SegmentWritten, SegmentFailed, WatchedDeviceGone>;

// Hears the watched device and the registry while an update runs, registered for its whole
// life. The device's and the registry's threads queue what they hear; the updater's thread
// takes it, under the updater's one mutex.
class Watch : public DeviceListener, public Vov::Listener
{
public:
    Watch(Vov& registry, const Device& device, std::shared_ptr<Updater::Stop> stop)
        : registry(registry)
        , device(device)
        , stop(std::move(stop))
    {
        this->device.addListener(*this);
        registry.addListener(*this);
    }

    ~Watch() override
    {
        registry.removeListener(*this);
        device.removeListener(*this);
    }

    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    void onFirmwareUpdateProgressChanged(FirmwareSegment segment, FirmwareUpdateProgress progress) override
    {
        add(SegmentProgress { std::move(segment), progress.percent() });
    }

    void onFirmwareUpdateSucceeded(FirmwareSegment segment) override { add(SegmentWritten { std::move(segment) }); }

    void onFirmwareUpdateFailed(FirmwareSegment segment, utils::Error error) override
    {
        add(SegmentFailed { std::move(segment), std::move(error) });
    }

    void onVovDeviceConnected(const Device& connected) override
    {
        if (connected == device)
            return;
        const std::lock_guard lock(stop->mutex);
        arrivals.push_back(connected);
        stop->changed.notify_all();
    }

    void onVovDeviceDisconnected(const Device& disconnected) override
    {
        if (disconnected != device)
            return;
        const std::lock_guard lock(stop->mutex);
        gone = true;
        events.emplace_back(WatchedDeviceGone {});
        stop->changed.notify_all();
    }

    // The next event, or nothing at the deadline or once the updater stops.
    std::optional<Event> next(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock(stop->mutex);
        stop->changed.wait_until(lock, deadline, [&] { return stop->requested || ! events.empty(); });
        if (stop->requested || events.empty())
            return std::nullopt;
        auto event = std::move(events.front());
        events.pop_front();
        return event;
    }

    // Waits until the watched device has gone; false at the deadline or once the updater stops.
    bool waitUntilGone(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock(stop->mutex);
        stop->changed.wait_until(lock, deadline, [&] { return stop->requested || gone; });
        return gone && ! stop->requested;
    }

    // A device connected since the watch began, other than the watched one; nothing at the
    // deadline or once the updater stops.
    std::optional<Device> nextArrival(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock(stop->mutex);
        stop->changed.wait_until(lock, deadline, [&] { return stop->requested || ! arrivals.empty(); });
        if (stop->requested || arrivals.empty())
            return std::nullopt;
        auto arrival = std::move(arrivals.front());
        arrivals.pop_front();
        return arrival;
    }

    bool isStopped()
    {
        const std::lock_guard lock(stop->mutex);
        return stop->requested;
    }

private:
    void add(Event event)
    {
        const std::lock_guard lock(stop->mutex);
        events.push_back(std::move(event));
        stop->changed.notify_all();
    }

    Vov& registry;
    Device device;
    std::shared_ptr<Updater::Stop> stop;
    std::deque<Event> events;
    std::deque<Device> arrivals;
    bool gone = false;
};

// How an update ended early: a failure to report, or a stop that reports nothing.
struct Stopped
{
};
using Outcome = std::variant<std::monostate, utils::Error, Stopped>;

class Run
{
public:
    Run(Vov& registry, const Device& device, const Updater::Timeouts& timeouts, std::shared_ptr<Updater::Stop> stop,
        const Updater::StatusFunction& onStatus)
        : device(device)
        , timeouts(timeouts)
        , watch(registry, device, std::move(stop))
        , onStatus(onStatus)
    {
    }

    void report(const Status& status) const
    {
        try
        {
            if (onStatus)
                onStatus(status);
        }
        catch (const std::exception& e)
        {
            utils::log::error("Firmware Updater", fmt::format("A status callback threw: {}", e.what()));
        }
    }

    Outcome write(const BundleComponent& component, int index, int count)
    {
        report(UpdatingSegment {
            component.name, component.conditions.empty() ? std::nullopt : std::optional(component.conditions) });
        const auto written = device.updateFirmwareSegment(component.segment, component.image).get();
        if (! written)
        {
            if (written.error().is<DeviceDisconnected>())
                return utils::error(error::DisconnectDuringUpdate());
            return written.error();
        }

        const auto deadline = std::chrono::steady_clock::now() + timeouts.segmentWrite;
        while (true)
        {
            const auto event = watch.next(deadline);
            if (! event)
            {
                if (watch.isStopped())
                    return Stopped {};
                return utils::error(
                    TimeoutExpired("firmware segment \"" + component.segment.name + "\" to be written"));
            }
            if (std::holds_alternative<WatchedDeviceGone>(*event))
                return utils::error(error::DisconnectDuringUpdate());
            if (const auto* progress = std::get_if<SegmentProgress>(&*event))
            {
                if (progress->segment == component.segment)
                    report(UpdatingSegmentProgress {
                        component.name, component.segment.name, progress->percent, index, count });
            }
            else if (const auto* done = std::get_if<SegmentWritten>(&*event))
            {
                if (done->segment == component.segment)
                    return {};
            }
            else if (const auto* failed = std::get_if<SegmentFailed>(&*event))
            {
                if (failed->segment == component.segment)
                    return failed->error;
            }
        }
    }

    Outcome resetAndWaitForReturn(const std::string& serialNumber)
    {
        report(ResettingDevice {});
        const auto reset = device.reset().get();
        // A device that leaves the bus before it answers has done what was asked.
        if (! reset && ! reset.error().is<DeviceDisconnected>())
            return reset.error();
        if (! watch.waitUntilGone(std::chrono::steady_clock::now() + timeouts.disconnect))
        {
            if (watch.isStopped())
                return Stopped {};
            return utils::error(TimeoutExpired("device to disconnect after its reset"));
        }

        report(WaitingForDeviceToFinishInitialising {});
        const auto deadline = std::chrono::steady_clock::now() + timeouts.reconnect;
        while (true)
        {
            const auto arrival = watch.nextArrival(deadline);
            if (! arrival)
            {
                if (watch.isStopped())
                    return Stopped {};
                return utils::error(TimeoutExpired("device to reconnect after its firmware update"));
            }
            if (arrival->getSerialNumber().get().value_or(std::string()) == serialNumber)
                return {};
        }
    }

private:
    Device device;
    const Updater::Timeouts& timeouts;
    Watch watch;
    const Updater::StatusFunction& onStatus;
};

Outcome runUpdate(Run& run, const Device& device, const Bundle& bundle, const Updater::ComponentFunction& onComponent)
{
    const auto serialNumber = device.getSerialNumber().get();
    if (! serialNumber)
        return serialNumber.error().is<DeviceDisconnected>() ? utils::error(error::DisconnectDuringUpdate())
                                                             : serialNumber.error();
    const auto fitting = findFittingComponents(device, bundle);
    if (! fitting)
        return fitting.error();
    if (fitting->empty())
        return utils::error(vov::Exception("No component of the firmware bundle fits the device"));

    const auto count = int(fitting->size());
    for (int index = 0; index < count; ++index)
        if (auto outcome = run.write(*(*fitting)[std::size_t(index)], index, count); outcome.index() != 0)
            return outcome;

    // The application image is installed by the device's boot loader, during the reset.
    for (const auto* component : *fitting)
        if (component->segment == ::kdp::firmwareSegments::appUpgrade && onComponent)
            onComponent(device, *component);
    return run.resetAndWaitForReturn(*serialNumber);
}

} // namespace

utils::expected<bool, utils::Error> conditionsHold(const Device& device, const Conditions& conditions)
{
    for (const auto& [name, expected] : conditions)
    {
        const auto holds = conditionHolds(device, name, expected);
        if (! holds || ! *holds)
            return holds;
    }
    return true;
}

utils::expected<std::vector<const BundleComponent*>, utils::Error> findFittingComponents(
    const Device& device, const Bundle& bundle)
{
    std::vector<const BundleComponent*> fitting;
    for (const auto& component : bundle.components)
    {
        const auto holds = conditionsHold(device, component.conditions);
        if (! holds)
            return utils::unexpected(holds.error());
        if (*holds)
            fitting.push_back(&component);
    }
    return fitting;
}

Updater::Updater(Vov& registryToUse)
    : Updater(registryToUse, Timeouts {})
{
}

Updater::Updater(Vov& registryToUse, Timeouts timeoutsToUse)
    : registry(registryToUse)
    , timeouts(timeoutsToUse)
    , stop(std::make_shared<Stop>())
{
}

Updater::~Updater()
{
    {
        const std::lock_guard lock(stop->mutex);
        stop->requested = true;
    }
    stop->changed.notify_all();
}

std::future<void> Updater::updateFirmware(
    const Device& device, const Bundle& bundle, StatusFunction onStatus, ComponentFunction onComponent)
{
    return sequencer.push(
        [this, device, bundle, onStatus = std::move(onStatus), onComponent = std::move(onComponent)]
        {
            Run run(registry, device, timeouts, stop, onStatus);
            Outcome outcome;
            try
            {
                outcome = runUpdate(run, device, bundle, onComponent);
            }
            catch (...)
            {
                outcome = utils::Error(std::current_exception());
            }
            if (std::holds_alternative<Stopped>(outcome))
                return;
            if (const auto* failure = std::get_if<utils::Error>(&outcome))
                run.report(Fail { *failure });
            else
                run.report(Success {});
        });
}

} // namespace vov::firmwareUpdate
