#include "vov/device/KdpDevice.h"

#include "vov/requests/CommandHandler.h"
#include "vov/strategy/DefaultKdpDeviceStrategyFactory.h"
#include "vov/strategy/KdpDeviceStrategy.h"

#include "kdp/AppEnvironment.h"
#include "kdp/AppSpace.h"
#include "utils/Log.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace vov
{

namespace
{

utils::unexpected<utils::Error> disconnected()
{
    return result::error<DeviceDisconnected>();
}

// The period of a meter rate, or none for a rate that cannot be metered: not a finite number
// above zero, or so low that its period does not fit the sequencer's clock.
std::optional<std::chrono::duration<double>> meterPeriod(double frequency)
{
    if (! std::isfinite(frequency) || frequency <= 0.0)
        return std::nullopt;
    const std::chrono::duration<double> period(1.0 / frequency);
    const auto longest = std::chrono::duration<double>(std::chrono::nanoseconds::max());
    if (! (period < longest))
        return std::nullopt;
    return period;
}

} // namespace

KdpDevice::KdpDevice(std::shared_ptr<Pal::Device> device)
    : KdpDevice(std::move(device), std::make_unique<DefaultKdpDeviceStrategyFactory>())
{
}

KdpDevice::KdpDevice(std::shared_ptr<Pal::Device> device, std::unique_ptr<KdpDeviceStrategyFactory> factory)
    : Device::Implementation("KDP Device Task Sequencer")
    , platformDevice(device.get())
    , proxy(std::move(device))
    , productId([this] { return fetchProductId(); })
    , serialNumber([this] { return fetchSerialString(); })
{
    strategy = factory->makeDeviceStrategy(proxy, ChangeBroadcaster(this), getTaskSequencer());
    // Before this object becomes the delegate: nothing can fail after the registration, so a
    // constructor that throws never leaves the platform device pointing at a dead object.
    clearCachedPeakLevels();
    proxy.setDelegate(this);
}

KdpDevice::~KdpDevice()
{
    // Returns only once no transport thread is inside one of this object's callbacks: the last
    // owner may let go on this device's own sequencer while a notification is being queued.
    proxy.setDelegate(nullptr);
}

void KdpDevice::clearCachedPeakLevels()
{
    (void)strategy->getMeterLevels();
}

// The operations with a behaviour of their own; every other operation is forwarded to the
// strategy while the device is mounted. The marker expands to "~, 1", which shifts the 1 into
// the place that VOV_KDP_IS_OWN reads; a name without a marker leaves the 0 there.
#define VOV_KDP_OWN_MARK ~, 1
#define VOV_KDP_OWN_getProductId VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_getSerialNumber VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_getDriverVersion VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_setSampleRate VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_getSampleRate VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_reset VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_setEnvironmentVariable VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_removeEnvironmentVariable VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_getEnvironmentVariable VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_getEnvironmentVariables VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_setLinkForChannel VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_getLinkForChannel VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_getFirmwareSegments VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_startMetering VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_stopMetering VOV_KDP_OWN_MARK
#define VOV_KDP_OWN_request VOV_KDP_OWN_MARK

#define VOV_KDP_SECOND(a, b, ...) b
#define VOV_KDP_IS_OWN_I(...) VOV_KDP_SECOND(__VA_ARGS__, 0, ~)
#define VOV_KDP_IS_OWN(name) VOV_KDP_IS_OWN_I(VOV_KDP_OWN_##name)
#define VOV_KDP_CONCAT(a, b) VOV_KDP_CONCAT_I(a, b)
#define VOV_KDP_CONCAT_I(a, b) a##b

#define VOV_KDP_DEFINE_OPERATION_1(name, constness, parameterTypes, ...)
#define VOV_KDP_DEFINE_OPERATION_0(name, constness, parameterTypes, ...)                                               \
    Result<__VA_ARGS__> KdpDevice::name(VOV_NAMED_PARAMETERS(parameterTypes)) constness                                \
    {                                                                                                                  \
        if (! isMounted())                                                                                             \
            return disconnected();                                                                                     \
        return strategy->name(VOV_ARGUMENT_NAMES(parameterTypes));                                                     \
    }
#define VOV_KDP_DEFINE_OPERATION(name, ...)                                                                            \
    VOV_KDP_CONCAT(VOV_KDP_DEFINE_OPERATION_, VOV_KDP_IS_OWN(name))(name, __VA_ARGS__)
VOV_DEVICE_OPERATIONS(VOV_KDP_DEFINE_OPERATION)

// Identity is read once per device object. A transport failure is not kept, so the next call
// reads again; "device disconnected" is kept, since this object never mounts again.
Result<std::uint32_t> KdpDevice::getProductId() const
{
    auto value = productId.get();
    if (! value && isMounted())
        productId.reset();
    return value;
}

Result<std::string> KdpDevice::getSerialNumber() const
{
    auto value = serialNumber.get();
    if (! value && isMounted())
        serialNumber.reset();
    return value;
}

utils::expected<std::uint32_t, utils::Error> KdpDevice::fetchProductId() const
{
    if (! isMounted())
        return disconnected();
    return ::kdp::CheckedDevice(proxy).getProductId();
}

utils::expected<std::string, utils::Error> KdpDevice::fetchSerialString() const
{
    if (! isMounted())
        return disconnected();
    return ::kdp::getSerialString(proxy);
}

Result<std::string> KdpDevice::getDriverVersion() const
{
    if (! isMounted())
        return disconnected();
    return result::error("no driver version available");
}

Result<void> KdpDevice::setSampleRate(utils::Hertz rate)
{
    if (! isMounted())
        return disconnected();
    if (rate.value < 0)
        return result::error("Invalid sample rate");
    return ::kdp::CheckedDevice(proxy).setSampleRate(static_cast<std::uint32_t>(rate.value));
}

Result<utils::Hertz> KdpDevice::getSampleRate() const
{
    if (! isMounted())
        return disconnected();
    const auto word = ::kdp::CheckedDevice(proxy).getSampleRate();
    if (! word)
        return utils::unexpected(word.error());
    // The transport's word is a signed rate.
    const auto rate = static_cast<std::int32_t>(*word);
    if (rate < 0)
        return result::error("Invalid sample rate");
    return utils::Hertz(rate);
}

Result<void> KdpDevice::reset()
{
    if (! isMounted())
        return disconnected();
    // A transport failure leaves as an exception, which the handle's result turns into an error.
    proxy.resetDevice();
    return {};
}

Result<void> KdpDevice::setEnvironmentVariable(const std::string& key, const std::string& value)
{
    if (! isMounted())
        return disconnected();
    return ::kdp::AppEnvironment(proxy).set(key, value);
}

Result<void> KdpDevice::removeEnvironmentVariable(const std::string& key) const
{
    if (! isMounted())
        return disconnected();
    return ::kdp::AppEnvironment(proxy).remove(key);
}

Result<std::optional<std::string>> KdpDevice::getEnvironmentVariable(const std::string& key) const
{
    if (! isMounted())
        return disconnected();
    return ::kdp::AppEnvironment(proxy).get(key);
}

Result<std::map<std::string, std::string>> KdpDevice::getEnvironmentVariables() const
{
    if (! isMounted())
        return disconnected();
    return ::kdp::AppEnvironment(proxy).getAll();
}

// These three answer from what the strategy holds, so they work after the device has gone.
Result<void> KdpDevice::setLinkForChannel(SourceId channel, bool linked)
{
    return strategy->setLinkForChannel(channel, linked);
}

Result<bool> KdpDevice::getLinkForChannel(SourceId channel) const
{
    return strategy->getLinkForChannel(channel);
}

Result<std::vector<FirmwareSegment>> KdpDevice::getFirmwareSegments() const
{
    return strategy->getFirmwareSegments();
}

Result<void> KdpDevice::startMetering()
{
    const auto frequency = strategy->getMeterReadFrequency();
    if (! frequency)
        return {};
    const auto period = meterPeriod(*frequency);
    if (! period)
        return {};
    const auto tick = pushRepeatingWhileOwned([this] { readMeters(); }, *period);
    // The old tick is cancelled behind the new one's registration, so one tick runs at a time.
    if (const auto previous = std::exchange(meteringTask, tick))
        (void)getTaskSequencer().cancel(*previous);
    return {};
}

Result<void> KdpDevice::stopMetering()
{
    if (const auto running = std::exchange(meteringTask, std::nullopt))
        (void)getTaskSequencer().cancel(*running);
    return {};
}

void KdpDevice::readMeters()
{
    if (! isMounted())
        return;
    if (auto levels = strategy->getMeterLevels())
        notifyListeners(&DeviceListener::onMeterLevelsChanged, std::move(*levels));
}

Result<std::any> KdpDevice::request(const std::any& request) const
{
    if (! isMounted())
        return disconnected();
    return kdp::answerGenericRequest(proxy, *strategy, request);
}

void KdpDevice::unmount()
{
    utils::log::info("vov", fmt::format("Device unmounted ({})", fmt::ptr(platformDevice)));
    mounted.exchange(false);
}

void KdpDevice::queueWhileMounted(std::function<void()> work)
{
    pushWhileOwned(
        [this, work = std::move(work)]
        {
            if (isMounted())
                work();
        });
}

void KdpDevice::userDcpReceived(std::uint32_t notification)
{
    queueWhileMounted([this, notification] { strategy->userDcpReceived(notification); });
}

void KdpDevice::sampleRateChanged()
{
    queueWhileMounted(
        [this]
        {
            strategy->sampleRateChanged();
            // A rate that could not be read is not reported as the device's rate; a negative one is
            // reported as 0 Hz.
            if (const auto word = ::kdp::CheckedDevice(proxy).getSampleRate())
                notifyListeners(
                    &DeviceListener::onSampleRateChanged, utils::Hertz(std::max(static_cast<std::int32_t>(*word), 0)));
        });
}

void KdpDevice::reportClockSource()
{
    strategy->onClockSourceChanged();
    if (auto clock = getClockSource())
        notifyListeners(&DeviceListener::onClockSourceChanged, std::move(*clock));
}

void KdpDevice::clockSourceChanged()
{
    queueWhileMounted([this] { reportClockSource(); });
}

// A change of lock is reported as a change of source, carrying the clock's new lock state.
void KdpDevice::clockLockChanged()
{
    queueWhileMounted([this] { reportClockSource(); });
}

std::function<void(std::uint32_t)> notifyAppSpace(std::shared_ptr<::kdp::AppSpace> appSpace)
{
    return [appSpace = std::move(appSpace)](std::uint32_t notification) { appSpace->notify(notification); };
}

} // namespace vov
