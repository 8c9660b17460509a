#pragma once

// Service advertisement by DNS Service Discovery. A caller describes a service and keeps the
// handle that registerService returns; the advertisement lasts as long as the handle. One
// process-wide manager, made on demand and ended with its last handle, carries out the
// registrations on its worker thread, where the outcome callbacks run too.

#include "utils/Expected.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace zeroconf
{

struct ServiceRegistrationSuccess
{
    std::string role;
    std::string registeredName;
    // True when the name registered differs from the one asked for, or none was asked for.
    bool nameConflict = false;
    friend bool operator==(const ServiceRegistrationSuccess&, const ServiceRegistrationSuccess&) = default;
};

struct ServiceRegistrationError
{
    static constexpr std::int32_t registrationCallFailed = 0;
    static constexpr std::int32_t reportedLater = 1;

    std::string role;
    std::int32_t phase = registrationCallFailed;
    std::int32_t code = 0;
    std::string name;
    friend bool operator==(const ServiceRegistrationError&, const ServiceRegistrationError&) = default;
};

using RegistrationOutcome = utils::expected<ServiceRegistrationSuccess, ServiceRegistrationError>;
using RegisteredCallback = std::function<void(const RegistrationOutcome&)>;

struct ServiceConfiguration
{
    std::uint16_t port = 0;
    // Without the leading underscores: "ocaws" and "tcp" register "_ocaws._tcp".
    std::string type;
    std::string protocol;
    std::optional<std::string> name;
    std::optional<std::map<std::string, std::string>> txtRecords;
    std::optional<std::pair<std::string, RegisteredCallback>> registeredCallback;

    void setRegisteredCallback(std::string role, RegisteredCallback callback)
    {
        registeredCallback.emplace(std::move(role), std::move(callback));
    }
};

// Withdraws its service when destroyed.
class ServiceHandle
{
public:
    explicit ServiceHandle(std::function<void()> onDestroy)
        : onDestroy(std::move(onDestroy))
    {
    }
    ~ServiceHandle();
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;

private:
    std::function<void()> onDestroy;
};

// Throws std::runtime_error "Failed to create EventFd. " + the system's text when the worker's
// wake-up cannot be made.
std::shared_ptr<ServiceHandle> registerService(const ServiceConfiguration& configuration);

// The DNS-SD name of an error code; "UnknownErrorCode[<code>]" for a code it does not know.
std::string dnsServiceErrorToString(std::int32_t code);

} // namespace zeroconf
