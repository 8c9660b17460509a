/*
 * Plays the device end of a fragmented request and response exchange over USB control transfers.
 * The bus passes each transfer to one handler, which collects request fragments, has the emulator
 * execute the finished request, queues the reply as fragments and raises an interrupt, after which
 * the host fetches the fragments one by one. Tests arm faults through counters that this path uses
 * up as it goes. Test threads and the bus share the state under one mutex.
 */
#include "testsupport/UsbDcpFunction.h"

#include "pal/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace testsupport
{
namespace
{

using Pal::usb::DcpFragmentHeader;

// completeRequest() reads the fragment size back from offset 16 and the count from offset 20, so
// the layout has to change in both places together.
std::vector<std::uint8_t> makeGlobalInfo(std::uint32_t version, std::uint32_t fragmentSize, std::uint8_t count)
{
    std::vector<std::uint8_t> record(24, 0);
    Pal::littleEndian::write(record.data() + 8, version);
    Pal::littleEndian::write(record.data() + 16, fragmentSize);
    record[20] = count;
    return record;
}

} // namespace

UsbDcpFunction::UsbDcpFunction(ScriptedUsbBackend& bus, std::shared_ptr<deviceemulator::DeviceEmulator> emulator)
    : bus(bus)
    , emulator(std::move(emulator))
    , globalInfo(makeGlobalInfo(3, 512, 4))
{
}

ScriptedUsbBackend::DeviceId UsbDcpFunction::attachTo(const ScriptedUsbDescription& description)
{
    // The bus announces the arrival on its own thread, and the host may send its first request
    // before attach() returns. The id is set under the lock that request waits for: set after it,
    // the request's acknowledgement went to the previous, detached device and was lost, and the
    // host waited out its acknowledgement time-out.
    std::lock_guard lock(mutex);
    // The handler captures this, so the object must stay alive and in place for as long as the bus
    // can call it.
    deviceId = bus.attach(description,
        [this](const ControlSetup& setup, std::span<unsigned char> data) { return onControl(setup, data); });
    return deviceId;
}

ScriptedUsbBackend::DeviceId UsbDcpFunction::getDeviceId() const
{
    std::lock_guard lock(mutex);
    return deviceId;
}

void UsbDcpFunction::setGlobalInfo(
    std::uint32_t protocolVersion, std::uint32_t fragmentSize, std::uint8_t fragmentCount)
{
    setGlobalInfoBytes(makeGlobalInfo(protocolVersion, fragmentSize, fragmentCount));
}

// The record may have any length. Where it is too short to hold the fragment size or count,
// completeRequest() uses 1 instead.
void UsbDcpFunction::setGlobalInfoBytes(std::vector<std::uint8_t> bytes)
{
    std::lock_guard lock(mutex);
    globalInfo = std::move(bytes);
}

void UsbDcpFunction::notify(std::uint32_t word, bool waitUntilDelivered)
{
    // getDeviceId() releases the mutex before the interrupt is raised. Holding it while waiting
    // for delivery would block a host that answers with a control transfer.
    bus.raiseInterrupt(getDeviceId(), word, waitUntilDelivered);
}

void UsbDcpFunction::loseAcknowledgements(int count)
{
    std::lock_guard lock(mutex);
    acknowledgementsToLose = count;
}

void UsbDcpFunction::answerWithWrongSequence(int count)
{
    std::lock_guard lock(mutex);
    wrongSequences = count;
}

void UsbDcpFunction::answerWithWrongOpcode(int count)
{
    std::lock_guard lock(mutex);
    wrongOpcodes = count;
}

void UsbDcpFunction::overstatePayloadLength(int count, std::uint16_t extra)
{
    std::lock_guard lock(mutex);
    overstatements = count;
    overstatement = extra;
}

void UsbDcpFunction::truncateResponseHeader(int count)
{
    std::lock_guard lock(mutex);
    truncations = count;
}

void UsbDcpFunction::acknowledgeBeforeSendReturns(bool enabled)
{
    std::lock_guard lock(mutex);
    acknowledgeSynchronously = enabled;
}

std::vector<UsbDcpFunction::ReceivedFragment> UsbDcpFunction::requestFragments() const
{
    std::lock_guard lock(mutex);
    return received;
}

int UsbDcpFunction::controlTransfers() const
{
    std::lock_guard lock(mutex);
    return transfers;
}

int UsbDcpFunction::channelResets() const
{
    std::lock_guard lock(mutex);
    return resets;
}

void UsbDcpFunction::clearTraffic()
{
    std::lock_guard lock(mutex);
    received.clear();
    transfers = 0;
    resets = 0;
}

// Uses up one armed fault. Callers hold the mutex. After loseAcknowledgements(2), two calls return
// true and later ones false, with the counter resting at 0.
bool UsbDcpFunction::take(int& counter)
{
    if (counter <= 0)
        return false;
    --counter;
    return true;
}

int UsbDcpFunction::onControl(const ControlSetup& setup, std::span<unsigned char> data)
{
    std::unique_lock lock(mutex);
    ++transfers;
    if (setup.requestType == 0xA1 && setup.request == 0)
    {
        const auto n = std::min(data.size(), globalInfo.size());
        if (n > 0)
            std::memcpy(data.data(), globalInfo.data(), n);
        return int(n);
    }
    if (setup.requestType == 0xA1 && setup.request == 1)
    {
        // Drops a half-received request and any unfetched response, but leaves armed faults,
        // traffic records and the global info as they are.
        ++resets;
        request.clear();
        requestOpen = false;
        responseFragments.clear();
        return 0;
    }
    if (setup.requestType == 0x21 && setup.request == 2)
    {
        const int result = receiveFragment(data);
        // An open request still expects fragments, so nothing is executed or acknowledged yet.
        if (result < 0 || requestOpen)
            return result;
        // The whole request is in: answer it, then acknowledge.
        if (! completeRequest())
            return LIBUSB_ERROR_PIPE;
        // The counter is tested first, so a reply that needs no acknowledgement also uses up an
        // armed loss. The response stays queued either way.
        if (take(acknowledgementsToLose) || ! acknowledgePending)
            return result;
        // Both values are copied under the lock, which is then released: a synchronous interrupt
        // can make the host fetch the response at once, and that transfer needs the same mutex.
        const bool synchronous = acknowledgeSynchronously;
        const auto id = deviceId;
        lock.unlock();
        bus.raiseInterrupt(id, 1u, synchronous);
        return result;
    }
    if (setup.requestType == 0xA1 && setup.request == 3)
        return sendFragment(data);
    return LIBUSB_ERROR_PIPE;
}

int UsbDcpFunction::receiveFragment(std::span<const unsigned char> data)
{
    // Checked before the fixed-size first<>() below, which requires at least that many bytes. A
    // fragment rejected here is not recorded.
    if (data.size() < DcpFragmentHeader::size)
        return LIBUSB_ERROR_PIPE;
    const auto header = DcpFragmentHeader::readFrom(data.first<DcpFragmentHeader::size>());
    const auto payload = data.subspan(DcpFragmentHeader::size);
    received.push_back({ header, payload.size() });
    if (! requestOpen)
    {
        // The first fragment's header supplies the opcode and sequence for the whole request;
        // later ones add only payload and the count still to follow.
        request.clear();
        requestHeader = header;
        requestOpen = true;
    }
    // Takes the smaller of the announced and the received length: with 64 bytes received and 10
    // announced, 10 are kept, and an overlong announcement cannot read past the data.
    request.insert(
        request.end(), payload.begin(), payload.begin() + std::min<std::size_t>(payload.size(), header.payloadLength));
    if (header.fragmentsFollowing == 0)
        requestOpen = false;
    return int(data.size());
}

bool UsbDcpFunction::completeRequest()
{
    // Opcode 0x00012003 splits into category 0x012 and command 0x003.
    const auto category = std::uint16_t((requestHeader.opcode >> 12) & 0xFFF);
    const auto command = std::uint16_t(requestHeader.opcode & 0xFFF);
    const bool flush = category == 0 && command == 0;
    // Each response carries its request's sequence; the flush starts the count again at 0.
    responseSequence = flush ? 0 : requestHeader.sequence;

    // At least 1, because the size is a divisor below and a step of 0 would never advance through
    // the reply.
    const std::uint32_t fragmentSize = std::max<std::uint32_t>(
        globalInfo.size() >= 20 ? Pal::littleEndian::read<std::uint32_t>(globalInfo.data() + 16) : 0, 1);

    const std::uint32_t count = globalInfo.size() >= 21 ? std::max<std::uint8_t>(globalInfo[20], 1) : 1;

    // Cleared before executing, so that after an exception the host cannot fetch the previous
    // response.
    responseFragments.clear();
    deviceemulator::Reply reply;
    try
    {
        reply = emulator->execute(category, command, request, std::size_t(fragmentSize) * count);
    }
    catch (...)
    {
        // The device stalls the request; the host sees a failed control transfer.
        return false;
    }
    acknowledgePending = reply.acknowledged;

    std::size_t offset = 0;
    // Rounds up: 1000 bytes at a size of 512 give two fragments, of 512 and 488 bytes. An empty
    // reply still gets one header-only fragment, which carries the status.
    std::size_t remaining = (reply.data.size() + fragmentSize - 1) / fragmentSize;
    if (remaining == 0)
        remaining = 1;
    // Taken once per response, not per fragment. A wrong sequence or opcode marks all its
    // fragments, while an overstated length affects only the first.
    const bool wrongSequence = take(wrongSequences);
    const bool wrongOpcode = take(wrongOpcodes);
    bool overstate = take(overstatements);
    while (remaining-- > 0)
    {
        const auto length = std::min<std::size_t>(fragmentSize, reply.data.size() - offset);
        DcpFragmentHeader header;
        header.opcode = wrongOpcode ? requestHeader.opcode ^ 0x1 : requestHeader.opcode;
        header.sequence = std::uint16_t(responseSequence + (wrongSequence ? 7 : 0));
        header.payloadLength = std::uint16_t(length + (overstate ? overstatement : 0));
        header.status = reply.status;
        // The loop condition has already decremented remaining, so a two-fragment response carries
        // 1 and then 0.
        header.fragmentsFollowing = std::uint8_t(remaining);
        overstate = false;
        std::vector<unsigned char> fragment(DcpFragmentHeader::size + length);
        header.writeTo(std::span<std::uint8_t, DcpFragmentHeader::size>(fragment.data(), DcpFragmentHeader::size));
        if (length > 0)
            std::memcpy(fragment.data() + DcpFragmentHeader::size, reply.data.data() + offset, length);
        responseFragments.push_back(std::move(fragment));
        offset += length;
    }
    return true;
}

int UsbDcpFunction::sendFragment(std::span<unsigned char> data)
{
    if (responseFragments.empty())
        return LIBUSB_ERROR_PIPE;
    // The fragment leaves the queue even if the host's buffer is smaller; bytes that do not fit
    // are not offered again.
    auto fragment = std::move(responseFragments.front());
    responseFragments.pop_front();
    if (take(truncations))
        fragment.resize(DcpFragmentHeader::size / 2);
    // Like a control transfer, the host gets at most what it asked for.
    const auto n = std::min(data.size(), fragment.size());
    if (n > 0)
        std::memcpy(data.data(), fragment.data(), n);
    return int(n);
}

} // namespace testsupport
