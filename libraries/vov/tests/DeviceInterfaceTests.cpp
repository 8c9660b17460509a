/*
 * Checks that a device interface operation without an implementation fails with an error carrying
 * the operation's own name. A device that overrides nothing is run through the shared sample
 * calls, which give a name and an error text for each operation, and that list is compared with
 * vov::deviceOperations. This is done for two result forms, since the interface is a template over
 * the result type.
 */
#include "vov/DeviceInterface.h"

#include "OperationSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace deviceInterfaceTests
{

namespace
{

using samples::callWithSamples;

// A result that is ready when it is built, standing in for the asynchronous form.
template <typename T>
struct ReadyResult
{
    // The interface's defaults build their result from an unexpected error, so a result form needs
    // this conversion to work with them.
    explicit ReadyResult(utils::unexpected<utils::Error> error)
        : result(std::move(error))
    {
    }

    vov::Result<T> result;
};

template <typename T>
std::string errorMessage(const vov::Result<T>& result)
{
    // The placeholder turns an operation that succeeds into a readable text mismatch, where
    // reading its error would be invalid.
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

// A type rather than a function, because the sample calls take it as a template argument. Overload
// resolution then picks the errorMessage() for the result form.
struct DescribeError
{
    template <typename Result>
    std::string operator()(const Result& result) const
    {
        return errorMessage(result);
    }
};

template <template <typename> class R>
std::vector<std::pair<std::string_view, std::string>> callEveryOperation(vov::DeviceInterface<R>& device)
{
    return samples::callEveryOperation<vov::DeviceInterface<R>, DescribeError>(device);
}

void expectEveryMessageIsTheOperationName(const std::vector<std::pair<std::string_view, std::string>>& messages)
{
    // Ends this helper before the loop could index past the shorter list.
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

TEST(DeviceInterface, DefaultErrorIsNotImplementedAndNewOnEveryCall)
{
    BareDevice<vov::Result> device;
    const auto first = device.request(std::any {});
    const auto second = device.request(std::any { 42 });
    EXPECT_EQ(first.error().what(), "request");
    EXPECT_TRUE(first.error().is<vov::NotImplemented>());
    // Two errors with the same text are still unequal when they come from separate calls.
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
    // Calling through the base shows the dispatch: getInputs() reaches the override, getOutputs()
    // the default.
    const vov::DeviceInterface<vov::Result>& interface = device;
    ASSERT_TRUE(interface.getInputs().has_value());
    EXPECT_EQ(interface.getInputs()->at(0).getName(), "Analogue 1");
    EXPECT_EQ(interface.getOutputs().error().what(), "getOutputs");
}

} // namespace

} // namespace deviceInterfaceTests
