#pragma once

#include "pal/Device.h"
#include "utils/Error.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kdp
{

// The Pal::Device through which the device layer reaches one connected interface. Ordinary
// operations never throw a standard exception: a failure is logged under "pal" and a neutral
// value returned. The operations on flash and identity (erase, program, download, serial
// number) are retried five times with a doubling delay, logging each failure under "kdp".
// No lock and no thread of its own: used from the owning device's task sequencer, which a
// retried operation blocks for up to 7.75 s.
class CheckedDevice;

class PalDeviceProxy : public Pal::Device
{
public:
    using SleepFunction = std::function<void(std::chrono::milliseconds)>;

    // `sleep` waits between retries; by default the calling thread sleeps.
    explicit PalDeviceProxy(std::shared_ptr<Pal::Device> device, SleepFunction sleep = {});
    ~PalDeviceProxy() override;

    void setInitialDelayForRetries(std::chrono::milliseconds delay);

    // True exactly when `other` is the wrapped device object itself.
    bool operator==(const Pal::Device& other) const noexcept;

    void setDelegate(Pal::DeviceDelegate* delegate) override;
    bool supportsDcpCategory(std::uint16_t category) const override;
    std::uint32_t resetDevice() override;
    std::uint32_t getFirmwareBuild() const override;
    std::uint32_t getProductId() const override;
    std::uint32_t getVendorId() const override;
    bool canSampleRate(std::uint32_t rate) override;
    void setSampleRate(std::uint32_t rate) override;
    std::uint32_t getSampleRate() override;
    void setClockSource(std::uint32_t clockSource) override;
    std::uint32_t getClockSource() override;
    bool isClockLocked() override;
    bool routerIsSupported() const override;
    std::uint32_t numRoutes(DCP_ROUTER_BUFFER buffer) const override;
    void setRouter(
        DCP_ROUTER_BUFFER buffer, std::uint32_t first, const std::uint32_t* routes, std::uint32_t count) override;
    void getRouter(DCP_ROUTER_BUFFER buffer, std::uint32_t first, std::uint32_t* routes, std::uint32_t count) override;
    bool mixerIsSupported() const override;
    std::uint32_t numMixerOutputs() const override;
    std::uint32_t numMixerInputs() const override;
    std::uint32_t mixerBitResolution() const override;
    bool mixerIsSigned() const override;
    std::uint32_t mixerUnityGainCoeff() const override;
    void setMixerCoeffs(std::uint32_t firstInput, std::uint32_t output, float* gains, std::uint32_t count) override;
    void getMixerCoeffs(std::uint32_t firstInput, std::uint32_t output, float* gains, std::uint32_t count) override;
    bool peakIsSupported() const override;
    std::uint32_t numPeaks() const override;
    std::uint32_t peakBitResolution() const override;
    void getPeaks(std::uint32_t first, std::uint32_t* peaks, std::uint32_t count, bool reset) override;
    bool isNvmSupported() const override;
    std::uint32_t nvmSize() const override;
    std::uint32_t numNvmSegments() const override;
    std::uint32_t getSegmentIndex(const std::string& name) const override;
    std::string getSegmentName(std::uint32_t index) const override;
    std::uint32_t getSegmentSize(std::uint32_t index) const override;
    void eraseNvmSegment(std::uint32_t index) override;
    void programNvmSegment(std::uint32_t index, const std::uint8_t* data, std::uint32_t size, bool verify) override;
    std::uint32_t downloadNvm(std::vector<std::uint8_t>& out, std::uint32_t index, std::uint32_t length) override;
    std::uint32_t calculateNvmCrc32(std::uint32_t index, std::uint32_t length) override;
    // A swallowed exception returns the status 1, never success.
    std::uint32_t vendorDcpCommand(std::uint16_t category, std::uint16_t command, const void* data,
        std::size_t dataSize, void* response, std::size_t* responseSize) override;
    std::string getSerialNumber() const override;
    std::uint32_t getMinBufferSize() override;
    std::uint32_t getMaxBufferSize() override;
    std::uint32_t getBufferSize() override;
    void setBufferSize(std::uint32_t frames) override;
    std::uint32_t maxDcpTransferSize() const override;

private:
    friend class CheckedDevice;

    // The checked forms over the wrapped device, with this proxy's retries.
    CheckedDevice checked() const noexcept;

    template <typename Operation>
    auto retry(Operation&& operation) const;

    std::shared_ptr<Pal::Device> device;
    std::optional<std::chrono::milliseconds> initialDelay;
    SleepFunction sleep;
};

// The device's operations with a failure returned as an error instead of a neutral value: for
// values that are kept or written back (the zeros of a failed read would otherwise stand for the
// device's settings) and for writes whose failure must be reported. Over a proxy the failures
// are logged and retried as the proxy does; over any other device, a throwing call becomes the
// error. Used from the thread that uses the device.
class CheckedDevice
{
public:
    explicit CheckedDevice(Pal::Device& device) noexcept;

    utils::Result<std::uint32_t> getProductId() const;
    utils::Result<void> setSampleRate(std::uint32_t rate) const;
    utils::Result<std::uint32_t> getSampleRate() const;
    utils::Result<void> setClockSource(std::uint32_t clockSource) const;
    utils::Result<std::uint32_t> getClockSource() const;
    utils::Result<void> setRouter(
        Pal::Device::DCP_ROUTER_BUFFER buffer, std::uint32_t first, const std::uint32_t* routes, std::uint32_t count) const;
    // On failure the routes are zeros.
    utils::Result<void> getRouter(
        Pal::Device::DCP_ROUTER_BUFFER buffer, std::uint32_t first, std::uint32_t* routes, std::uint32_t count) const;
    utils::Result<void> setMixerCoeffs(
        std::uint32_t firstInput, std::uint32_t output, float* gains, std::uint32_t count) const;
    utils::Result<void> getMixerCoeffs(
        std::uint32_t firstInput, std::uint32_t output, float* gains, std::uint32_t count) const;
    utils::Result<void> getPeaks(std::uint32_t first, std::uint32_t* peaks, std::uint32_t count, bool reset) const;
    utils::Result<std::uint32_t> calculateNvmCrc32(std::uint32_t index, std::uint32_t length) const;
    utils::Result<std::string> getSerialNumber() const;
    utils::Result<std::uint32_t> getMinBufferSize() const;
    utils::Result<std::uint32_t> getMaxBufferSize() const;
    utils::Result<std::uint32_t> getBufferSize() const;
    utils::Result<void> setBufferSize(std::uint32_t frames) const;

private:
    friend class PalDeviceProxy;

    CheckedDevice(Pal::Device& transport, const PalDeviceProxy* proxy) noexcept;

    // Retried as the proxy retries, if there is one; otherwise tried once.
    template <typename Operation>
    auto retried(Operation&& operation) const;

    const PalDeviceProxy* proxy;
    // The transport's device itself: a proxy is looked through, so that its failures arrive here.
    Pal::Device& device;
};

} // namespace kdp
