#include "deviceemulator/Fault.h"

namespace deviceemulator
{

Fault Fault::status(std::uint32_t code)
{
    Fault fault(Kind::status);
    fault.statusCode = code;
    return fault;
}

Fault Fault::truncatedResponse(std::size_t keptBytes)
{
    Fault fault(Kind::truncatedResponse);
    fault.keptBytes = keptBytes;
    return fault;
}

Fault Fault::replacedResponse(std::vector<std::uint8_t> bytes)
{
    Fault fault(Kind::replacedResponse);
    fault.response = std::move(bytes);
    return fault;
}

Fault Fault::exception(std::string message)
{
    Fault fault(Kind::exception);
    fault.message = std::move(message);
    return fault;
}

Fault Fault::foreignException()
{
    return Fault(Kind::foreignException);
}

Fault Fault::delay(std::chrono::milliseconds duration)
{
    Fault fault(Kind::delay);
    fault.duration = duration;
    return fault;
}

Fault Fault::lostAcknowledgement()
{
    return Fault(Kind::lostAcknowledgement);
}

Fault Fault::on(std::uint16_t newCategory) const
{
    auto fault = *this;
    fault.category = newCategory;
    fault.command.reset();
    return fault;
}

Fault Fault::on(std::uint16_t newCategory, std::uint16_t newCommand) const
{
    auto fault = *this;
    fault.category = newCategory;
    fault.command = newCommand;
    return fault;
}

Fault Fault::times(std::size_t count) const
{
    auto fault = *this;
    fault.remaining = count;
    return fault;
}

Fault Fault::always() const
{
    auto fault = *this;
    fault.remaining.reset();
    return fault;
}

Fault Fault::after(std::size_t count) const
{
    auto fault = *this;
    fault.skip = count;
    return fault;
}

bool Fault::matches(std::uint16_t exchangeCategory, std::uint16_t exchangeCommand) const noexcept
{
    return (! category || *category == exchangeCategory) && (! command || *command == exchangeCommand);
}

} // namespace deviceemulator
