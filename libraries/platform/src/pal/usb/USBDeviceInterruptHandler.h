#pragma once

namespace Pal
{

// Told by a USB device, on the USB event thread, that its notification word carried more than an
// acknowledgement; the USB manager wakes its worker thread to pass the bits on.
class USBDeviceInterruptHandler
{
public:
    virtual ~USBDeviceInterruptHandler() = default;
    virtual void onDeviceSignallingInterrupt() = 0;
};

} // namespace Pal
