/*
 * Forwards the calls of the Backend interface to libusb one for one, so the rest of the USB code
 * talks to an object that can be exchanged. No call adds checks, locks or state of its own: return
 * codes, reference counts and threading rules are those of libusb itself. A factory hands the
 * object out as a shared pointer to the interface, and two free functions turn libusb codes into
 * text.
 */
#include "pal/usb/UsbBackend.h"

namespace Pal::usb
{
namespace
{

// Holds no data members; the context, device and handle a call works on come in as arguments each
// time, so one instance can serve several devices.
class LibUsbBackend final : public Backend
{
public:
    int init(libusb_context** context) override { return libusb_init(context); }
    void exit(libusb_context* context) override { libusb_exit(context); }
    int hasCapability(std::uint32_t capability) override { return libusb_has_capability(capability); }

    int hotplugRegisterCallback(libusb_context* context, int events, int flags, int vendorId, int productId,
        int deviceClass, libusb_hotplug_callback_fn callback, void* userData,
        libusb_hotplug_callback_handle* handle) override
    {
        // Non-zero from the callback makes libusb drop the registration, so a callback that wants
        // further events must return 0.
        return libusb_hotplug_register_callback(
            context, events, flags, vendorId, productId, deviceClass, callback, userData, handle);
    }

    void hotplugDeregisterCallback(libusb_context* context, libusb_hotplug_callback_handle handle) override
    {
        libusb_hotplug_deregister_callback(context, handle);
    }

    int handleEventsTimeoutCompleted(libusb_context* context, timeval* timeout, int* completed) override
    {
        return libusb_handle_events_timeout_completed(context, timeout, completed);
    }

    void interruptEventHandler(libusb_context* context) override { libusb_interrupt_event_handler(context); }

    ssize_t getDeviceList(libusb_context* context, libusb_device*** list) override
    {
        // Returns the number of entries, or a negative error code in the same value, so test the
        // sign before using the list.
        return libusb_get_device_list(context, list);
    }

    void freeDeviceList(libusb_device** list, int unrefDevices) override
    {
        // With unrefDevices set, each entry also loses the reference the list held; a device kept
        // beyond this call needs its own refDevice first.
        libusb_free_device_list(list, unrefDevices);
    }
    libusb_device* refDevice(libusb_device* device) override { return libusb_ref_device(device); }
    void unrefDevice(libusb_device* device) override { libusb_unref_device(device); }

    int getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) override
    {
        return libusb_get_device_descriptor(device, descriptor);
    }

    int getActiveConfigDescriptor(libusb_device* device, libusb_config_descriptor** config) override
    {
        return libusb_get_active_config_descriptor(device, config);
    }

    void freeConfigDescriptor(libusb_config_descriptor* config) override { libusb_free_config_descriptor(config); }

    int open(libusb_device* device, libusb_device_handle** handle) override { return libusb_open(device, handle); }
    void close(libusb_device_handle* handle) override { libusb_close(handle); }

    int getStringDescriptorAscii(
        libusb_device_handle* handle, std::uint8_t index, unsigned char* data, int length) override
    {
        // Returns the length in bytes or a negative error code; callers should build the string
        // from that length.
        return libusb_get_string_descriptor_ascii(handle, index, data, length);
    }

    int getConfiguration(libusb_device_handle* handle, int* configuration) override
    {
        return libusb_get_configuration(handle, configuration);
    }

    int setConfiguration(libusb_device_handle* handle, int configuration) override
    {
        return libusb_set_configuration(handle, configuration);
    }

    int claimInterface(libusb_device_handle* handle, int interfaceNumber) override
    {
        return libusb_claim_interface(handle, interfaceNumber);
    }

    int releaseInterface(libusb_device_handle* handle, int interfaceNumber) override
    {
        return libusb_release_interface(handle, interfaceNumber);
    }

    int controlTransfer(libusb_device_handle* handle, std::uint8_t requestType, std::uint8_t request,
        std::uint16_t value, std::uint16_t index, unsigned char* data, std::uint16_t length,
        unsigned int timeout) override
    {
        // Blocks until the transfer ends or the timeout in milliseconds expires, and returns the
        // bytes moved or a negative error code.
        return libusb_control_transfer(handle, requestType, request, value, index, data, length, timeout);
    }

    libusb_transfer* allocTransfer(int isoPackets) override { return libusb_alloc_transfer(isoPackets); }
    int submitTransfer(libusb_transfer* transfer) override { return libusb_submit_transfer(transfer); }
    // Only asks for cancellation: the transfer's callback still runs later, and the transfer must
    // not be freed before then.
    int cancelTransfer(libusb_transfer* transfer) override { return libusb_cancel_transfer(transfer); }
    void freeTransfer(libusb_transfer* transfer) override { libusb_free_transfer(transfer); }
};

} // namespace

std::shared_ptr<Backend> makeLibUsbBackend()
{
    return std::make_shared<LibUsbBackend>();
}

const char* errorName(int code)
{
    // Points to constant text owned by libusb, so the caller must not free it.
    return libusb_error_name(code);
}

const char* errorDescription(int code)
{
    return libusb_strerror(code);
}

} // namespace Pal::usb
