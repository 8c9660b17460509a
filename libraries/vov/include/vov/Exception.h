#pragma once

// The device layer's errors. Each kind is a class of its own so that a caller can tell kinds
// apart by rethrowing a utils::Error and catching the class; every kind is also a
// vov::Exception and a std::exception.

#include <exception>
#include <string>

namespace vov
{

class Exception : public std::exception
{
public:
    explicit Exception(std::string message)
        : message(std::move(message))
    {
    }

    const char* what() const noexcept override { return message.c_str(); }

private:
    std::string message;
};

// An operation or request that the implementation does not provide; the message names it.
class NotImplemented : public Exception
{
public:
    explicit NotImplemented(std::string what)
        : Exception(std::move(what))
    {
    }
};

class DeviceDisconnected : public Exception
{
public:
    DeviceDisconnected()
        : Exception("device disconnected")
    {
    }
};

class TimeoutExpired : public Exception
{
public:
    explicit TimeoutExpired(const std::string& awaited)
        : Exception("Timeout expired: " + awaited)
    {
    }
};

class ControlNotSupportedOnChannel : public Exception
{
public:
    explicit ControlNotSupportedOnChannel(const std::string& control)
        : Exception(control + " control not supported on given channel")
    {
    }
};

// A value read before the device or the simulation has provided one.
class UninitialisedValue : public Exception
{
public:
    explicit UninitialisedValue(std::string what)
        : Exception(std::move(what))
    {
    }
};

class HardwareRevisionNotSpecified : public Exception
{
public:
    HardwareRevisionNotSpecified()
        : Exception("hardware revision not specified")
    {
    }
};

} // namespace vov
