#include "zeroconf/ServiceManager.h"

#include "utils/Log.h"

#include <fmt/format.h>

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace zeroconf
{

namespace
{

std::mutex registerServiceMutex;
std::weak_ptr<ServiceManager> weakManager;
std::atomic<std::int64_t> nextServiceId { 0 };

std::mutex dnsSdMutex;
std::shared_ptr<DnsSd>& currentDnsSd()
{
    static std::shared_ptr<DnsSd> dnsSd;
    return dnsSd;
}

std::shared_ptr<DnsSd> getDnsSd()
{
    std::lock_guard lock(dnsSdMutex);
    auto& dnsSd = currentDnsSd();
    if (! dnsSd)
        dnsSd = makeSystemDnsSd();
    return dnsSd;
}

// One registered service, owned by the worker.
struct Service
{
    std::unique_ptr<DnsSd::Registration> registration;
};

void report(const ServiceConfiguration& configuration, const RegistrationOutcome& outcome)
{
    if (! configuration.registeredCallback)
        return;
    // A callback that throws must not end the worker, and with it every advertisement.
    try
    {
        configuration.registeredCallback->second(outcome);
    }
    catch (const std::exception& e)
    {
        utils::log::error("zeroconf", fmt::format("a registration callback failed: {}", e.what()));
    }
    catch (...)
    {
        utils::log::error("zeroconf", "a registration callback failed");
    }
}

std::unique_ptr<Service> makeService(DnsSd& dnsSd, const ServiceConfiguration& configuration)
{
    DnsSd::Request request;
    request.name = configuration.name.value_or("");
    request.registrationType = "_" + configuration.type + "._" + configuration.protocol;
    request.port = configuration.port;
    if (configuration.txtRecords)
        request.txtRecords = *configuration.txtRecords;
    const auto role = configuration.registeredCallback ? configuration.registeredCallback->first : std::string();
    auto reply = [configuration](std::int32_t code, const std::string& registeredName)
    {
        const auto role = configuration.registeredCallback ? configuration.registeredCallback->first : std::string();
        if (code != 0)
            report(configuration,
                utils::unexpected(ServiceRegistrationError {
                    role, ServiceRegistrationError::reportedLater, code, dnsServiceErrorToString(code) }));
        else
            report(configuration,
                ServiceRegistrationSuccess {
                    role, registeredName, ! configuration.name || *configuration.name != registeredName });
    };
    std::int32_t error = 0;
    auto registration = dnsSd.registerService(request, std::move(reply), error);
    if (! registration)
    {
        // Without a running daemon the application works on, unadvertised.
        utils::log::warning("zeroconf",
            fmt::format(
                "advertising {} failed: {} ({})", request.registrationType, dnsServiceErrorToString(error), error));
        report(configuration,
            utils::unexpected(ServiceRegistrationError {
                role, ServiceRegistrationError::registrationCallFailed, error, dnsServiceErrorToString(error) }));
        return nullptr;
    }
    return std::make_unique<Service>(Service { std::move(registration) });
}

} // namespace

ServiceHandle::~ServiceHandle()
{
    try
    {
        if (onDestroy)
            onDestroy();
    }
    catch (...)
    {
    }
}

EventFd::EventFd()
{
    if (::pipe(fds) != 0)
        throw std::runtime_error(std::string("Failed to create EventFd. ") + std::strerror(errno));
}

EventFd::~EventFd()
{
    ::close(fds[0]);
    ::close(fds[1]);
}

void EventFd::wake() noexcept
{
    if (! signalled.exchange(true))
    {
        const char byte = 0;
        [[maybe_unused]] const auto written = ::write(fds[1], &byte, 1);
    }
}

void EventFd::drain() noexcept
{
    if (signalled.exchange(false))
    {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(fds[0], &byte, 1);
    }
}

ServiceManager::ServiceManager(std::shared_ptr<DnsSd> dnsSd)
    : dnsSd(std::move(dnsSd))
    , worker([this] { task(); })
{
}

ServiceManager::~ServiceManager()
{
    stopping = true;
    wakeUp.wake();
    // The last handle may go inside a registration callback, on the worker itself.
    if (worker.get_id() == std::this_thread::get_id())
        worker.detach();
    else
        worker.join();
}

std::shared_ptr<ServiceManager> ServiceManager::getCurrent()
{
    std::lock_guard lock(registerServiceMutex);
    return weakManager.lock();
}

std::int64_t ServiceManager::peekNextServiceId() noexcept
{
    return nextServiceId.load();
}

std::int64_t ServiceManager::addService(const ServiceConfiguration& configuration)
{
    const auto id = nextServiceId.fetch_add(1);
    push(RegisterRequest { id, configuration });
    return id;
}

void ServiceManager::removeService(std::int64_t id)
{
    push(RemoveRequest { id });
}

void ServiceManager::push(Request request)
{
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(std::move(request));
    }
    wakeUp.wake();
}

void ServiceManager::task()
{
    std::map<std::int64_t, std::unique_ptr<Service>> services;
    std::vector<pollfd> watched;
    std::vector<std::int64_t> owners;
    while (! stopping)
    {
        watched.assign(1, pollfd { wakeUp.getReadFileDescriptor(), POLLIN, 0 });
        owners.assign(1, -1);
        for (const auto& [id, service] : services)
        {
            watched.push_back(pollfd { service->registration->getFileDescriptor(), POLLIN, 0 });
            owners.push_back(id);
        }
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        for (std::size_t i = 0; i < watched.size(); ++i)
        {
            if ((watched[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            if (i == 0)
            {
                wakeUp.drain();
                std::vector<Request> requests;
                {
                    std::lock_guard lock(queueMutex);
                    requests.swap(queue);
                }
                for (auto& request : requests)
                {
                    if (auto* const add = std::get_if<RegisterRequest>(&request))
                    {
                        if (auto service = makeService(*dnsSd, add->configuration))
                            services.try_emplace(add->id, std::move(service));
                    }
                    else
                        services.erase(std::get<RemoveRequest>(request).id);
                }
            }
            // A service removed by this pass's requests is skipped.
            else if (const auto found = services.find(owners[i]); found != services.end())
                found->second->registration->process();
        }
    }
}

std::shared_ptr<ServiceHandle> registerService(const ServiceConfiguration& configuration)
{
    std::shared_ptr<ServiceManager> manager;
    {
        std::lock_guard lock(registerServiceMutex);
        manager = weakManager.lock();
        if (! manager)
        {
            manager = std::make_shared<ServiceManager>(getDnsSd());
            weakManager = manager;
        }
    }
    // The withdrawal is queued, so the worker may still report an outcome after the handle went,
    // to a callback whose owner is gone. The gate closes with the handle and waits for a report
    // under way; it is recursive because a callback may drop the last handle on the worker.
    struct Gate
    {
        std::recursive_mutex mutex;
        bool open = true;
    };
    auto gate = std::make_shared<Gate>();
    auto guarded = configuration;
    if (guarded.registeredCallback)
        guarded.registeredCallback->second
            = [gate, callback = std::move(guarded.registeredCallback->second)](const RegistrationOutcome& outcome)
        {
            std::lock_guard lock(gate->mutex);
            if (gate->open)
                callback(outcome);
        };
    const auto id = manager->addService(guarded);
    return std::make_shared<ServiceHandle>(
        [manager, id, gate]
        {
            {
                std::lock_guard lock(gate->mutex);
                gate->open = false;
            }
            manager->removeService(id);
        });
}

std::shared_ptr<DnsSd> setDnsSd(std::shared_ptr<DnsSd> dnsSd)
{
    std::lock_guard lock(dnsSdMutex);
    return std::exchange(currentDnsSd(), std::move(dnsSd));
}

std::string dnsServiceErrorToString(std::int32_t code)
{
    static const std::unordered_map<std::int32_t, std::string> names {
        { 0, "NoError" },
        { -65537, "Unknown" },
        { -65538, "NoSuchName" },
        { -65539, "NoMemory" },
        { -65540, "BadParam" },
        { -65541, "BadReference" },
        { -65542, "BadState" },
        { -65543, "BadFlags" },
        { -65544, "Unsupported" },
        { -65545, "NotInitialized" },
        { -65547, "AlreadyRegistered" },
        { -65548, "NameConflict" },
        { -65549, "Invalid" },
        { -65550, "Firewall" },
        { -65551, "Incompatible" },
        { -65552, "BadInterfaceIndex" },
        { -65553, "Refused" },
        { -65554, "NoSuchRecord" },
        { -65555, "NoAuth" },
        { -65556, "NoSuchKey" },
        { -65557, "NATTraversal" },
        { -65558, "DoubleNAT" },
        { -65559, "BadTime" },
        { -65560, "BadSig" },
        { -65561, "BadKey" },
        { -65562, "Transient" },
        { -65563, "ServiceNotRunning" },
        { -65564, "NATPortMappingUnsupported" },
        { -65565, "NATPortMappingDisabled" },
        { -65566, "NoRouter" },
        { -65567, "PollingMode" },
        { -65568, "Timeout" },
        { -65569, "DefunctConnection" },
        { -65570, "PolicyDenied" },
        { -65571, "NotPermitted" },
    };
    if (const auto found = names.find(code); found != names.end())
        return found->second;
    return "UnknownErrorCode[" + std::to_string(code) + "]";
}

} // namespace zeroconf
