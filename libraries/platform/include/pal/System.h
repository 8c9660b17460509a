#pragma once

#include "pal/TransportManager.h"

#include <functional>
#include <memory>

namespace Pal
{

class SystemDelegate;

// The platform layer's entry point: one system per process, alive as long as someone holds it.
class System
{
public:
    // Builds (without initialising) the transport of a type: the USB or the PCIe driver
    // transport unless a test builds its own.
    using TransportBuilder = std::function<std::shared_ptr<TransportManager>(TransportType, SystemDelegate*)>;

    virtual ~System() = default;

    // While a system is alive, returns it and ignores the delegate (which must not be null).
    // Otherwise creates and initialises one: the PCIe driver transport first, then USB when the
    // delegate wants it. Throws std::runtime_error "Error creating transport manager: ...".
    static std::shared_ptr<System> createSystem(SystemDelegate* delegate);
    static std::shared_ptr<System> createSystem(SystemDelegate* delegate, const TransportBuilder& builder);

    static std::shared_ptr<TransportManager> buildTransportManager(TransportType type, SystemDelegate* delegate);

    // Only logs that it is deprecated: the system shuts down when its last reference goes.
    virtual void shutdown();
};

} // namespace Pal
