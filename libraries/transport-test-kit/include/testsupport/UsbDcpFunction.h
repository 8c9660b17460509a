#pragma once

// The device emulator's USB front: global info, request fragments in, the acknowledgement on
// the interrupt endpoint, response fragments out. What a request means is the emulator's
// business (its faults included: a lost acknowledgement is not raised, an exception stalls the
// request); this class only speaks the framing, and can break it on demand.

#include "deviceemulator/DeviceEmulator.h"
#include "pal/usb/DcpFragmentHeader.h"
#include "testsupport/ScriptedUsbBackend.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace testsupport
{

// Any thread: control transfers arrive on the host's calling threads.
class UsbDcpFunction
{
public:
    UsbDcpFunction(ScriptedUsbBackend& bus, std::shared_ptr<deviceemulator::DeviceEmulator> emulator);

    deviceemulator::DeviceEmulator& getEmulator() const noexcept { return *emulator; }

    // Attaches a device that speaks through this function; returns its id on the bus.
    ScriptedUsbBackend::DeviceId attachTo(const ScriptedUsbDescription& description = {});
    ScriptedUsbBackend::DeviceId getDeviceId() const;

    void setGlobalInfo(std::uint32_t protocolVersion, std::uint32_t fragmentSize, std::uint8_t fragmentCount);
    // The raw record, for records the host must refuse.
    void setGlobalInfoBytes(std::vector<std::uint8_t> bytes);

    // Sends a notification word on the interrupt endpoint.
    void notify(std::uint32_t word, bool waitUntilDelivered = false);

    // Framing faults, each for the given number of requests or responses.
    void loseAcknowledgements(int count);
    void answerWithWrongSequence(int count);
    void answerWithWrongOpcode(int count);
    // The first response fragment's length field claims this many bytes more than it carries.
    void overstatePayloadLength(int count, std::uint16_t extra);
    void truncateResponseHeader(int count);
    // The acknowledgement completes on the bus's thread before the request's last control
    // transfer returns to the host, that is before the host can start waiting for it.
    void acknowledgeBeforeSendReturns(bool enabled);

    // What the host sent.
    struct ReceivedFragment
    {
        Pal::usb::DcpFragmentHeader header;
        std::size_t payloadBytes = 0;
    };
    std::vector<ReceivedFragment> requestFragments() const;
    int controlTransfers() const;
    int channelResets() const;
    void clearTraffic();

private:
    int onControl(const ControlSetup& setup, std::span<unsigned char> data);
    int receiveFragment(std::span<const unsigned char> data);
    int sendFragment(std::span<unsigned char> data);
    bool completeRequest();
    static bool take(int& counter);

    ScriptedUsbBackend& bus;
    const std::shared_ptr<deviceemulator::DeviceEmulator> emulator;
    ScriptedUsbBackend::DeviceId deviceId = 0;

    mutable std::mutex mutex;
    std::vector<std::uint8_t> globalInfo;
    std::uint16_t responseSequence = 0;
    std::vector<std::uint8_t> request;
    Pal::usb::DcpFragmentHeader requestHeader;
    bool requestOpen = false;
    std::deque<std::vector<unsigned char>> responseFragments;

    int acknowledgementsToLose = 0;
    int wrongSequences = 0;
    int wrongOpcodes = 0;
    int overstatements = 0;
    std::uint16_t overstatement = 0;
    int truncations = 0;
    bool acknowledgeSynchronously = false;
    bool acknowledgePending = true;

    std::vector<ReceivedFragment> received;
    int transfers = 0;
    int resets = 0;
};

} // namespace testsupport
