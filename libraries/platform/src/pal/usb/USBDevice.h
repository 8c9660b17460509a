#pragma once

#include "pal/DeviceBase.h"
#include "pal/usb/UsbAudioDeviceLink.h"
#include "pal/usb/UsbBackend.h"
#include "pal/usb/UsbDcpChannel.h"
#include "pal/usb/UsbTimeouts.h"

#include <atomic>
#include <memory>
#include <string>

namespace utils
{
class AudioDeviceService;
}

namespace Pal
{

class USBDeviceInterruptHandler;

// One of the maker's interfaces on USB: its vendor control interface carries DCP (see
// UsbDcpChannel), its audio side is the operating system's audio device that belongs to it.
// Initialised and notified on the USB worker thread; DCP exchanges come from any thread.
class USBDevice : public DeviceBase
{
public:
    USBDevice(std::shared_ptr<usb::Backend> backend, libusb_device_handle* handle, libusb_device* device,
        USBDeviceInterruptHandler* interruptHandler, std::shared_ptr<utils::AudioDeviceService> audio,
        UsbTimeouts timeouts = {});
    ~USBDevice() override;

    void initialise() override;
    void shutdown() override;
    std::uint32_t flushDcp() override;
    std::uint32_t dcpCommand(std::uint16_t category, std::uint16_t command, const void* data, std::size_t dataSize,
        void* response, std::size_t* responseSize) override;
    std::uint32_t maxTransferSize() const override;

    bool isClockLocked() override;
    std::uint32_t getSampleRate() override;
    void setSampleRate(std::uint32_t rate) override;
    std::uint32_t getClockSource() override;
    void setClockSource(std::uint32_t source) override;

    bool hasNotificationsPending() const noexcept;
    // Turns the pending notification bits into delegate calls; USB worker thread only.
    void sendDeviceNotifications();

    libusb_device* getLibusbDevice() const noexcept { return device; }
    libusb_device_handle* getHandle() const noexcept { return handle; }
    const std::string& getUsbManufacturer() const noexcept { return manufacturer; }
    const std::string& getUsbProduct() const noexcept { return product; }
    const std::string& getUsbSerialNumber() const noexcept { return serialNumber; }
    // The audio device of this interface; 0 while none has been found.
    utils::AudioObjectId getAudioDevice() const;

private:
    std::string readString(std::uint8_t index);
    void findControlInterface();
    void claimControlInterface();
    bool readClockLock();
    void createAudioLink();
    UsbAudioDeviceLink& audioLink();

    const std::shared_ptr<usb::Backend> backend;
    libusb_device_handle* const handle;
    libusb_device* const device;
    const std::shared_ptr<utils::AudioDeviceService> audioService;
    const UsbTimeouts timeouts;
    UsbDcpChannel channel;
    std::atomic<bool> clockLocked { false };
    bool interfaceClaimed = false;
    std::string manufacturer;
    std::string product;
    std::string serialNumber;
    // Made during initialisation, before the device is mounted and shared with other threads.
    std::unique_ptr<UsbAudioDeviceLink> audio;
};

} // namespace Pal
