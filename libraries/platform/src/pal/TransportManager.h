#pragma once

#include <cstdint>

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

    virtual void initialise() { }
    virtual void shutdown() { }

    SystemDelegate* getDelegate() const noexcept { return delegate; }

private:
    SystemDelegate* delegate;
};

} // namespace Pal
