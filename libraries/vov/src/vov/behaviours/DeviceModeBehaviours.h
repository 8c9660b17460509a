#include "utils/Subscription.h"

#include <vector>
#pragma once

// Device-wide modes and settings: the front panel's LED brightness and sleep, the streaming
// mode, the digital I/O mode of the optical and coaxial ports, external clock follow, and the
// clocks with the current clock source. None keeps a value of its own: every answer is read
// from the app space or the transport when asked.
//
// Built in place in their holders (their subscriptions refer to them) and owned by the device's
// task sequencer thread, like the context they run against.

#include "vov/Clock.h"
#include "vov/ControlValues.h"
#include "vov/DeviceModes.h"
#include "vov/Result.h"
#include "vov/StaticChannelAvailabilitySpecs.h"
#include "vov/ValueWrappers.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/PropertyBehaviour.h"

#include "kdp/metadata/Metadata.h"

namespace Pal
{
class Device;
}

namespace vov::kdp
{

// "brightness". It has no subscription: its own set is the only source of reports.
class StandardLedBrightnessBehaviour
{
public:
    Result<LedBrightness> get(const Context& context) const;
    // Saved deferred and reported once the device has taken it.
    Result<void> set(Context& context, LedBrightness brightness);
};

// "frontPanelSleepTime": 600 seconds when sleep is on, 0 when off; any other time reads as on.
class StandardLedSleepBehaviour
{
public:
    explicit StandardLedSleepBehaviour(Context& context);
    StandardLedSleepBehaviour(const StandardLedSleepBehaviour&) = delete;
    StandardLedSleepBehaviour& operator=(const StandardLedSleepBehaviour&) = delete;

    Result<Enabled> get(const Context& context) const;
    // Saved deferred once the device has taken it.
    Result<void> set(Context& context, Enabled sleep);
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    // Undone when the behaviour goes: the callbacks hold its address.
    std::vector<utils::Subscription> subscriptions;
};

// "streamingMode".
class StandardStreamingModeBehaviour
{
public:
    explicit StandardStreamingModeBehaviour(Context& context);
    StandardStreamingModeBehaviour(const StandardStreamingModeBehaviour&) = delete;
    StandardStreamingModeBehaviour& operator=(const StandardStreamingModeBehaviour&) = delete;

    Result<StreamingMode> get(const Context& context) const;
    // Saved deferred, whether or not the device took it.
    Result<void> set(Context& context, StreamingMode mode);
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    // Undone when the behaviour goes: the callbacks hold its address.
    std::vector<utils::Subscription> subscriptions;
};

// "audioConfig": three flags that together give the mode.
class StandardDigitalIoModeBehaviour
{
public:
    StandardDigitalIoModeBehaviour(Context& context, const StaticDigitalIoModeSpecs& specs);
    StandardDigitalIoModeBehaviour(const StandardDigitalIoModeBehaviour&) = delete;
    StandardDigitalIoModeBehaviour& operator=(const StandardDigitalIoModeBehaviour&) = delete;

    // The mode with the model's modes as choices, each available.
    Result<ValueWithOptions<DigitalIoMode>> get(const Context& context) const;
    // Rewrites all three flags, also for a mode the model does not offer, and saves at once.
    Result<void> set(Context& context, DigitalIoMode mode);
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    StaticDigitalIoModeSpecs specs;

private:
    // Undone when the behaviour goes: the callbacks hold its address.
    std::vector<utils::Subscription> subscriptions;
};

// "extClkFollowOnOff": following an external clock cannot be switched on while the device runs
// on its internal clock, and is switched off when the device moves to it.
class StandardExternalClockFollowBehaviour
{
public:
    StandardExternalClockFollowBehaviour(Context& context, ClockSourceBehaviour clockSource);
    StandardExternalClockFollowBehaviour(const StandardExternalClockFollowBehaviour&) = delete;
    StandardExternalClockFollowBehaviour& operator=(const StandardExternalClockFollowBehaviour&) = delete;

    Result<ExternalClockFollow> get(const Context& context) const;
    // Saved at once after a successful write.
    Result<void> set(Context& context, Enabled follow);
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);
    void notify(Context& context, const Context::Device::ClockSourceChanged& change);

private:
    ClockSourceBehaviour clockSource;

private:
    // Undone when the behaviour goes: the callbacks hold its address.
    std::vector<utils::Subscription> subscriptions;
};

// The clocks of the description, asked of the transport; one clock-source behaviour is shared
// by every behaviour that needs the current clock. The device must outlive the behaviours.
ClockingBehaviour makeDefaultClockingBehaviour(Pal::Device& device, ::kdp::metadata::Metadata metadata);

} // namespace vov::kdp
