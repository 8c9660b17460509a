#include "vov/DeviceInterface.h"
#include "vov/DeviceListener.h"

#include "OperationSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{

using samples::callWithSamples;

// A result that is ready when it is built, standing in for the asynchronous form.
template <typename T>
struct ReadyResult
{
    explicit ReadyResult(utils::unexpected<utils::Error> error)
        : result(std::move(error))
    {
    }

    vov::Result<T> result;
};

template <typename T>
std::string errorMessage(const vov::Result<T>& result)
{
    return result.has_value() ? "<no error>" : result.error().what();
}

template <typename T>
std::string errorMessage(const ReadyResult<T>& ready)
{
    return errorMessage(ready.result);
}

template <template <typename> class R>
struct BareDevice : vov::DeviceInterface<R>
{
};

// Forwards every operation, the way a device handle passes each call on to its implementation.
struct ForwardingDevice : vov::DeviceInterface<vov::Result>
{
#define FORWARD_OPERATION(name, constness, parameterTypes, ...)                                                        \
    vov::Result<__VA_ARGS__> name(VOV_NAMED_PARAMETERS(parameterTypes)) constness override                             \
    {                                                                                                                  \
        return target.name(VOV_ARGUMENT_NAMES(parameterTypes));                                                        \
    }
    VOV_DEVICE_OPERATIONS(FORWARD_OPERATION)
#undef FORWARD_OPERATION

    BareDevice<vov::Result> target;
};

template <template <typename> class R>
std::vector<std::pair<std::string_view, std::string>> callEveryOperation(vov::DeviceInterface<R>& device)
{
    using Interface = vov::DeviceInterface<R>;
    std::vector<std::pair<std::string_view, std::string>> messages;
#define CALL_OPERATION(name, constness, parameterTypes, ...)                                                           \
    messages.emplace_back(#name, errorMessage(callWithSamples<Interface>(device, &Interface::name)));
    VOV_DEVICE_OPERATIONS(CALL_OPERATION)
#undef CALL_OPERATION
    return messages;
}

void expectEveryMessageIsTheOperationName(const std::vector<std::pair<std::string_view, std::string>>& messages)
{
    ASSERT_EQ(messages.size(), vov::deviceOperations.size());
    for (std::size_t i = 0; i < messages.size(); ++i)
    {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(messages[i].first, vov::deviceOperations[i].name);
        EXPECT_EQ(messages[i].second, messages[i].first);
    }
}

TEST(DeviceInterface, EveryDefaultFailsWithTheOperationsName)
{
    BareDevice<vov::Result> device;
    expectEveryMessageIsTheOperationName(callEveryOperation<vov::Result>(device));
}

TEST(DeviceInterface, EveryDefaultOfAnotherResultFormIsReadyWithTheSameError)
{
    BareDevice<ReadyResult> device;
    expectEveryMessageIsTheOperationName(callEveryOperation<ReadyResult>(device));
}

TEST(DeviceInterface, ForwardedOperationsReachTheSameOperation)
{
    ForwardingDevice device;
    expectEveryMessageIsTheOperationName(callEveryOperation<vov::Result>(device));
}

TEST(DeviceInterface, DefaultErrorIsNotImplementedAndNewOnEveryCall)
{
    BareDevice<vov::Result> device;
    const auto first = device.request(std::any {});
    const auto second = device.request(std::any { 42 });
    EXPECT_EQ(first.error().what(), "request");
    EXPECT_TRUE(first.error().is<vov::NotImplemented>());
    EXPECT_FALSE(first.error() == second.error());
}

TEST(DeviceInterface, AnImplementationOverridesOnlyWhatItHas)
{
    struct OneInput : BareDevice<vov::Result>
    {
        vov::Result<std::vector<vov::Channel<vov::SourceId>>> getInputs() const override
        {
            return std::vector { vov::Channel<vov::SourceId> {
                vov::SourceId { 1 }, vov::ChannelType::analogue, 1, "Analogue 1", "1" } };
        }
    };
    OneInput device;
    const vov::DeviceInterface<vov::Result>& interface = device;
    ASSERT_TRUE(interface.getInputs().has_value());
    EXPECT_EQ(interface.getInputs()->at(0).getName(), "Analogue 1");
    EXPECT_EQ(interface.getOutputs().error().what(), "getOutputs");
}

// Records which callback was reached.
struct RecordingListener : vov::DeviceListener
{
#define RECORD_CALLBACK(name, parameterTypes)                                                                          \
    void name(VOV_PARAMETER_TYPES(parameterTypes)) override                                                            \
    {                                                                                                                  \
        called.emplace_back(#name);                                                                                    \
    }
    VOV_DEVICE_LISTENER_CALLBACKS(RECORD_CALLBACK)
#undef RECORD_CALLBACK

    std::vector<std::string_view> called;
};

// Passes every callback on, the way the change notification path forwards them.
struct ForwardingListener : vov::DeviceListener
{
    explicit ForwardingListener(vov::DeviceListener& target)
        : target(target)
    {
    }

#define FORWARD_CALLBACK(name, parameterTypes)                                                                         \
    void name(VOV_NAMED_PARAMETERS(parameterTypes)) override                                                           \
    {                                                                                                                  \
        target.name(VOV_ARGUMENT_NAMES(parameterTypes));                                                               \
    }
    VOV_DEVICE_LISTENER_CALLBACKS(FORWARD_CALLBACK)
#undef FORWARD_CALLBACK

    vov::DeviceListener& target;
};

template <typename Listener>
void callEveryCallback(Listener& listener)
{
    vov::DeviceListener& base = listener;
#define CALL_CALLBACK(name, parameterTypes) callWithSamples<vov::DeviceListener>(base, &vov::DeviceListener::name);
    VOV_DEVICE_LISTENER_CALLBACKS(CALL_CALLBACK)
#undef CALL_CALLBACK
}

TEST(DeviceListener, EveryCallbackReachesItsOverrideInSlotOrder)
{
    RecordingListener recording;
    ForwardingListener listener { recording };
    callEveryCallback(listener);
    EXPECT_EQ(recording.called,
        std::vector<std::string_view>(
            vov::deviceListenerCallbackNames.begin(), vov::deviceListenerCallbackNames.end()));
}

TEST(DeviceListener, DefaultsIgnoreEveryNotification)
{
    vov::DeviceListener listener;
    callEveryCallback(listener);
}

TEST(DeviceListener, ForwardingKeepsArgumentsAndTheirOrder)
{
    struct MixerLevels : vov::DeviceListener
    {
        void onMixerLevelChanged(vov::MixId mix, vov::SourceId source, const utils::Level& level) override
        {
            heard = { mix.value(), source.value(), level.toGain() };
        }
        std::tuple<int, int, float> heard {};
    };
    MixerLevels levels;
    ForwardingListener forwarder { levels };
    static_cast<vov::DeviceListener&>(forwarder).onMixerLevelChanged(
        vov::MixId { 2 }, vov::SourceId { 5 }, utils::Level { 0.25f });
    EXPECT_EQ(levels.heard, std::make_tuple(2, 5, 0.25f));
}

} // namespace
