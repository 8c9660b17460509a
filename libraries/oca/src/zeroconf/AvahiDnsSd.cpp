#include "zeroconf/DnsSd.h"

#include <dns_sd.h>

#include <arpa/inet.h>

#include <cstdlib>

namespace zeroconf
{

namespace
{

class AvahiRegistration : public DnsSd::Registration
{
public:
    explicit AvahiRegistration(DnsSd::Reply reply)
        : reply(std::move(reply))
    {
    }
    ~AvahiRegistration() override
    {
        if (reference != nullptr)
            DNSServiceRefDeallocate(reference);
    }

    int getFileDescriptor() const override { return DNSServiceRefSockFD(reference); }
    // Its result is of no use: a failure shows in the registration's own reply.
    void process() override { DNSServiceProcessResult(reference); }

    static void DNSSD_API registered(DNSServiceRef, DNSServiceFlags, DNSServiceErrorType code, const char* name,
        const char*, const char*, void* context)
    {
        static_cast<AvahiRegistration*>(context)->reply(code, name != nullptr ? name : "");
    }

    DNSServiceRef reference = nullptr;

private:
    DnsSd::Reply reply;
};

class AvahiDnsSd : public DnsSd
{
public:
    AvahiDnsSd()
    {
        // Avahi otherwise writes a warning about the compatibility layer to stderr.
        ::setenv("AVAHI_COMPAT_NOWARN", "1", 1);
    }

    std::unique_ptr<Registration> registerService(const Request& request, Reply reply, std::int32_t& error) override
    {
        TXTRecordRef txt;
        TXTRecordCreate(&txt, 0, nullptr);
        for (const auto& [key, value] : request.txtRecords)
            // A value above 255 bytes cannot be held by a TXT entry and is left out.
            if (value.size() <= 255)
                TXTRecordSetValue(&txt, key.c_str(), static_cast<std::uint8_t>(value.size()), value.data());
        auto registration = std::make_unique<AvahiRegistration>(std::move(reply));
        error
            = DNSServiceRegister(&registration->reference, 0, 0, request.name.empty() ? nullptr : request.name.c_str(),
                request.registrationType.c_str(), nullptr, nullptr, htons(request.port), TXTRecordGetLength(&txt),
                TXTRecordGetBytesPtr(&txt), &AvahiRegistration::registered, registration.get());
        TXTRecordDeallocate(&txt);
        if (error != kDNSServiceErr_NoError)
        {
            registration->reference = nullptr;
            return nullptr;
        }
        return registration;
    }
};

} // namespace

std::shared_ptr<DnsSd> makeSystemDnsSd()
{
    return std::make_shared<AvahiDnsSd>();
}

} // namespace zeroconf
