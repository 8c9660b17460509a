/*
 * Carries requests and responses between the host and one USB interface in fragments over control
 * transfers, while an interrupt transfer reports acknowledgements and notifications. An exchange
 * sends its request, waits until the interrupt completion moves exchangeState to acknowledged,
 * then reads the response. setInterface, readGlobalInfo and startInterrupt therefore come before
 * the first exchange. dcpMutex admits one exchange at a time and covers the sequence counters; a
 * failed exchange sets needsFlush, which makes the next one bring both sides back in step.
 * shutdown takes the same mutex, so it waits for a running attempt.
 */
#include "pal/usb/UsbDcpChannel.h"

#include "pal/LittleEndian.h"
#include "pal/SystemLog.h"
#include "pal/usb/DcpFragmentHeader.h"
#include "pal/usb/DcpResponseAssembler.h"
#include "pal/usb/USBDeviceInterruptHandler.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Pal
{
namespace
{

constexpr std::uint8_t requestTypeIn = 0xA1; // class, interface, device to host
constexpr std::uint8_t requestTypeOut = 0x21; // class, interface, host to device
constexpr std::uint8_t requestGlobalInfo = 0;
// Sent with the device-to-host request type although it carries no data.
constexpr std::uint8_t requestResetChannel = 1;
constexpr std::uint8_t requestSendFragment = 2;
constexpr std::uint8_t requestReadFragment = 3;

// This command restarts both sequence counters, so runExchange has to recognise it when a caller
// sends it as an ordinary request too.
constexpr bool isFlushCommand(std::uint16_t category, std::uint16_t command) noexcept
{
    return category == 0 && command == 0;
}

// libusb takes timeouts as unsigned milliseconds and reads 0 as no limit, so a zero duration means
// waiting without end.
unsigned int milliseconds(std::chrono::milliseconds timeout) noexcept
{
    return static_cast<unsigned int>(timeout.count());
}

} // namespace

UsbDcpChannel::UsbDcpChannel(usb::Backend& backend, libusb_device_handle* handle,
    USBDeviceInterruptHandler* interruptHandler, UsbTimeouts timeouts)
    : backend(backend)
    , handle(handle)
    , interruptHandler(interruptHandler)
    , timeouts(timeouts)
{
}

UsbDcpChannel::~UsbDcpChannel()
{
    // A channel that was never shut down must not leave a completion pointing at it.
    stopInterrupt();
}

// Both numbers are used unchecked by later transfers: the interface number by the control
// requests, the endpoint by startInterrupt.
void UsbDcpChannel::setInterface(std::uint16_t number, std::uint8_t endpoint)
{
    interfaceNumber = number;
    endpointAddress = endpoint;
}

// Supplies the transfer limit that exchange checks and the fragment size that both transfer
// directions use. The device may return fewer bytes than the record holds, so only the part
// received is parsed.
void UsbDcpChannel::readGlobalInfo()
{
    std::array<unsigned char, usb::GlobalInfo::size> record {};
    const int result = backend.controlTransfer(handle, requestTypeIn, requestGlobalInfo, 0, interfaceNumber,
        record.data(), std::uint16_t(record.size()), milliseconds(timeouts.globalInfo));
    if (result < 0)
    {
        Pal::syslog::error("Error requesting global info: %d", result);
        throw std::runtime_error(std::string("Error requesting global info: ") + usb::errorName(result));
    }
    globalInfo = usb::GlobalInfo::parse(std::span<const std::uint8_t>(record.data(), std::size_t(result)));
}

void UsbDcpChannel::startInterrupt()
{
    // The argument is the number of isochronous packets, which an interrupt transfer does not
    // have.
    auto* transfer = backend.allocTransfer(0);
    if (transfer == nullptr)
    {
        Pal::syslog::error("Unable to issue initial interrupt transfer: %d", LIBUSB_ERROR_NO_MEM);
        throw std::runtime_error(
            std::string("Unable to issue initial interrupt transfer: ") + usb::errorDescription(LIBUSB_ERROR_NO_MEM));
    }
    {
        // A stop leaves this flag set. Unless it is cleared, the first completion after a restart
        // would free the transfer instead of submitting it again.
        std::lock_guard lock(submitMutex);
        stoppingInterrupt = false;
    }
    // Published before submitting, because the completion can run on the event thread before
    // submitTransfer returns. Setting it afterwards could overwrite the null stored by that
    // completion with a pointer already freed.
    interruptTransfer.set(transfer);
    // Cleared before each submission, so a report shorter than the four bytes read in onInterrupt
    // leaves the remaining bits zero instead of those of the previous report.
    interruptBuffer.fill(0);
    libusb_fill_interrupt_transfer(transfer, handle, endpointAddress, interruptBuffer.data(),
        int(interruptBuffer.size()), &UsbDcpChannel::interruptComplete, this, 0);
    const int result = backend.submitTransfer(transfer);
    if (result < 0)
    {
        // Never submitted, so no completion will free it.
        interruptTransfer.set(nullptr);
        backend.freeTransfer(transfer);
        Pal::syslog::error("Unable to issue initial interrupt transfer: %d", result);
        throw std::runtime_error(
            std::string("Unable to issue initial interrupt transfer: ") + usb::errorDescription(result));
    }
}

// A timeout is accepted as an outcome here; other errors throw and so fail the attempt that wanted
// the flush.
void UsbDcpChannel::resetChannel()
{
    const int result = backend.controlTransfer(handle, requestTypeIn, requestResetChannel, 0, interfaceNumber, nullptr,
        0, milliseconds(timeouts.controlTransfer));
    if (result != 0 && result != LIBUSB_ERROR_TIMEOUT)
    {
        Pal::syslog::error("Unable to flush DCP: %d", result);
        throw std::runtime_error(std::string("Unable to flush DCP: ") + usb::errorDescription(result));
    }
}

// Repeats an attempt only when it throws. Result codes, including opcodeMismatch and
// outOfSequence, go straight back to the caller. After maximumAttempts failures it returns
// attemptsFailed instead of throwing.
std::uint32_t UsbDcpChannel::exchange(std::uint16_t category, std::uint16_t command, const void* data,
    std::size_t dataSize, void* response, std::size_t* responseSize)
{
    // Callers split their transfers; a larger request would need more fragments than the
    // header can count.
    if (dataSize > globalInfo.maxTransferSize && dataSize > 0)
        throw std::invalid_argument(
            "DCP request of " + std::to_string(dataSize) + " bytes exceeds the maximum transfer size");

    for (int attempt = 0; attempt < maximumAttempts; ++attempt)
    {
        Pal::syslog::Trace trace(
            Pal::syslog::format("Pal::USBDevice::dcpCommand(opcodeCategory: %u, opcodeIndex: %u, dataSize: %lu, "
                                "responseSize: %lu)",
                unsigned(category), unsigned(command), static_cast<unsigned long>(dataSize),
                static_cast<unsigned long>(responseSize != nullptr ? *responseSize : 0)),
            "Pal::USBDevice::dcpCommand()");
        // Taken anew for each attempt and held through the retry pause as well. Between two
        // attempts shutdown can get in, which is why isShutDown is tested every time.
        std::unique_lock lock(dcpMutex);
        if (isShutDown)
            return shutDown;

        try
        {
            const auto result = runExchange(category, command, data, dataSize, response, responseSize);
            trace.setExit(Pal::syslog::format("%u: Pal::USBDevice::dcpCommand()", unsigned(result)));
            return result;
        }
        catch (const std::exception& e)
        {
            Pal::syslog::error("Error sending DCP command");
            exchangeState.set(DcpStatus::idle);
            // Whatever part of the request or response is still under way on the device would
            // answer the next request out of step.
            needsFlush = true;
            if (std::string_view(e.what()).starts_with("LIBUSB_TRANSFER_ERROR"))
                throw;
            std::this_thread::sleep_for(timeouts.retryPause);
        }
        catch (...)
        {
            exchangeState.set(DcpStatus::idle);
            needsFlush = true;
            throw;
        }
    }
    return attemptsFailed;
}

// Performs one attempt and expects dcpMutex to be held. On success it puts exchangeState back to
// idle; when something throws, exchange does that.
std::uint32_t UsbDcpChannel::runExchange(std::uint16_t category, std::uint16_t command, const void* data,
    std::size_t dataSize, void* response, std::size_t* responseSize)
{
    if (needsFlush && ! isFlushCommand(category, command))
        flushLocked();

    const auto opcode = transferRequest(category, command, data, dataSize);
    waitForDeviceAcknowledgement();
    // The counters restart after the acknowledgement and before the response is read, because the
    // answer to a flush is expected with sequence 0. needsFlush is cleared before the response
    // too, so that a response out of step can set it again.
    if (isFlushCommand(category, command))
    {
        Pal::syslog::info("Sent flush command, resetting rx and tx sequences");
        rxSequence = 0;
        txSequence = 1;
        needsFlush = false;
    }
    const auto result = transferResponse(response, responseSize, opcode);
    exchangeState.set(DcpStatus::idle);
    return result;
}

// Resets the channel, then sends the flush command with the transfer functions directly, since
// going through exchange would lock dcpMutex twice. After the response rxSequence is 1, and the
// next request goes out with sequence 1.
void UsbDcpChannel::flushLocked()
{
    resetChannel();
    transferRequest(0, 0, nullptr, 0);
    waitForDeviceAcknowledgement();
    rxSequence = 0;
    txSequence = 1;
    const auto status = transferResponse(nullptr, nullptr, usb::DcpFragmentHeader::makeOpcode(0, 0));
    exchangeState.set(DcpStatus::idle);
    // A flush answered out of step has not brought the channel back; the attempt fails and the
    // next one flushes again.
    if (status == opcodeMismatch || status == outOfSequence)
        throw std::runtime_error("Unable to flush DCP: response out of step");
    needsFlush = false;
}

std::uint32_t UsbDcpChannel::transferRequest(
    std::uint16_t category, std::uint16_t command, const void* data, std::size_t dataSize)
{
    Pal::syslog::Trace trace(Pal::syslog::format("Pal::USBDevice::transferRequest(category: %u, index %u, size: %lu)",
        unsigned(category), unsigned(command), static_cast<unsigned long>(dataSize)));

    // The state is set before the first fragment goes out: onInterrupt accepts an acknowledgement
    // only in requestSent, so one arriving early would otherwise be dropped.
    if (exchangeState.exchange(DcpStatus::requestSent) != DcpStatus::idle)
        throw std::runtime_error("A DCP command is already in progress");

    const std::size_t fragmentSize = globalInfo.fragmentSize();
    std::vector<unsigned char> staging(usb::DcpFragmentHeader::size + (dataSize != 0 ? fragmentSize : 0));
    const auto opcode = usb::DcpFragmentHeader::makeOpcode(category, command);
    const auto* bytes = static_cast<const unsigned char*>(data);

    // Rounds up to whole fragments and leaves out the one being sent. With 250 bytes and a
    // fragment size of 100 this is 3 - 1 = 2, and the loop sends 100, 100 and 50 bytes with the
    // counts 2, 1 and 0. An empty request still sends one bare header.
    std::size_t fragmentsFollowing = dataSize == 0 ? 0 : (dataSize + fragmentSize - 1) / fragmentSize - 1;
    std::size_t offset = 0;
    do
    {
        const std::size_t length = std::min(dataSize - offset, fragmentSize);
        usb::DcpFragmentHeader header;
        header.opcode = opcode;
        header.sequence = txSequence;
        header.payloadLength = std::uint16_t(length);
        header.fragmentsFollowing = std::uint8_t(fragmentsFollowing);
        header.writeTo(
            std::span<std::uint8_t, usb::DcpFragmentHeader::size>(staging.data(), usb::DcpFragmentHeader::size));
        if (length > 0)
            std::memcpy(staging.data() + usb::DcpFragmentHeader::size, bytes + offset, length);

        const int expected = int(usb::DcpFragmentHeader::size + length);
        const int result = backend.controlTransfer(handle, requestTypeOut, requestSendFragment, 0, interfaceNumber,
            staging.data(), std::uint16_t(expected), milliseconds(timeouts.controlTransfer));
        if (result < 0)
        {
            Pal::syslog::error("Error transmitting request to device: %d", result);
            throw std::runtime_error(std::string("Error transmitting request to device: ") + usb::errorName(result));
        }
        if (result != expected)
        {
            Pal::syslog::error(
                "Incorrect transmit size. Expected %lu, received %d", static_cast<unsigned long>(length), result);
            throw std::runtime_error("Incorrect transmit size. Expected: " + std::to_string(length)
                + ", actual: " + std::to_string(result - int(usb::DcpFragmentHeader::size)));
        }
        offset += length;
        if (fragmentsFollowing == 0)
            break;
        --fragmentsFollowing;
    } while (true);

    // Counts requests, not fragments: all fragments of one request carry the same number. A throw
    // above skips this step, and the flush that follows sets the counter afresh.
    ++txSequence;
    trace.setExit(Pal::syslog::format("%u: Pal::USBDevice::transferRequest(category: %u, index %u, size: %lu)",
        unsigned(opcode), unsigned(category), unsigned(command), static_cast<unsigned long>(dataSize)));
    return opcode;
}

// Relies on the event thread to deliver the interrupt completion. Called from that thread, it
// would block the very event it waits for and run into the timeout.
void UsbDcpChannel::waitForDeviceAcknowledgement()
{
    const auto [acknowledged, state]
        = exchangeState.waitForMatchingValue(DcpStatus::acknowledged, timeouts.acknowledgement);
    (void)state;
    if (! acknowledged)
    {
        Pal::syslog::error("Timeout waiting for DCP acknowlegement");
        throw std::runtime_error("Timeout waiting for DCP acknowledgement");
    }
}

// On success exchangeState is left for the caller to reset. responseSize is the capacity on entry
// and the number of bytes received on return; it is not written when a transfer throws, so a retry
// sees the original capacity. A null response or size gives capacity 0.
std::uint32_t UsbDcpChannel::transferResponse(void* response, std::size_t* responseSize, std::uint32_t opcode)
{
    const std::size_t capacity = (response != nullptr && responseSize != nullptr) ? *responseSize : 0;
    Pal::syslog::Trace trace(Pal::syslog::format(
        "Pal::USBDevice::transferResponse(responseSize: %lu)", static_cast<unsigned long>(capacity)));

    usb::DcpResponseAssembler assembler(opcode, rxSequence, globalInfo.fragmentSize(), response, capacity);
    std::vector<unsigned char> staging(usb::DcpFragmentHeader::size + globalInfo.fragmentSize());
    for (;;)
    {
        const auto length = assembler.nextReadLength();
        const int result = backend.controlTransfer(handle, requestTypeIn, requestReadFragment, 0, interfaceNumber,
            staging.data(), std::uint16_t(length), milliseconds(timeouts.controlTransfer));
        if (result < 0)
        {
            Pal::syslog::error("Error submitting dev->host response transfer: %d", result);
            throw std::runtime_error(
                std::string("Error submitting dev->host response transfer: ") + usb::errorName(result));
        }
        // The staging buffer is reused for every read, so only the bytes of this transfer are
        // passed on.
        const auto progress
            = assembler.add(std::span<const std::uint8_t>(staging.data(), std::min(std::size_t(result), length)));
        if (progress == usb::DcpResponseAssembler::Progress::needMore)
            continue;
        if (progress != usb::DcpResponseAssembler::Progress::complete)
        {
            // The device is answering another request than ours: everything after this would be
            // out of step too, so the channel is reset before the next exchange.
            needsFlush = true;
            exchangeState.set(DcpStatus::idle);
            if (responseSize != nullptr)
                *responseSize = assembler.bytesReceived();
            return progress == usb::DcpResponseAssembler::Progress::opcodeMismatch ? opcodeMismatch : outOfSequence;
        }
        break;
    }

    // Advances only after a complete response. When the answer was out of step the counter stays,
    // and the flush restarts it.
    ++rxSequence;
    if (responseSize != nullptr)
        *responseSize = assembler.bytesReceived();
    trace.setExit(
        Pal::syslog::format("%u: Pal::USBDevice::transferResponse(responseSize: %lu, m_rxSeq: %u, m_txSeq: %u)",
            unsigned(assembler.status()), static_cast<unsigned long>(assembler.bytesReceived()), unsigned(rxSequence),
            unsigned(txSequence)));
    return assembler.status();
}

// Returns true only to the call that did the work; later calls return false and do not run
// releaseRest. The callback runs with dcpMutex held, so it must not call exchange or shutdown, but
// the interrupt has been told to stop and waited for by then.
bool UsbDcpChannel::shutdown(const std::function<void()>& releaseRest)
{
    std::lock_guard lock(dcpMutex);
    if (isShutDown)
        return false;
    isShutDown = true;
    stopInterrupt();
    if (releaseRest)
        releaseRest();
    return true;
}

void UsbDcpChannel::stopInterrupt()
{
    {
        // The flag and the cancel share the lock under which onInterrupt resubmits. Either the
        // resubmission comes first and is cancelled here, or onInterrupt sees the flag and does
        // not submit again.
        std::lock_guard lock(submitMutex);
        stoppingInterrupt = true;
        if (auto* transfer = interruptTransfer.get())
            backend.cancelTransfer(transfer);
    }
    // Returns at once if no transfer was started. Otherwise the event thread must still be
    // handling events, because the completion is what sets the value to null.
    const auto [stopped, transfer] = interruptTransfer.waitForMatchingValue(nullptr, timeouts.interruptCancel);
    if (! stopped)
        Pal::syslog::error("Interrupt transfer 0x%llx did not end",
            static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(transfer)));
}

void LIBUSB_CALL UsbDcpChannel::interruptComplete(libusb_transfer* transfer)
{
    static_cast<UsbDcpChannel*>(transfer->user_data)->onInterrupt(transfer);
}

void UsbDcpChannel::onInterrupt(libusb_transfer* transfer)
{
    const auto address = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(transfer));
    const Pal::syslog::Trace trace(Pal::syslog::format("Pal::USBDevice::interruptComplete(0x%llx)", address));

    const auto release = [&]
    {
        interruptBuffer.fill(0);
        backend.freeTransfer(transfer);
        // Last: once the value is null, shutdown may destroy this channel.
        interruptTransfer.set(nullptr);
    };

    if (transfer->status == LIBUSB_TRANSFER_CANCELLED)
    {
        release();
        return;
    }

    if (transfer->status == LIBUSB_TRANSFER_COMPLETED)
    {
        const auto word = littleEndian::read<std::uint32_t>(interruptBuffer.data());
        Pal::syslog::verbose("DCP interrupt received: %x", unsigned(word));
        // Bit 0 is the acknowledgement and the other bits are notifications: a word of 0x5
        // acknowledges the request and adds 0x4 to pendingNotifications. The compare keeps an
        // acknowledgement that arrives with no request waiting from disturbing the idle state.
        if ((word & 1u) != 0)
            exchangeState.compareAndSet(DcpStatus::requestSent, DcpStatus::acknowledged);
        if ((word & ~1u) != 0)
        {
            Pal::syslog::verbose("User DCP notification received %x", unsigned(word & ~1u));
            // Bits are merged, so notifications that arrive before the pending ones are collected
            // add up, and the same bit arriving twice counts once.
            pendingNotifications.fetch_or(word & ~1u);
            // Runs before the transfer is submitted again, so a slow handler delays the next
            // acknowledgement. A handler that called exchange from here would wait for an
            // interrupt that cannot arrive until it returns.
            if (interruptHandler != nullptr)
                interruptHandler->onDeviceSignallingInterrupt();
        }
    }
    else
    {
        Pal::syslog::error("Error issuing interrupt request: %d", int(transfer->status));
    }

    // Reached after a failed completion too, so an error status alone does not end the listening;
    // a refused submission or a stop does.
    std::unique_lock lock(submitMutex);
    if (! stoppingInterrupt)
    {
        interruptBuffer.fill(0);
        const int result = backend.submitTransfer(transfer);
        if (result >= 0)
            return;
        // Nothing is outstanding any more: free the transfer now instead of leaving shutdown
        // to wait for a completion that cannot come.
        Pal::syslog::error("Error submitting interrupt transfer: %d", result);
    }
    // Released first because release ends by letting a waiting shutdown go on, after which the
    // channel and this mutex may be destroyed.
    lock.unlock();
    release();
}

} // namespace Pal
