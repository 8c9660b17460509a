#pragma once

// The seam between the service manager and the system's DNS-SD interface (Avahi's compatibility
// library), so that the manager's queue, threads and callbacks are tested with a fake. Called on
// the manager's worker thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zeroconf
{

class DnsSd
{
public:
    // The outcome DNS-SD reports once the registration is processed: the error code (0 for
    // success) and the name registered.
    using Reply = std::function<void(std::int32_t code, const std::string& registeredName)>;

    // One registered service; destroying it withdraws the advertisement.
    class Registration
    {
    public:
        virtual ~Registration() = default;
        // Readable when DNS-SD has something for `process`.
        virtual int getFileDescriptor() const = 0;
        virtual void process() = 0;
    };

    struct Request
    {
        // Empty lets DNS-SD use the computer's name.
        std::string name;
        // "_" + type + "._" + protocol.
        std::string registrationType;
        std::uint16_t port = 0;
        // Written into the TXT record in the map's order.
        std::map<std::string, std::string> txtRecords;
    };

    virtual ~DnsSd() = default;
    // Registers the service; the DNS-SD error code when the call fails. `reply` runs from
    // Registration::process.
    virtual std::unique_ptr<Registration> registerService(const Request& request, Reply reply, std::int32_t& error) = 0;
};

// Avahi's DNS-SD compatibility library.
std::shared_ptr<DnsSd> makeSystemDnsSd();
// The DNS-SD interface that managers made from now on use; the system's by default. Returns the
// one it replaces.
std::shared_ptr<DnsSd> setDnsSd(std::shared_ptr<DnsSd> dnsSd);

} // namespace zeroconf
