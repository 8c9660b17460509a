#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Pal
{

class DeviceDelegate;

// One of the maker's interfaces, whatever the transport that reaches it. Operations that talk
// to the device throw std::runtime_error on failure; a DCP exchange that the device refuses is
// not an exception but a non-zero status. May be called from any thread; the transport
// serialises its DCP exchanges, but a multi-exchange operation is not atomic against other
// callers, so a device's users issue its operations from one thread.
class Device
{
public:
    // One router table per sample-rate band. Other values are accepted and have no routes.
    enum DCP_ROUTER_BUFFER : std::uint32_t
    {
        routerBufferUpTo48k = 0,
        routerBufferUpTo96k = 1,
        routerBufferAbove96k = 2,
    };

    // Returned by getSegmentIndex for a name that no segment has.
    static constexpr std::uint32_t noSegment = 0xFFFFFFFF;

    virtual ~Device() = default;

    virtual void setDelegate(DeviceDelegate* delegate) = 0;
    virtual bool supportsDcpCategory(std::uint16_t category) const = 0;
    virtual std::uint32_t resetDevice() = 0;
    virtual std::uint32_t getFirmwareBuild() const = 0;
    virtual std::uint32_t getProductId() const = 0;
    virtual std::uint32_t getVendorId() const = 0;
    virtual bool canSampleRate(std::uint32_t rate) = 0;
    virtual void setSampleRate(std::uint32_t rate) = 0;
    virtual std::uint32_t getSampleRate() = 0;
    virtual void setClockSource(std::uint32_t clockSource) = 0;
    virtual std::uint32_t getClockSource() = 0;
    virtual bool isClockLocked() = 0;
    virtual bool routerIsSupported() const = 0;
    virtual std::uint32_t numRoutes(DCP_ROUTER_BUFFER buffer) const = 0;
    virtual void setRouter(
        DCP_ROUTER_BUFFER buffer, std::uint32_t first, const std::uint32_t* routes, std::uint32_t count)
        = 0;
    virtual void getRouter(DCP_ROUTER_BUFFER buffer, std::uint32_t first, std::uint32_t* routes, std::uint32_t count)
        = 0;
    virtual bool mixerIsSupported() const = 0;
    virtual std::uint32_t numMixerOutputs() const = 0;
    virtual std::uint32_t numMixerInputs() const = 0;
    virtual std::uint32_t mixerBitResolution() const = 0;
    virtual bool mixerIsSigned() const = 0;
    virtual std::uint32_t mixerUnityGainCoeff() const = 0;
    virtual void setMixerCoeffs(std::uint32_t firstInput, std::uint32_t output, float* gains, std::uint32_t count) = 0;
    virtual void getMixerCoeffs(std::uint32_t firstInput, std::uint32_t output, float* gains, std::uint32_t count) = 0;
    virtual bool peakIsSupported() const = 0;
    virtual std::uint32_t numPeaks() const = 0;
    virtual std::uint32_t peakBitResolution() const = 0;
    virtual void getPeaks(std::uint32_t first, std::uint32_t* peaks, std::uint32_t count, bool reset) = 0;
    virtual bool isNvmSupported() const = 0;
    virtual std::uint32_t nvmSize() const = 0;
    virtual std::uint32_t numNvmSegments() const = 0;
    virtual std::uint32_t getSegmentIndex(const std::string& name) const = 0;
    virtual std::string getSegmentName(std::uint32_t index) const = 0;
    virtual std::uint32_t getSegmentSize(std::uint32_t index) const = 0;
    virtual void eraseNvmSegment(std::uint32_t index) = 0;
    virtual void programNvmSegment(std::uint32_t index, const std::uint8_t* data, std::uint32_t size, bool verify) = 0;
    // length 0 reads the whole segment.
    virtual std::uint32_t downloadNvm(std::vector<std::uint8_t>& out, std::uint32_t index, std::uint32_t length) = 0;
    virtual std::uint32_t calculateNvmCrc32(std::uint32_t index, std::uint32_t length) = 0;
    // *responseSize is the response capacity on entry and the bytes received on return;
    // response and responseSize may both be null.
    virtual std::uint32_t vendorDcpCommand(std::uint16_t category, std::uint16_t command, const void* data,
        std::size_t dataSize, void* response, std::size_t* responseSize)
        = 0;
    virtual std::string getSerialNumber() const = 0;
    virtual std::uint32_t getMinBufferSize() = 0;
    virtual std::uint32_t getMaxBufferSize() = 0;
    virtual std::uint32_t getBufferSize() = 0;
    virtual void setBufferSize(std::uint32_t frames) = 0;
    virtual std::uint32_t maxDcpTransferSize() const = 0;
};

} // namespace Pal
