#pragma once

// The protocol-backed device: the implementation behind the handle of a real interface. It runs
// every operation on its own sequencer against the strategy of the device's family, and turns
// what the transport reports into tasks on that sequencer.

#include "vov/Device.h"

#include "kdp/PalDeviceProxy.h"
#include "pal/DeviceDelegate.h"
#include "utils/LazyValue.h"
#include "utils/TaskSequencer.h"

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kdp
{
class AppSpace;
}

namespace vov
{

class KdpDeviceStrategy;
class KdpDeviceStrategyFactory;

// Owned through a shared pointer; handles hold it weakly. Operations, queued platform events,
// metering ticks and notifications run on its sequencer; the platform callbacks arrive on
// transport threads and share only the mounted flag with it.
class KdpDevice : public Device::Implementation, public Pal::DeviceDelegate
{
public:
    // How a strategy, and the behaviours and updaters it owns, reach the listeners of the
    // device that owns them. Holds the device's notification path weakly: a copy that outlives
    // the device drops its reports. An empty broadcaster drops every notification.
    class ChangeBroadcaster
    {
    public:
        ChangeBroadcaster() noexcept = default;
        // A null device makes an empty broadcaster.
        explicit ChangeBroadcaster(const Device::Implementation* device) noexcept
        {
            if (device != nullptr)
                notifier = device->getNotifier();
        }

        // True when reports go nowhere: made without a device, or its device has gone.
        bool isEmpty() const noexcept { return notifier.expired(); }

        // Queues the callback for the device's listeners on the device's sequencer; never waits.
        template <typename... Params, typename... Args>
        void notifyListeners(void (DeviceListener::*callback)(Params...), Args&&... args) const
        {
            if (const auto target = notifier.lock())
                target->notifyListeners(callback, std::forward<Args>(args)...);
        }

    private:
        std::weak_ptr<const Device::Implementation::Notifier> notifier;
    };

    // With the family table's factory.
    explicit KdpDevice(std::shared_ptr<Pal::Device> device);
    // The factory is asked once, here, and not kept. An exception from it leaves the platform
    // device without this object as its delegate.
    KdpDevice(std::shared_ptr<Pal::Device> device, std::unique_ptr<KdpDeviceStrategyFactory> factory);
    ~KdpDevice() override;

    KdpDevice(const KdpDevice&) = delete;
    KdpDevice& operator=(const KdpDevice&) = delete;

    // One meter read whose result is dropped: devices keep the highest peak since the last
    // read, so the first readings would otherwise show whatever came before this device.
    void clearCachedPeakLevels();

#define VOV_DECLARE_KDP_DEVICE_OPERATION(name, constness, parameterTypes, ...)                                         \
    Result<__VA_ARGS__> name(VOV_PARAMETER_TYPES(parameterTypes)) constness override;
    VOV_DEVICE_OPERATIONS(VOV_DECLARE_KDP_DEVICE_OPERATION)
#undef VOV_DECLARE_KDP_DEVICE_OPERATION

    // Pal::DeviceDelegate, on transport threads: unmount only clears the flag, the others queue.
    void unmount() override;
    void userDcpReceived(std::uint32_t notification) override;
    void sampleRateChanged() override;
    void clockSourceChanged() override;
    void clockLockChanged() override;

private:
    bool isMounted() const noexcept
    {
        return mounted.load();
    }
    utils::expected<std::uint32_t, utils::Error> fetchProductId() const;
    utils::expected<std::string, utils::Error> fetchSerialString() const;
    // Queues work that runs only while the device is still mounted when it starts.
    void queueWhileMounted(std::function<void()> work);
    void reportClockSource();
    void readMeters();

    // The proxy goes last: the strategy and the caches use it.
    Pal::Device* const platformDevice;
    mutable ::kdp::PalDeviceProxy proxy;
    mutable utils::LazyValue<utils::expected<std::uint32_t, utils::Error>> productId;
    mutable utils::LazyValue<utils::expected<std::string, utils::Error>> serialNumber;
    std::atomic<bool> mounted { true };
    std::unique_ptr<KdpDeviceStrategy> strategy;
    std::optional<utils::TaskId> meteringTask;
};

// The hook through which a strategy passes the device's notification word to its app space;
// the hook shares ownership of the app space.
std::function<void(std::uint32_t)> notifyAppSpace(std::shared_ptr<::kdp::AppSpace> appSpace);

} // namespace vov
