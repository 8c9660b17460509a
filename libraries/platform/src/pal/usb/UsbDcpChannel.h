#pragma once

#include "pal/ThreadSafeValue.h"
#include "pal/usb/GlobalInfo.h"
#include "pal/usb/UsbBackend.h"
#include "pal/usb/UsbTimeouts.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Pal
{

class USBDeviceInterruptHandler;

// The DCP channel of one USB interface: request and response fragments over class control
// transfers with sequence numbers, the acknowledgement and the notification word on an
// interrupt transfer that is kept outstanding. Exchanges may come from any thread and run one
// at a time under the exchange mutex; the interrupt completion runs on the USB event thread and
// touches only the transfer value, the exchange state and the pending bits.
class UsbDcpChannel
{
public:
    enum class DcpStatus
    {
        idle = 0,
        requestSent = 1,
        acknowledged = 2,
    };

    // Results of an exchange produced by the transport rather than the device.
    static constexpr std::uint32_t attemptsFailed = 1;
    static constexpr std::uint32_t opcodeMismatch = 5;
    static constexpr std::uint32_t outOfSequence = 10;
    static constexpr std::uint32_t shutDown = 11;
    static constexpr int maximumAttempts = 10;

    UsbDcpChannel(usb::Backend& backend, libusb_device_handle* handle, USBDeviceInterruptHandler* interruptHandler,
        UsbTimeouts timeouts);
    ~UsbDcpChannel();
    UsbDcpChannel(const UsbDcpChannel&) = delete;
    UsbDcpChannel& operator=(const UsbDcpChannel&) = delete;

    void setInterface(std::uint16_t interfaceNumber, std::uint8_t endpointAddress);
    std::uint16_t getInterfaceNumber() const noexcept { return interfaceNumber; }

    // Reads and checks the global info record; throws std::runtime_error.
    void readGlobalInfo();
    const usb::GlobalInfo& getGlobalInfo() const noexcept { return globalInfo; }
    std::uint32_t maxTransferSize() const noexcept { return globalInfo.maxTransferSize; }

    // Submits the interrupt transfer; throws std::runtime_error.
    void startInterrupt();

    // Resets the device's side of the channel (class request 1); throws std::runtime_error.
    void resetChannel();

    // One DCP exchange with up to ten attempts; returns the device's status or a transport code.
    std::uint32_t exchange(std::uint16_t category, std::uint16_t command, const void* data, std::size_t dataSize,
        void* response, std::size_t* responseSize);

    // Ends the channel: waits for a running exchange, stops the interrupt transfer, then runs
    // releaseRest while still holding the exchange mutex. Later exchanges return shutDown.
    // Returns false (and runs nothing) when the channel was already shut down.
    bool shutdown(const std::function<void()>& releaseRest);

    bool hasNotificationsPending() const noexcept { return pendingNotifications.load() != 0; }
    std::uint32_t takePendingNotifications() noexcept { return pendingNotifications.exchange(0); }

    DcpStatus getExchangeState() const { return exchangeState.get(); }

private:
    std::uint32_t transferRequest(
        std::uint16_t category, std::uint16_t command, const void* data, std::size_t dataSize);
    void waitForDeviceAcknowledgement();
    std::uint32_t transferResponse(void* response, std::size_t* responseSize, std::uint32_t opcode);
    std::uint32_t runExchange(std::uint16_t category, std::uint16_t command, const void* data, std::size_t dataSize,
        void* response, std::size_t* responseSize);
    void flushLocked();
    void stopInterrupt();

    static void LIBUSB_CALL interruptComplete(libusb_transfer* transfer);
    void onInterrupt(libusb_transfer* transfer);

    usb::Backend& backend;
    libusb_device_handle* const handle;
    USBDeviceInterruptHandler* const interruptHandler;
    const UsbTimeouts timeouts;

    std::uint16_t interfaceNumber = 0xFFFF;
    std::uint8_t endpointAddress = 0xFF;
    usb::GlobalInfo globalInfo;

    // Recursive so that a delegate told of the shutdown while it is held gets 11, not a deadlock.
    std::recursive_mutex dcpMutex;
    bool isShutDown = false; // under dcpMutex
    bool needsFlush = false; // under dcpMutex
    std::uint16_t rxSequence = 0; // under dcpMutex
    std::uint16_t txSequence = 0; // under dcpMutex
    ThreadSafeValue<DcpStatus> exchangeState { DcpStatus::idle };

    // Orders a resubmission in the completion against the cancellation at shutdown, so that a
    // transfer can never be resubmitted behind the cancel's back.
    std::mutex submitMutex;
    bool stoppingInterrupt = false; // under submitMutex
    ThreadSafeValue<libusb_transfer*> interruptTransfer { nullptr };
    std::array<unsigned char, 8> interruptBuffer {};
    std::atomic<std::uint32_t> pendingNotifications { 0 };
};

} // namespace Pal
