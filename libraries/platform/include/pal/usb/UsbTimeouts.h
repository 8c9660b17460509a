#pragma once

#include <chrono>

namespace Pal
{

// The waits of the USB transport, in one place so that tests can shorten the long ones instead
// of sleeping through them.
struct UsbTimeouts
{
    std::chrono::milliseconds globalInfo { 50 };
    std::chrono::milliseconds controlTransfer { 800 };
    std::chrono::milliseconds acknowledgement { 800 };
    std::chrono::microseconds retryPause { 250 };
    std::chrono::milliseconds interruptCancel { 500 };
    std::chrono::milliseconds audioDeviceArrival { 7500 };
    std::chrono::milliseconds clockSourceChange { 5000 };
    std::chrono::milliseconds eventHandling { 5000 };
};

} // namespace Pal
