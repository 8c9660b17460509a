#pragma once

// How a registry reaches the transport: the only header where the platform and the registry meet.
// The application builds its registry with `Vov::create` and never sees a platform type; tests and
// benchmarks build one over an emulated transport with `Vov(support, transport)`.

#include "vov/Device.h"
#include "vov/Vov.h"

#include "pal/Device.h"
#include "pal/System.h"
#include "pal/SystemDelegate.h"

#include <functional>
#include <memory>

namespace vov
{

// The system made with the registry as its delegate, and the device built for a platform device
// once it has mounted.
struct Vov::Transport
{
    using SystemFactory = std::function<std::shared_ptr<Pal::System>(Pal::SystemDelegate&)>;
    using DeviceBuilder = std::function<std::shared_ptr<Device::Implementation>(std::shared_ptr<Pal::Device>)>;

    SystemFactory createSystem;
    DeviceBuilder buildDevice;
};

// The transport of a real run: the platform's device system, and a protocol-backed device with
// the family table's strategies for every device that mounts.
Vov::Transport makePlatformTransport();

} // namespace vov
