#pragma once

// The process-wide manager of advertised services and its worker thread. Requests are queued
// under a lock and the worker, woken through a pipe, carries them out in order; it alone touches
// the registered services and calls DNS-SD, polling the pipe and every service's socket.

#include "zeroconf/DnsSd.h"
#include "zeroconf/Zeroconf.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

namespace zeroconf
{

// A wake-up for a thread that polls: at most one byte is ever in the pipe.
class EventFd
{
public:
    EventFd();
    ~EventFd();
    EventFd(const EventFd&) = delete;
    EventFd& operator=(const EventFd&) = delete;

    void wake() noexcept;
    void drain() noexcept;
    int getReadFileDescriptor() const noexcept { return fds[0]; }

private:
    std::atomic<bool> signalled { false };
    int fds[2] { -1, -1 };
};

class ServiceManager
{
public:
    explicit ServiceManager(std::shared_ptr<DnsSd> dnsSd);
    // Withdraws every service still registered; requests still queued are dropped.
    ~ServiceManager();
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    std::int64_t addService(const ServiceConfiguration& configuration);
    void removeService(std::int64_t id);

    // The manager that registerService uses now, if one is alive.
    static std::shared_ptr<ServiceManager> getCurrent();
    // The id the next service will get: ids count on across managers and are never reused.
    static std::int64_t peekNextServiceId() noexcept;

private:
    struct RegisterRequest
    {
        std::int64_t id;
        ServiceConfiguration configuration;
    };
    struct RemoveRequest
    {
        std::int64_t id;
    };
    using Request = std::variant<RegisterRequest, RemoveRequest>;

    void push(Request request);
    void task();

    std::shared_ptr<DnsSd> dnsSd;
    EventFd wakeUp;
    std::atomic<bool> stopping { false };
    std::mutex queueMutex;
    std::vector<Request> queue;
    std::thread worker;
};

} // namespace zeroconf
