/*
 * Exercises vov::Device, a handle that does not own its implementation, together with the
 * AsyncResult its operations return. A call on a handle is queued on the implementation's task
 * sequencer and runs on another thread; once the implementation is gone, the handle answers
 * "device disconnected". The tests cover forwarding, identity and hashing of handles, call order,
 * argument lifetime, and the last owner letting go at awkward moments. Those last ones depend on
 * gates and promises to force a given interleaving, so the order of their statements matters.
 */
#include "vov/Device.h"

#include "OperationSamples.h"
#include "TestDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace deviceHandleTests
{

namespace
{

using testdevice::Gate;
using testdevice::RecordingListener;
using testdevice::TestDevice;
using Interface = vov::DeviceInterface<vov::AsyncResult>;

// A result's error text after the kind of the error, in one instantiation for every test.
struct DescribeAwaited
{
    // Takes the pending result as a forwarding reference, so a temporary handed back by an
    // operation is awaited as a temporary.
    template <typename Result>
    std::string operator()(Result&& pending) const
    {
        const auto result = std::forward<Result>(pending).await();
        if (result.has_value())
            return "<no error>";
        const auto& error = result.error();
        // The kind becomes part of the text, so an error with the right message but the wrong type
        // still fails a plain string comparison.
        const std::string kind = error.template is<vov::NotImplemented>()  ? "not implemented: "
                                 : error.template is<vov::DeviceDisconnected>() ? "disconnected: "
                                                                                : "other kind: ";
        return kind + error.what();
    }
};

// Gives one pair of operation name and result text per call, in the order of
// vov::deviceOperations; the first test compares the two lists by position.
std::vector<std::pair<std::string_view, std::string>> callEveryOperation(vov::Device& handle)
{
    return samples::callEveryOperation<Interface, DescribeAwaited>(handle);
}

TEST(DeviceHandle, EveryOperationReachesTheImplementationsOperationOfTheSameName)
{
    // Overrides nothing, so each operation answers with the default error that carries its own
    // name. A handle method forwarding to the wrong operation would show that other name.
    struct BareDevice : vov::Device::Implementation
    {
    };
    const auto implementation = std::make_shared<BareDevice>();
    vov::Device handle(implementation);

    const auto messages = callEveryOperation(handle);
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(messages.size(), vov::deviceOperations.size());
    for (std::size_t i = 0; i < messages.size(); ++i)
        EXPECT_EQ(messages[i].second, "not implemented: " + std::string(vov::deviceOperations[i].name));
}

TEST(DeviceHandle, DetachedHandlesAnswerEveryOperationWithDeviceDisconnected)
{
    auto implementation = std::make_shared<TestDevice>();
    vov::Device attached(implementation);
    vov::Device moved(attached);
    // Moving out of "moved" is what detaches it. The implementation is still alive at this point,
    // so the handle is cut off by the move alone.
    const vov::Device movedTo(std::move(moved));
    vov::Device expired(std::weak_ptr<TestDevice> {});
    vov::Device released(implementation);
    // This was the only owner. It goes after the handles are made, so "released" was attached
    // once, unlike "expired", which never had a device.
    implementation.reset();

    for (auto* handle : { &moved, &expired, &released })
        for (const auto& [name, message] : callEveryOperation(*handle))
        {
            SCOPED_TRACE(name);
            EXPECT_EQ(message, "disconnected: device disconnected");
        }
}

TEST(DeviceHandle, HandlesOfOneImplementationAreEqualAndHashAlikeAfterItIsGone)
{
    auto first = std::make_shared<TestDevice>();
    auto second = std::make_shared<TestDevice>();
    const vov::Device a(first);
    const vov::Device copyOfA(a);
    const vov::Device alsoA(first);
    const vov::Device b(second);

    EXPECT_EQ(a, copyOfA);
    EXPECT_EQ(a, alsoA);
    EXPECT_NE(a, b);
    EXPECT_EQ(std::hash<vov::Device> {}(a), std::hash<vov::Device> {}(alsoA));

    // Equality must not depend on reaching the device: handles made while it lived keep their
    // identity, and a copy made afterwards takes it over.
    first.reset();
    EXPECT_EQ(a, alsoA);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, vov::Device(a));
}

TEST(DeviceHandle, HandlesOfExpiredReferencesEqualOnlyEachOther)
{
    const auto live = std::make_shared<TestDevice>();
    std::weak_ptr<TestDevice> expired;
    {
        const auto gone = std::make_shared<TestDevice>();
        expired = gone;
    }
    // The device was gone before this handle was made, so there is no identity to take and it
    // equals a handle made from an empty reference.
    const vov::Device fromExpired(expired);
    const vov::Device fromEmpty(std::weak_ptr<vov::Device::Implementation> {});

    EXPECT_EQ(fromExpired, fromEmpty);
    EXPECT_NE(fromExpired, vov::Device(live));
}

TEST(DeviceHandle, ADeviceBuiltWhereADestroyedOneLivedIsANewDevice)
{
    // Fixed storage forces both devices to the same address, which an ordinary allocation would do
    // only by chance.
    alignas(TestDevice) static std::byte storage[sizeof(TestDevice)];
    const auto makeInStorage = [] {
        // The deleter runs the destructor but frees nothing, since the storage is static. The
        // first device has to be destroyed before the second is built in its place.
        return std::shared_ptr<TestDevice>(new (storage) TestDevice, [](TestDevice* device) { device->~TestDevice(); });
    };

    auto first = makeInStorage();
    const vov::Device oldHandle(first);
    first.reset();
    const auto second = makeInStorage();
    // Confirms the premise: with different addresses the comparisons below would prove nothing
    // about reuse.
    ASSERT_EQ(static_cast<void*>(second.get()), static_cast<void*>(storage));
    const vov::Device newHandle(second);

    // Identity cannot be the address alone, or the old handle would come back to life on the new
    // device.
    EXPECT_NE(oldHandle, newHandle);
    EXPECT_NE(std::hash<vov::Device> {}(oldHandle), std::hash<vov::Device> {}(newHandle));
    EXPECT_EQ(oldHandle.getProductId().get().error().what(), "device disconnected");
    EXPECT_EQ(newHandle.getProductId().get().value(), 0x4E10u);
}

TEST(DeviceHandle, OperationsRunOnTheDeviceSequencerInCallOrder)
{
    const auto implementation = std::make_shared<TestDevice>();
    vov::Device handle(implementation);

    std::vector<vov::AsyncResult<void>> results;
    for (int rate : { 44100, 48000, 96000 })
        results.push_back(handle.setSampleRate(utils::Hertz { rate }));
    // Queued last on the same sequencer, so once it has answered, the three rate changes before it
    // have run.
    EXPECT_TRUE(handle.setEnvironmentVariable("key", "value").get().has_value());

    for (const auto& result : results)
        EXPECT_TRUE(result.get().has_value());
    EXPECT_EQ(implementation->calls,
        (std::vector<std::string> {
            "setSampleRate(44100)", "setSampleRate(48000)", "setSampleRate(96000)", "key=value" }));
    // None of the calls may have run on the thread that made them.
    for (const auto& thread : implementation->callThreads)
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(DeviceHandle, ArgumentsAreCopiedWhenTheCallIsQueued)
{
    const auto implementation = std::make_shared<TestDevice>();
    vov::Device handle(implementation);
    // Holds the sequencer, so the call below is queued but cannot start until the gate opens.
    Gate gate(implementation->getTaskSequencer());

    auto routings = std::make_unique<vov::Routings>(
        vov::Routings { vov::Routing { vov::ValidSourceId { 1 }, vov::ValidDestinationId { 2 } } });
    const auto result = handle.setRoutings(*routings);
    // The argument is emptied and then freed while the call still waits. A queued reference would
    // point at freed memory by the time the operation ran.
    routings->clear();
    routings.reset();
    gate.open();

    ASSERT_TRUE(result.get().has_value());
    EXPECT_EQ(implementation->receivedRoutings,
        (vov::Routings { vov::Routing { vov::ValidSourceId { 1 }, vov::ValidDestinationId { 2 } } }));
}

TEST(AsyncResult, AThrownExceptionBecomesTheStoredError)
{
    const auto implementation = std::make_shared<TestDevice>();
    vov::Device handle(implementation);

    const auto result = handle.getProductName();
    const auto first = result.get();
    ASSERT_FALSE(first.has_value());
    EXPECT_EQ(first.error().what(), "transport failed");
    // The exception's own type survives being stored, so a caller can still tell it from other
    // failures.
    EXPECT_TRUE(first.error().is<std::runtime_error>());
    // Reading a result does not use it up: a second get gives the same error.
    EXPECT_EQ(result.get().error(), first.error());

    EXPECT_EQ(handle.getProductName().await().error().what(), "transport failed");
}

TEST(AsyncResult, AReadyErrorAndAVoidResultComeBackUnchanged)
{
    // Made straight from an error, with no device or queue behind it.
    const vov::AsyncResult<int> ready(vov::result::error("broken"));
    EXPECT_EQ(ready.get().error().what(), "broken");

    const auto implementation = std::make_shared<TestDevice>();
    vov::Device handle(implementation);
    const vov::Result<void> done = handle.setSampleRate(utils::Hertz { 48000 }).await();
    EXPECT_TRUE(done.has_value());
}

// The last reference goes inside one of the device's own tasks: the operation that was running
// completes, and the sequencer stops with calls still queued behind it. Those are never run on
// the destroyed device; each answers "device disconnected", as every later call does, and none
// leaves its caller a broken promise (the registry letting a device go while a handle's call
// waits ends the same way).
TEST(DeviceHandle, CallsQueuedWhenTheLastReferenceGoesAnswerDeviceDisconnected)
{
    auto owner = std::make_shared<TestDevice>();
    vov::Device handle(owner);
    std::promise<std::thread::id> destroyedOn;
    owner->onDestroy = [&] { destroyedOn.set_value(std::this_thread::get_id()); };
    // Drops the only owner from inside the running task, which is what puts the three later calls
    // behind a device that is going away.
    owner->onReset = [&] { owner.reset(); };

    std::optional<vov::AsyncResult<void>> reset;
    std::optional<vov::AsyncResult<std::uint32_t>> value;
    std::optional<vov::AsyncResult<void>> noValue;
    std::optional<vov::AsyncResult<std::string>> throwing;
    {
        // Keeps all four calls queued until the scope ends. Without it the reset could finish
        // before the others were made, and they would meet a detached handle instead of waiting in
        // the queue.
        Gate gate(owner->getTaskSequencer());
        reset.emplace(handle.reset());
        value.emplace(handle.getProductId());
        noValue.emplace(handle.setSampleRate(utils::Hertz { 48000 }));
        throwing.emplace(handle.getProductName());
    }

    EXPECT_TRUE(reset->get().has_value());
    // The device is destroyed away from the thread that holds the handle and made the calls.
    EXPECT_NE(destroyedOn.get_future().get(), std::this_thread::get_id());
    const auto describe = [](const auto& result)
    {
        if (result.has_value())
            return std::string("<no error>");
        return (result.error().template is<vov::DeviceDisconnected>() ? "" : "<other kind> ") + result.error().what();
    };
    EXPECT_EQ(describe(value->get()), "device disconnected");
    EXPECT_EQ(describe(noValue->get()), "device disconnected");
    EXPECT_EQ(describe(throwing->get()), "device disconnected");

    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(handle.getProductId().get().error().what(), "device disconnected");
}

TEST(DeviceHandle, TheLastReferenceMayGoInsideAListenerCallback)
{
    auto owner = std::make_shared<TestDevice>();
    std::promise<void> destroyed;
    owner->onDestroy = [&] { destroyed.set_value(); };
    RecordingListener dropping("dropping");
    RecordingListener after("after");
    std::promise<void> afterHeard;
    // This listener is added first, so the owner goes while the second listener has yet to be
    // told.
    dropping.onRate = [&](utils::Hertz) { owner.reset(); };
    after.onRate = [&](utils::Hertz) { afterHeard.set_value(); };
    vov::Device handle(owner);
    handle.addListener(dropping);
    handle.addListener(after);

    EXPECT_TRUE(handle.setSampleRate(utils::Hertz { 48000 }).get().has_value());
    // Both signals are awaited before the recorded texts are compared, because destruction and
    // delivery happen on another thread.
    destroyed.get_future().wait();
    afterHeard.get_future().wait();

    // The delivery that was running finishes over its own copy of the list.
    EXPECT_EQ(dropping.heard, (std::vector<std::string> { "dropping: rate 48000" }));
    EXPECT_EQ(after.heard, (std::vector<std::string> { "after: rate 48000" }));
    EXPECT_EQ(handle.getSampleRate().get().error().what(), "device disconnected");
}

// A subclass member declared anywhere: an operation that is running when the last owner lets go
// still finds it, because the run holds the device; the device goes once the run is over, on the
// sequencer's thread.
TEST(DeviceHandle, ARunningOperationKeepsTheDeviceUntilItReturns)
{
    // Lets the operation go on at most once, from whichever side comes first.
    struct Release
    {
        // Called by the test and by the destructor of OpensWhenDestroyed. The exchange lets only
        // the first caller through, as setting a promise twice throws.
        void open()
        {
            if (! opened.exchange(true))
                promise.set_value();
        }
        std::atomic<bool> opened { false };
        std::promise<void> promise;
        // Initialised from the promise, so it has to stay declared after it.
        std::shared_future<void> future = promise.get_future().share();
    };

    // Opens the release when it goes, after the member declared below it has gone: were the
    // device destroyed under the running operation, it would then read a freed member.
    struct OpensWhenDestroyed
    {
        ~OpensWhenDestroyed() { release->open(); }
        std::shared_ptr<Release> release;
    };

    struct LateMember : vov::Device::Implementation
    {
        // The opener is declared before the release member and is thus initialised first, copying
        // the parameter before the other member moves from it. With the declarations swapped, the
        // opener would receive a null pointer.
        explicit LateMember(std::shared_ptr<Release> release)
            : opener { release }
            , release(std::move(release))
        {
        }

        vov::Result<std::string> getProductName() const override
        {
            // Tells the test that the operation is now running. A promise can be set once, so this
            // may run once for each device.
            started.set_value();
            release->future.wait();
            return *name;
        }

        OpensWhenDestroyed opener;
        std::shared_ptr<Release> release;
        mutable std::promise<void> started;
        std::promise<std::thread::id>* destroyedOn = nullptr;
        // Members are destroyed in reverse order, so the name goes before the opener releases the
        // waiting operation. That is the order that would expose a device destroyed too early.
        std::unique_ptr<std::string> name = std::make_unique<std::string>("late member");

        ~LateMember() override { destroyedOn->set_value(std::this_thread::get_id()); }
    };

    const auto release = std::make_shared<Release>();
    std::promise<std::thread::id> destroyedOn;
    auto owner = std::make_shared<LateMember>(release);
    // Has to be set before the owner can go, since the destructor writes through this pointer
    // without checking it.
    owner->destroyedOn = &destroyedOn;
    auto started = owner->started.get_future();
    // A task pushed to the sequencer reports its own thread, for comparison with the thread the
    // device is destroyed on.
    const auto sequencerThread = owner->getTaskSequencer().push([] { return std::this_thread::get_id(); }).get();
    vov::Device handle(owner);

    auto name = handle.getProductName();
    // Without this wait the owner could go before the operation started, and the call would answer
    // "device disconnected" instead.
    started.wait();
    owner.reset();
    // The operation is still blocked here and goes on only now. Had the reset destroyed the
    // device, the opener would have opened already and this call would do nothing.
    release->open();

    EXPECT_EQ(name.get(), "late member");
    // The running operation held the last reference, so the device is destroyed on the sequencer's
    // thread and not where the owner was reset.
    EXPECT_EQ(destroyedOn.get_future().get(), sequencerThread);
    EXPECT_EQ(handle.getProductName().get().error().what(), "device disconnected");
}

} // namespace

} // namespace deviceHandleTests
