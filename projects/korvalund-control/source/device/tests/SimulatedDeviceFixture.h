#pragma once

// A real registry without a transport, holding one simulated device connected the way the
// application connects it (its protocol handed to addVirtualDevice), with a recording device
// listener on the handle and a recording registry listener, both writing one journal.

#include "DeviceListenerRecorder.h"

#include "device/VirtualProtocol.h"
#include "device/testsupport/MediationKit.h"

#include "vov/RegistryTransport.h"
#include "vov/Vov.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace devicetest
{

class EverythingSupported : public vov::DeviceSupport
{
public:
    bool supportsDeviceWithProductId(unsigned int) const override { return true; }
};

inline std::shared_ptr<vov::Vov> makeRegistryWithoutTransport()
{
    return mediationkit::makeRegistryWithoutTransport(std::make_unique<EverythingSupported>());
}

// The message of an error result; "success" for a value.
template <typename T>
std::string messageOf(const utils::expected<T, utils::Error>& result)
{
    return result.has_value() ? "success" : result.error().what();
}

template <typename T>
bool isNotImplemented(const utils::expected<T, utils::Error>& result)
{
    return ! result.has_value() && result.error().template is<vov::NotImplemented>();
}

// Whether an operation's answer is vov::NotImplemented, and its text.
template <typename Answer>
std::pair<bool, std::string> notImplementedOutcome(const Answer& pending)
{
    const auto& answer = pending.get();
    return { isNotImplemented(answer), messageOf(answer) };
}

// An operation the device lacks, its outcome, and the text it must fail with.
struct NotImplementedCase
{
    const char* operation;
    std::pair<bool, std::string> actual;
    const char* expected;
};

inline void expectNotImplemented(std::span<const NotImplementedCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.operation);
        EXPECT_EQ(c.actual, std::pair(true, std::string(c.expected)));
    }
}

class SimulatedDeviceFixture : public testing::Test
{
protected:
    SimulatedDeviceFixture() { registry->addListener(registryListener); }

    ~SimulatedDeviceFixture() override
    {
        handle.reset();
        registry->removeListener(registryListener);
    }

    // Connects a simulated device made from the options; its handle carries the device listener.
    vov::Device& connect(tamberly::VirtualDevice::Options options)
    {
        auto protocol = std::make_unique<tamberly::VirtualProtocol>(std::move(options), dispatcher);
        simulated = protocol->getVirtualDevice();
        registry->addVirtualDevice(std::move(protocol));
        EXPECT_TRUE(journal.waitFor("device connected", ++connections));
        handle = registryListener.getDevices().back();
        handle->addListener(deviceListener);
        return *handle;
    }

    // Every announcement queued so far has arrived once this returns: the marker operation's
    // own announcement comes after them.
    void waitForQueuedAnnouncements()
    {
        static int marker = 1;
        const auto rate = utils::Hertz { 1000000 + marker++ };
        ASSERT_TRUE(handle->setSampleRate(rate).get().has_value());
        ASSERT_TRUE(journal.waitFor(describeCall("onSampleRateChanged", rate)));
    }

    // Runs on the simulated device's own sequencer, where its state lives.
    template <typename F>
    auto onDevice(F f)
    {
        const auto device = simulated.lock();
        return device->getTaskSequencer().push([&] { return f(*device); }).get();
    }

    // The device lines that arrived after the marker operation of the last call, then a new
    // marker. The marker is a rate change, so the options must leave main-output mono out.
    std::vector<std::string> announcedSince(std::size_t& mark)
    {
        waitForQueuedAnnouncements();
        auto lines = journal.get();
        lines.pop_back();
        std::vector<std::string> since(lines.begin() + std::ptrdiff_t(mark), lines.end());
        mark = lines.size() + 1;
        return since;
    }

    korvalund::ActionDispatcher dispatcher;
    Journal journal;
    RecordingRegistryListener registryListener { journal };
    RecordingDeviceListener deviceListener { journal };
    std::shared_ptr<vov::Vov> registry = makeRegistryWithoutTransport();
    std::weak_ptr<tamberly::VirtualDevice> simulated;
    std::optional<vov::Device> handle;
    std::size_t connections = 0;
};

} // namespace devicetest
