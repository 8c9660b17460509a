/*
 * Checks that reports made on a ChangeBroadcasterWrapper arrive at the listeners of the device
 * behind it, complete, in order and with their arguments intact. Delivery goes through the
 * device's task sequencer, so the tests report, drain the sequencer and only then read what a
 * listener recorded. Listeners added to a device are removed again before they go out of scope.
 */
#include "vov/behaviours/ChangeBroadcasterWrapper.h"
#include "vov/behaviours/Context.h"

#include "OperationSamples.h"
#include "TestDevice.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace changeBroadcasterWrapperTests
{

namespace
{

using testdevice::TestDevice;
using Heard = std::vector<std::string>;

class InputListener : public vov::DeviceListener
{
public:
    void onPhantomPowerChanged(vov::SourceId source, bool on) override
    {
        heard.push_back(fmt::format("phantom {} {}", source.value(), on));
    }
    void onPadChanged(vov::SourceId source, bool on) override
    {
        heard.push_back(fmt::format("pad {} {}", source.value(), on));
    }
    // The number of sources is enough to show whether the list survived until delivery.
    void onMultiAutoGainChannelsChanged(const std::vector<vov::SourceId>& sources) override
    {
        heard.push_back(fmt::format("auto gain on {} inputs", sources.size()));
    }

    Heard heard;
};

class BroadcasterWrapper : public ::testing::Test
{
protected:
    void SetUp() override { device->addListener(listener); }
    // The listener is declared after the device and so is destroyed before it; removing it here
    // keeps the device from holding a listener that is gone.
    void TearDown() override { device->removeListener(listener); }

    std::shared_ptr<TestDevice> device = std::make_shared<TestDevice>();
    // Built from the device's raw pointer, so the device has to be declared above it.
    vov::kdp::ChangeBroadcasterWrapper wrapper { vov::KdpDevice::ChangeBroadcaster(device.get()) };
    InputListener listener;
};

TEST_F(BroadcasterWrapper, ReportsMadeInOneDeviceTaskReachListenersInOrderAfterThatTask)
{
    // Runs as a task of the device and returns a copy of the list taken before the task ends, so a
    // report delivered too early would be in that copy.
    const auto reportTwice = [&]
    {
        vov::DeviceListener& reporter = wrapper;
        reporter.onPhantomPowerChanged(vov::SourceId(2), true);
        {
            // The reporter's values may go as soon as it returns.
            const std::vector<vov::SourceId> sources { vov::SourceId(1), vov::SourceId(2) };
            reporter.onMultiAutoGainChannelsChanged(sources);
        }
        reporter.onPadChanged(vov::SourceId(2), false);
        return listener.heard;
    };
    // get() waits for the task and fetches its copy; draining then lets the queued reports run.
    const auto heardDuringTask = device->getTaskSequencer().push(reportTwice).get();
    testdevice::drain(device->getTaskSequencer());

    EXPECT_TRUE(heardDuringTask.empty());
    EXPECT_EQ(listener.heard, (Heard { "phantom 2 true", "auto gain on 2 inputs", "pad 2 false" }));
}

// A default-made broadcaster has no device to pass reports to. The pad report through the ordinary
// wrapper shows that delivery works, so the absence of the phantom report means something.
TEST_F(BroadcasterWrapper, AnEmptyBroadcasterDropsReports)
{
    vov::kdp::ChangeBroadcasterWrapper empty { vov::KdpDevice::ChangeBroadcaster() };
    empty.onPhantomPowerChanged(vov::SourceId(1), true);
    wrapper.onPadChanged(vov::SourceId(1), true);
    testdevice::drain(device->getTaskSequencer());

    EXPECT_EQ(listener.heard, (Heard { "pad 1 true" }));
}

// Records which callback was reached.
struct CallbackRecorder : vov::DeviceListener
{
// VOV_DEVICE_LISTENER_CALLBACKS applies the macro to every callback in its list, so a callback
// added there is overridden and tested without an edit here. #name is a string literal, which
// lives as long as the program, so keeping a string_view of it is sound.
#define RECORD_CALLBACK(name, parameterTypes)                                                                          \
    void name(VOV_PARAMETER_TYPES(parameterTypes)) override                                                            \
    {                                                                                                                  \
        called.emplace_back(#name);                                                                                    \
    }
    VOV_DEVICE_LISTENER_CALLBACKS(RECORD_CALLBACK)
#undef RECORD_CALLBACK

    std::vector<std::string_view> called;
};

TEST(BroadcasterWrapperCallbacks, EveryCallbackReachesTheListenersOwnCallbackInSlotOrder)
{
    const auto device = std::make_shared<TestDevice>();
    CallbackRecorder recorder;
    device->addListener(recorder);
    vov::kdp::ChangeBroadcasterWrapper wrapper { vov::KdpDevice::ChangeBroadcaster(device.get()) };

    vov::DeviceListener& reporter = wrapper;
// Calls the callback through the DeviceListener interface with sample arguments, in the order of
// the list.
#define CALL_CALLBACK(name, parameterTypes)                                                                            \
    samples::callWithSamples<vov::DeviceListener>(reporter, &vov::DeviceListener::name);
    VOV_DEVICE_LISTENER_CALLBACKS(CALL_CALLBACK)
#undef CALL_CALLBACK
    testdevice::drain(device->getTaskSequencer());
    device->removeListener(recorder);

    // The whole sequence is compared, so a report forwarded to the wrong callback shows up as a
    // wrong name at its position, and a lost one as a shorter list.
    EXPECT_EQ(recorder.called,
        std::vector<std::string_view>(
            vov::deviceListenerCallbackNames.begin(), vov::deviceListenerCallbackNames.end()));
}

TEST_F(BroadcasterWrapper, KeepsArgumentsAndTheirOrder)
{
    struct MixerLevels : vov::DeviceListener
    {
        void onMixerLevelChanged(vov::MixId mix, vov::SourceId source, const utils::Level& level) override
        {
            heard = { mix.value(), source.value(), level.toGain() };
        }
        // Starts as zeros, so a report that never arrives fails the comparison.
        std::tuple<int, int, float> heard {};
    };
    MixerLevels levels;
    device->addListener(levels);
    static_cast<vov::DeviceListener&>(wrapper).onMixerLevelChanged(
        vov::MixId { 2 }, vov::SourceId { 5 }, utils::Level { 0.25f });
    testdevice::drain(device->getTaskSequencer());
    device->removeListener(levels);

    EXPECT_EQ(levels.heard, std::make_tuple(2, 5, 0.25f));
}

} // namespace

} // namespace changeBroadcasterWrapperTests
