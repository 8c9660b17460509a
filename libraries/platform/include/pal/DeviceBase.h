#pragma once

#include "pal/DcpProtocol.h"
#include "pal/Device.h"
#include "pal/DeviceDelegate.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Pal
{

// The generic DCP device: every feature of Pal::Device built on one transport primitive,
// dcpCommand, which each transport supplies. Capabilities are read once by initialise() and
// only read afterwards; the layer's users issue one device's operations from one thread, so
// there is no lock here beyond the atomics that let shutdown() come from another thread and the
// delegate's own lock.
class DeviceBase : public Device
{
public:
    using SleepFunction = std::function<void(std::chrono::milliseconds)>;

    enum class State : std::uint32_t
    {
        created = 0,
        initialising = 1,
        ready = 2,
        shutDown = 3,
    };

    DeviceBase();
    ~DeviceBase() override;
    DeviceBase(const DeviceBase&) = delete;
    DeviceBase& operator=(const DeviceBase&) = delete;

    // Returns once no call to the replaced delegate is running on another thread, so its owner may
    // destroy it right after: events arrive on transport threads while the owner goes on its own.
    // A delegate replacing itself from inside one of its calls is not waited for.
    void setDelegate(DeviceDelegate* delegate) override;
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
    std::uint32_t vendorDcpCommand(std::uint16_t category, std::uint16_t command, const void* data,
        std::size_t dataSize, void* response, std::size_t* responseSize) override;
    std::string getSerialNumber() const override;
    std::uint32_t getMinBufferSize() override;
    std::uint32_t getMaxBufferSize() override;
    std::uint32_t getBufferSize() override;
    void setBufferSize(std::uint32_t frames) override;
    std::uint32_t maxDcpTransferSize() const override;

    // Reads the capabilities and ends with the delegate's mount(). Throws std::runtime_error.
    virtual void initialise();
    // Tells the delegate unmount() once; may come in any state.
    virtual void shutdown();
    virtual std::uint32_t flushDcp();
    virtual std::uint32_t notifyUpdates();
    virtual void onDcpNotification(std::uint32_t bits);

    // The transport primitive: one DCP exchange. *responseSize is the capacity on entry and the
    // bytes received on return; response and responseSize may both be null. Neither dataSize
    // nor the capacity may exceed maxTransferSize().
    virtual std::uint32_t dcpCommand(std::uint16_t category, std::uint16_t command, const void* data,
        std::size_t dataSize, void* response, std::size_t* responseSize)
        = 0;
    virtual std::uint32_t maxTransferSize() const = 0;

    // How the erase poll waits between polls; tests replace it so as not to sleep.
    void setSleepFunction(SleepFunction sleep);
    // The erase poll gives up once its waits add up to this much.
    void setEraseTimeout(std::chrono::milliseconds timeout);

    State getState() const noexcept { return state.load(); }

protected:
    // Calls call(DeviceDelegate&) with the delegate, if there is one; setDelegate waits for it.
    template <typename Call>
    void callDelegate(Call&& call) const
    {
        const DelegateCall running(*this);
        if (running.delegate != nullptr)
            call(*running.delegate);
    }

private:
    // One delegate call in flight on this thread, from the delegate's read to the call's end.
    struct DelegateCall
    {
        explicit DelegateCall(const DeviceBase& device);
        ~DelegateCall();
        DelegateCall(const DelegateCall&) = delete;
        DelegateCall& operator=(const DelegateCall&) = delete;

        const DeviceBase& device;
        DeviceDelegate* delegate;
    };

    std::uint32_t exchange(std::uint16_t category, std::uint16_t command, const std::uint8_t* request,
        std::size_t requestSize, std::uint8_t* response, std::size_t capacity, std::size_t* received = nullptr);
    void readCategorySupport();
    void checkTransferSizeFitsCategories() const;
    void readNvmCapabilities();
    void reportProgress(std::uint32_t percent, DeviceDelegate::FirmwareOperation operation) const;
    void requireRouter() const;
    void requireMixer() const;
    void requireNvm() const;
    const std::uint8_t* segmentInfo(std::uint32_t index) const;
    void advanceMixerPosition(std::uint32_t& input, std::uint32_t& output, std::uint32_t count) const;
    std::string readSerialNumber();

    std::atomic<State> state { State::created };
    mutable std::mutex delegateMutex;
    mutable std::condition_variable delegateCallEnded;
    DeviceDelegate* delegate = nullptr; // under delegateMutex
    // Internal reads that report no progress.
    bool delegateSilenced = false; // under delegateMutex
    // The threads in a delegate call, once per call.
    mutable std::vector<std::thread::id> delegateCallers; // under delegateMutex
    std::map<std::uint16_t, bool> categorySupport;
    std::array<std::uint8_t, dcp::systemInfo::size> systemInfo {};
    std::array<std::uint8_t, dcp::routerCapabilities::size> routerCapabilities {};
    std::array<std::uint8_t, dcp::mixerCapabilities::size> mixerCapabilities {};
    std::array<std::uint8_t, dcp::nvmCapabilities::size> nvmCapabilities {};
    std::array<std::uint8_t, dcp::peakCapabilities::size> peakCapabilities {};
    std::vector<std::array<std::uint8_t, dcp::segmentInfo::size>> m_segmentInfos;
    // Filled on first request; a lazily cached read, hence mutable.
    mutable std::string serialNumber;
    SleepFunction sleep;
    std::chrono::milliseconds eraseTimeout;
};

} // namespace Pal
