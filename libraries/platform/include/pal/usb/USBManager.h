#pragma once

#include "pal/TransportManager.h"
#include "pal/usb/UsbBackend.h"
#include "pal/usb/UsbTimeouts.h"

#include <memory>

namespace utils
{
class AudioDeviceService;
}

namespace Pal
{

// The USB transport: finds the maker's interfaces at start and on hotplug, initialises them on
// its worker thread and tells the system delegate.
class USBManager : public TransportManager
{
public:
    struct Options
    {
        // libusb itself unless a test scripts the bus.
        std::shared_ptr<usb::Backend> backend;
        // The process-wide audio service unless given; ALSA when none was installed.
        std::shared_ptr<utils::AudioDeviceService> audio;
        UsbTimeouts timeouts;
    };

    static std::shared_ptr<USBManager> createUsbManager(SystemDelegate* delegate);
    static std::shared_ptr<USBManager> createUsbManager(SystemDelegate* delegate, Options options);

protected:
    using TransportManager::TransportManager;
};

} // namespace Pal
