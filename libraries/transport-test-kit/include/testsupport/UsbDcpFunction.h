#pragma once

// The device's side of the DCP channel on USB: global info, request fragments in, the
// acknowledgement on the interrupt endpoint, response fragments out. What a request means is
// left to a responder (the device emulator); this class only speaks the framing, and can break
// it on demand.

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

struct DcpReply
{
    std::uint32_t status = 0;
    std::vector<std::uint8_t> payload;
};

using DcpResponder = std::function<DcpReply(std::uint16_t category, std::uint16_t command,
                                            std::span<const std::uint8_t> request)>;

// Any thread: control transfers arrive on the host's calling threads.
class UsbDcpFunction
{
public:
    UsbDcpFunction(ScriptedUsbBackend& bus, DcpResponder responder);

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
    void completeRequest();
    static bool take(int& counter);

    ScriptedUsbBackend& bus;
    DcpResponder responder;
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

    std::vector<ReceivedFragment> received;
    int transfers = 0;
    int resets = 0;
};

} // namespace testsupport
