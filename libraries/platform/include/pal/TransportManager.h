#pragma once

#include <cstdint>
#include <memory>

namespace Pal
{

class SystemDelegate;

enum class TransportType : std::uint32_t
{
    pcieDriver = 0,
    usb = 1,
};

// Base of the transports. Each reports the devices it finds to one system delegate, which the
// layer's user keeps alive while the transport runs.
class TransportManager
{
public:
    explicit TransportManager(SystemDelegate* delegate) noexcept
        : delegate(delegate)
    {
    }
    virtual ~TransportManager() = default;
    TransportManager(const TransportManager&) = delete;
    TransportManager& operator=(const TransportManager&) = delete;

    // Builds and initialises the transport of a type (the USB or the PCIe driver transport);
    // an empty pointer for any other type. Throws "Error creating transport manager: ...".
    static std::shared_ptr<TransportManager> createTransportManager(TransportType type, SystemDelegate* delegate);

    virtual void initialise() { }
    virtual void shutdown() { }

    SystemDelegate* getDelegate() const noexcept { return delegate; }

private:
    SystemDelegate* delegate;
};

} // namespace Pal
