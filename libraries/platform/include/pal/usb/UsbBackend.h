#pragma once

// The few libusb-1.0 calls the USB transport makes, behind one interface so that the transport
// can run on the real library or on a scripted bus in tests. The names, arguments, results and
// constants are libusb's own; a backend hands out libusb's opaque pointer types for its own
// objects, and only the backend that made a pointer ever looks behind it.

#include <libusb.h>

#include <memory>

namespace Pal::usb
{

// Thread-safe: called from the creating thread, the event thread and the worker thread at once,
// exactly as libusb itself may be.
class Backend
{
public:
    virtual ~Backend() = default;

    virtual int init(libusb_context** context) = 0;
    virtual void exit(libusb_context* context) = 0;
    virtual int hasCapability(std::uint32_t capability) = 0;

    virtual int hotplugRegisterCallback(libusb_context* context, int events, int flags, int vendorId, int productId,
        int deviceClass, libusb_hotplug_callback_fn callback, void* userData, libusb_hotplug_callback_handle* handle)
        = 0;
    virtual void hotplugDeregisterCallback(libusb_context* context, libusb_hotplug_callback_handle handle) = 0;
    virtual int handleEventsTimeoutCompleted(libusb_context* context, timeval* timeout, int* completed) = 0;
    virtual void interruptEventHandler(libusb_context* context) = 0;

    virtual ssize_t getDeviceList(libusb_context* context, libusb_device*** list) = 0;
    virtual void freeDeviceList(libusb_device** list, int unrefDevices) = 0;
    virtual libusb_device* refDevice(libusb_device* device) = 0;
    virtual void unrefDevice(libusb_device* device) = 0;
    virtual int getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) = 0;
    virtual int getActiveConfigDescriptor(libusb_device* device, libusb_config_descriptor** config) = 0;
    virtual void freeConfigDescriptor(libusb_config_descriptor* config) = 0;

    virtual int open(libusb_device* device, libusb_device_handle** handle) = 0;
    virtual void close(libusb_device_handle* handle) = 0;
    virtual int getStringDescriptorAscii(
        libusb_device_handle* handle, std::uint8_t index, unsigned char* data, int length)
        = 0;
    virtual int getConfiguration(libusb_device_handle* handle, int* configuration) = 0;
    virtual int setConfiguration(libusb_device_handle* handle, int configuration) = 0;
    virtual int claimInterface(libusb_device_handle* handle, int interfaceNumber) = 0;
    virtual int releaseInterface(libusb_device_handle* handle, int interfaceNumber) = 0;
    virtual int controlTransfer(libusb_device_handle* handle, std::uint8_t requestType, std::uint8_t request,
        std::uint16_t value, std::uint16_t index, unsigned char* data, std::uint16_t length, unsigned int timeout)
        = 0;

    virtual libusb_transfer* allocTransfer(int isoPackets) = 0;
    virtual int submitTransfer(libusb_transfer* transfer) = 0;
    virtual int cancelTransfer(libusb_transfer* transfer) = 0;
    virtual void freeTransfer(libusb_transfer* transfer) = 0;
};

// The backend on the installed libusb-1.0.
std::shared_ptr<Backend> makeLibUsbBackend();

// libusb's name of an error or transfer status ("LIBUSB_ERROR_BUSY"); the same for every backend.
const char* errorName(int code);
// libusb's description of an error ("Resource busy").
const char* errorDescription(int code);

} // namespace Pal::usb
