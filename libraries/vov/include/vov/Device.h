#pragma once

// The application's handle to one device. Every operation is queued on the device's own task
// sequencer and returns at once with an AsyncResult; the handle does not keep the device alive,
// so once its owner lets the implementation go every call answers "device disconnected".

#include "vov/AsyncResult.h"
#include "vov/DeviceInterface.h"
#include "vov/DeviceListener.h"

#include "utils/ListenerList.h"
#include "utils/Log.h"
#include "utils/TaskSequencer.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vov
{

// The handle's unused defaults are compiled once, in Device.cpp.
extern template class DeviceInterface<AsyncResult>;

class DeviceListeners;

// Copyable handle. Operations may be called from any thread, also concurrently on one object;
// addListener, removeListener, assignment and destruction of one object happen on one thread at
// a time, and never on the device's own sequencer thread (they wait for it).
class Device : public DeviceInterface<AsyncResult>
{
public:
    class Implementation;

    explicit Device(std::weak_ptr<Implementation> implementation);

    // A copy starts without listeners of its own: only the handle that added a listener removes it.
    Device(const Device& other);
    // Takes the listeners along; the moved-from handle keeps its identity and nothing else.
    Device(Device&& other) noexcept;
    // Both take the listeners added through this handle off the device it leaves, so that device
    // never calls a listener destroyed after the handle has moved on. A copy brings no listeners
    // of its own; a move brings the source's along, as move construction does. A handle of the
    // device it already has leaves its listeners where they are.
    Device& operator=(const Device& other);
    Device& operator=(Device&& other) noexcept;
    // Removes every listener added through this handle from the device; the device never calls
    // them again, also when it is being torn down and still delivers what was queued before.
    ~Device() override;

#define VOV_DECLARE_HANDLE_OPERATION(name, constness, parameterTypes, ...)                                             \
    AsyncResult<__VA_ARGS__> name(VOV_PARAMETER_TYPES(parameterTypes)) constness override;
    VOV_DEVICE_OPERATIONS(VOV_DECLARE_HANDLE_OPERATION)
#undef VOV_DECLARE_HANDLE_OPERATION

    // Both return once the device has taken the change; on a detached handle they only change
    // this handle's own list. Once removeListener returns the listener is never called again.
    void addListener(DeviceListener& listener) const;
    void removeListener(DeviceListener& listener) const;

    // Whether the caller runs on the device's own sequencer, where waiting for an operation's
    // result would wait for itself. False for a detached handle.
    bool isCallerOnDeviceSequencer() const noexcept;

    std::size_t getIdentity() const noexcept
    {
        return identity;
    }

    // Handles are equal when they were made for the same implementation, attached or not.
    friend bool operator==(const Device& a, const Device& b) noexcept
    {
        return a.identity == b.identity;
    }

private:
    // Queues the synchronous operation on the implementation, or answers "device disconnected".
    template <typename T, typename... Params, typename... Args>
    AsyncResult<T> invoke(Result<T> (DeviceInterface<Result>::*member)(Params...), Args&&... args) const
    {
        return queue<T>(member, std::forward<Args>(args)...);
    }

    template <typename T, typename... Params, typename... Args>
    AsyncResult<T> invoke(Result<T> (DeviceInterface<Result>::*member)(Params...) const, Args&&... args) const
    {
        return queue<T>(member, std::forward<Args>(args)...);
    }

    template <typename T, typename Member, typename... Args>
    AsyncResult<T> queue(Member member, Args&&... args) const;

    // Removes every listener added through this handle from its device and forgets them.
    void leaveDevice() noexcept;

    std::size_t identity;
    mutable std::vector<DeviceListener*> addedListeners;
    std::weak_ptr<Implementation> implementation;
    // Outlives the implementation for as long as a delivery may still run: removal goes through
    // it while the device is being torn down, when the implementation can no longer be locked.
    std::weak_ptr<DeviceListeners> listeners;
};

// The listeners of one device and the lock under which they are called. Shared by the device's
// delivery tasks; a handle holds it weakly. Deliveries run on the device's sequencer; adding and
// removing may happen on any thread.
class DeviceListeners
{
public:
    void add(DeviceListener& listener);

    // Once this returns the listener is never called again: a delivery running on another thread
    // is waited for. On the delivering thread (a listener removing itself or another, or dropping
    // a handle) it returns at once, and the running delivery skips the removed listener.
    void remove(const DeviceListener& listener);

    // Calls the callback on every listener, in the order they were added. A listener that throws
    // is logged and the later listeners still hear the report.
    template <typename... Params, typename... Args>
    void deliver(void (DeviceListener::*callback)(Params...), const Args&... args)
    {
        const std::lock_guard lock(mutex);
        list.call([&](DeviceListener& listener) { callLogged([&] { (listener.*callback)(args...); }); });
    }

private:
    static void callLogged(const std::function<void()>& call);

    // Recursive: a listener may add or remove listeners during a delivery.
    std::recursive_mutex mutex;
    utils::ListenerList<DeviceListener> list;
};

// The base of every device implementation: the synchronous operations, the sequencer they run on
// and the device's listeners. Owned through a shared pointer. A task that touches the object runs
// only while something still owns it and holds it for the run, so no task can run while a
// subclass's members are being destroyed, whatever order the subclass declares them in; the
// sequencer itself belongs to this base and goes last.
class Device::Implementation : public DeviceInterface<Result>, public std::enable_shared_from_this<Implementation>
{
public:
    class Notifier;

    // The sequencer's worker thread takes the name.
    explicit Implementation(std::string sequencerName = "Device Task Sequencer");
    ~Implementation() override;

    Implementation(const Implementation&) = delete;
    Implementation& operator=(const Implementation&) = delete;

    const utils::TaskSequencer& getTaskSequencer() const noexcept;

    // Queues the member call with copies of the arguments; the future holds its result, or
    // "device disconnected" when the object lost its last owner before the call could run.
    template <typename T, typename Class, typename... Params, typename... Args>
    std::future<Result<T>> invoke(Result<T> (Class::*member)(Params...), Args&&... args)
    {
        return pushCall<T>(boundCall<T>(member, std::forward<Args>(args)...));
    }

    template <typename T, typename Class, typename... Params, typename... Args>
    std::future<Result<T>> invoke(Result<T> (Class::*member)(Params...) const, Args&&... args)
    {
        return pushCall<T>(boundCall<T>(member, std::forward<Args>(args)...));
    }

    // Adding runs as a task of the sequencer, so a listener hears the notifications queued after
    // addListener returned (on the sequencer's own thread it is added at once). A removed listener
    // is never called again once removeListener has returned.
    void addListener(DeviceListener& listener) const;
    void removeListener(DeviceListener& listener) const;

    // Queues one call of the callback on every listener, with copies of the arguments, and
    // returns at once. A listener that throws is logged; the later listeners still hear it.
    template <typename... Params, typename... Args>
    void notifyListeners(void (DeviceListener::*callback)(Params...), Args&&... args) const;

    std::weak_ptr<DeviceListeners> getListeners() const noexcept;

    // What a broadcaster keeps, weakly: one that outlives this device drops its reports.
    std::weak_ptr<const Notifier> getNotifier() const noexcept { return notifier; }

    // A number no other implementation of this process carries, never 0.
    std::uint64_t getIdentity() const noexcept { return identity; }

protected:
    // Queues work that touches this object: it runs only while the object is still owned,
    // holding it for the run, and is dropped once the object has lost its last owner. Work
    // queued before the object has an owner (inside a constructor) never runs.
    template <typename F>
    void pushWhileOwned(F work) const
    {
        getTaskSequencer().post(whileOwned(std::move(work)));
    }

    // In debug builds, logs an assertion failure unless the caller runs on this device's sequencer:
    // the operations and the state they share belong to that thread.
    void assertOnOwnSequencer(utils::source_location location = utils::source_location::current()) const noexcept;

    // Gives this object, held, while it is still owned. Called only by tasks of its sequencer, which
    // run while this base still lives, so reading the base's weak reference is safe even while a
    // subclass is being destroyed.
    utils::TaskSequencer::Guard ownerGuard() const
    {
        return [this] { return std::shared_ptr<const void>(weak_from_this().lock()); };
    }

    // The same for work that repeats until cancelled.
    template <typename F, typename Rep, typename Period>
    utils::TaskId pushRepeatingWhileOwned(F work, std::chrono::duration<Rep, Period> interval) const
    {
        return getTaskSequencer().pushRepeating(whileOwned(std::move(work)), interval);
    }

private:
    template <typename T, typename Member, typename... Args>
    static std::function<Result<T>(Implementation&)> boundCall(Member member, Args&&... args)
    {
        return [member, ... arguments = std::decay_t<Args>(std::forward<Args>(args))](Implementation& self)
        { return std::invoke(member, self, arguments...); };
    }

    template <typename F>
    auto whileOwned(F work) const
    {
        return [self = weak_from_this(), work = std::move(work)]
        {
            if (const auto owned = self.lock())
                work();
        };
    }

    // The answer of one queued call. The sequencer destroys the tasks it has not run when it
    // stops, which happens when the device loses its last owner while calls wait behind a running
    // one (the registry letting a device go, or the last owner going inside a device task): such
    // a call answers "device disconnected", as a call made a moment later does, instead of
    // leaving its caller a broken promise.
    template <typename T>
    class PendingCall
    {
    public:
        PendingCall() = default;
        PendingCall(PendingCall&& other) noexcept
            : promise(std::move(other.promise))
            , answered(std::exchange(other.answered, true))
        {
        }
        PendingCall& operator=(PendingCall&&) = delete;

        ~PendingCall()
        {
            if (! answered)
                promise.set_value(result::error<DeviceDisconnected>());
        }

        std::future<Result<T>> getFuture() { return promise.get_future(); }

        // The call's result, or the exception it threw.
        template <typename Call>
        void answer(Call&& call)
        {
            answered = true;
            try
            {
                promise.set_value(std::forward<Call>(call)());
            }
            catch (...)
            {
                promise.set_exception(std::current_exception());
            }
        }

    private:
        std::promise<Result<T>> promise;
        bool answered = false;
    };

    // Only the result type is a template parameter here: each of the many operations adds a small
    // callable, not a task, promise and future of its own type, which made the handle's forwarding
    // code the slowest part of the build to compile.
    template <typename T>
    std::future<Result<T>> pushCall(std::function<Result<T>(Implementation&)> call)
    {
        // The task is a plain function for every operation, so the sequencer's packaged task is
        // one type too; the pending answer goes with it and answers when the task is dropped unrun.
        auto pending = std::make_shared<PendingCall<T>>();
        auto future = pending->getFuture();
        std::function<void()> task = [self = weak_from_this(), call = std::move(call), pending]
        {
            pending->answer(
                [&]() -> Result<T>
                {
                    const auto owned = self.lock();
                    if (owned == nullptr)
                        return result::error<DeviceDisconnected>();
                    return call(*owned);
                });
        };
        getTaskSequencer().post(std::move(task));
        return future;
    }

    const std::uint64_t identity;
    const std::shared_ptr<Notifier> notifier;
};

// The sequencer and the listener list of one device, shared with its broadcasters.
class Device::Implementation::Notifier
{
public:
    explicit Notifier(std::string sequencerName);

    template <typename... Params, typename... Args>
    void notifyListeners(void (DeviceListener::*callback)(Params...), Args&&... args) const
    {
        // The task keeps the list alive: a listener may drop the last reference to this device
        // while the delivery is still walking the list.
        sequencer.post([list = listeners, callback, ... arguments = std::decay_t<Args>(std::forward<Args>(args))]
            { list->deliver(callback, arguments...); });
    }

    const std::shared_ptr<DeviceListeners> listeners;
    const utils::TaskSequencer sequencer;
};

template <typename... Params, typename... Args>
void Device::Implementation::notifyListeners(void (DeviceListener::*callback)(Params...), Args&&... args) const
{
    notifier->notifyListeners(callback, std::forward<Args>(args)...);
}

template <typename T, typename Member, typename... Args>
AsyncResult<T> Device::queue(Member member, Args&&... args) const
{
    // The strong reference lives only while the call is queued.
    if (const auto strong = implementation.lock())
        return AsyncResult<T>(strong->invoke(member, std::forward<Args>(args)...));
    return AsyncResult<T>(result::error<DeviceDisconnected>());
}

} // namespace vov

template <>
struct std::hash<vov::Device>
{
    std::size_t operator()(const vov::Device& device) const noexcept { return device.getIdentity(); }
};
