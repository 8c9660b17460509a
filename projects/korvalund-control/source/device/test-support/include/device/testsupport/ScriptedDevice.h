#pragma once

// The mediation test kit: a device that answers what the test scripts, per operation or per
// exact call, keeps an ordered log of every call, and reports listener events from its own
// sequencer thread as a real device does. It plays hardware or a simulated device alike; the
// device emulator stays the one fake below the device handle.

#include "vov/Device.h"
#include "vov/Exception.h"

#include <any>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace mediationkit
{

// Thread-safe: scripted on the test thread, called on the device's sequencer.
class ScriptedDevice : public vov::Device::Implementation
{
public:
    ScriptedDevice();
    ~ScriptedDevice() override;

    // The device layer then knows it as a simulated device, as it knows a simulated device's
    // implementation; it plays hardware otherwise. Call before connecting it.
    void playSimulatedDevice();

    // The answer for a call: either the operation's name ("getOutputs"), for every call of it,
    // or the call as the log writes it ("getOutputLevelForChannel(3)"), which wins over the name.
    // An operation with no answer fails as not implemented, as a device without it does.
    template <typename T>
    void answer(const std::string& call, T value)
    {
        setAnswer(call, std::any(vov::Result<T>(std::move(value))));
    }
    // A write that succeeds.
    void accept(const std::string& call);
    void fail(const std::string& call, utils::Error error);
    void failDisconnected(const std::string& call) { fail(call, utils::error(vov::DeviceDisconnected())); }
    void failTimeout(const std::string& call) { fail(call, utils::error(vov::TimeoutExpired(call))); }
    // Every call that has no answer of its own fails with this error instead of not implemented.
    void failUnscripted(utils::Error error);

    // Every call so far, in order: "getMixerLevel(1, 3)". Identifiers print as numbers ("none"
    // when unset), levels in decibels, texts and firmware segments in quotes, a source or destination
    // as its identifier, other values as "_".
    std::vector<std::string> getCallLog() const;
    // The log's entries for one operation, by name.
    std::vector<std::string> getCallsOf(const std::string& operation) const;
    void clearCallLog();

    // Reports an event to the listeners from the device's sequencer thread.
    template <typename... Params, typename... Args>
    void inject(void (vov::DeviceListener::*callback)(Params...), Args&&... args) const
    {
        notifyListeners(callback, std::forward<Args>(args)...);
    }

#define MEDIATIONKIT_DECLARE_OPERATION(name, constness, parameterTypes, ...)                                           \
    vov::Result<__VA_ARGS__> name(VOV_NAMED_PARAMETERS(parameterTypes)) constness override;
    VOV_DEVICE_OPERATIONS(MEDIATIONKIT_DECLARE_OPERATION)
#undef MEDIATIONKIT_DECLARE_OPERATION

private:
    void setAnswer(const std::string& call, std::any answer);
    // Logs the call and gives its scripted answer, the fallback error, or nothing.
    std::any takeAnswer(const std::string& operation, const std::string& call) const;

    template <typename T>
    vov::Result<T> respond(const std::string& operation, const std::string& call) const
    {
        const auto scripted = takeAnswer(operation, call);
        if (const auto* result = std::any_cast<vov::Result<T>>(&scripted))
            return *result;
        if (const auto* error = std::any_cast<utils::Error>(&scripted))
            return utils::unexpected<utils::Error>(*error);
        // Scripted with a value of another type: a fault of the test, named as such.
        if (scripted.has_value())
            return vov::result::error("scripted answer of the wrong type for " + call);
        return vov::result::error<vov::NotImplemented>(operation);
    }

    mutable std::mutex mutex;
    std::map<std::string, std::any> answers;
    std::any unscripted;
    mutable std::vector<std::string> log;
};

} // namespace mediationkit
