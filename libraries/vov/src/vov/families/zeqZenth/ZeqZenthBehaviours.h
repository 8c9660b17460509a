#pragma once

// The Zeq Zenth keeps its whole monitor-group state in one record, "zeqMonitorGroupConfig", and
// its main output mono in a switch with an availability flag. Each behaviour reports only a
// change of its own derived value, worked out from the old and new values that the change
// record carries; nothing is read from the device for a report.
//
// Owned by the device's task sequencer thread. Built in place in their holders: their
// subscriptions refer to them.

#include "vov/Channel.h"
#include "vov/Exception.h"
#include "vov/Identifiers.h"
#include "vov/MonitorGroup.h"
#include "vov/Result.h"
#include "vov/ValueWrappers.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"

#include "kdp/appspace/ValueConverter.h"
#include "utils/Subscription.h"

#include <memory>
#include <string>
#include <vector>

namespace vov::kdp
{

struct ZeqMonitorGroupConfig
{
    struct Group
    {
        bool active = false;
        bool enabled = false;

        friend bool operator==(const Group&, const Group&) = default;
    };

    Group main;
    Group alternate;
    Group alternate2;

    friend bool operator==(const ZeqMonitorGroupConfig&, const ZeqMonitorGroupConfig&) = default;

    // The main group's flags play no part in either.
    bool isSwitchingEnabled() const noexcept { return alternate.enabled || alternate2.enabled; }
    // The alternate group wins when both alternates are marked active.
    MonitorGroup activeGroup() const noexcept;
};

class MainOutputMonoNotSupported : public Exception
{
public:
    MainOutputMonoNotSupported();
};

class MainOutputMonoNotAvailable : public Exception
{
public:
    MainOutputMonoNotAvailable();
};

class ZeqZenthMonitorGroupEnablement
{
public:
    explicit ZeqZenthMonitorGroupEnablement(Context& context);
    ZeqZenthMonitorGroupEnablement(const ZeqZenthMonitorGroupEnablement&) = delete;
    ZeqZenthMonitorGroupEnablement& operator=(const ZeqZenthMonitorGroupEnablement&) = delete;

    Result<bool> get(const Context& context) const;
    // The main group stays enabled; both alternates follow; the active flags stay as read.
    Result<void> set(Context& context, bool enable);
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    // Undone when the behaviour goes: the callback holds its address.
    utils::Subscription subscription;
};

class ZeqZenthMonitorGroupSwitching
{
public:
    explicit ZeqZenthMonitorGroupSwitching(Context& context);
    ZeqZenthMonitorGroupSwitching(const ZeqZenthMonitorGroupSwitching&) = delete;
    ZeqZenthMonitorGroupSwitching& operator=(const ZeqZenthMonitorGroupSwitching&) = delete;

    Result<MonitorGroup> get(const Context& context) const;
    // Only to an enabled group, which becomes the only active one.
    Result<void> set(Context& context, MonitorGroup group);
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    // Undone when the behaviour goes: the callback holds its address.
    utils::Subscription subscription;
};

class ZeqZenthMainOutputMono
{
public:
    explicit ZeqZenthMainOutputMono(Context& context);
    ZeqZenthMainOutputMono(const ZeqZenthMainOutputMono&) = delete;
    ZeqZenthMainOutputMono& operator=(const ZeqZenthMainOutputMono&) = delete;

    // "monoSwitch", available when "monoAvailable" is.
    Result<ValueWithAvailability<Enabled>> get(const Context& context) const;
    Result<void> set(Context& context, Enabled enabled);
    // Any change of either member reports the switch with its availability, read anew.
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    // Undone when the behaviour goes: the callbacks hold its address.
    std::vector<utils::Subscription> subscriptions;
};

// The members of the two headphone outputs' mute switches.
inline constexpr const char* headphone1 = "headphone1MuteSwitch";
inline constexpr const char* headphone2 = "headphone2MuteSwitch";

// The switch of the headphone output "Headphone 1L"/"1R" or "Headphone 2L"/"2R".
Result<std::string> getAppSpaceMemberFor(const Context& context, DestinationId destination);
// The left channel of the switch's pair.
Result<Channel<DestinationId>> getChannelFor(const Context& context, const std::string& member);

// One switch mutes both channels of a pair; a change is reported for the left channel only.
class ZeqZenthHeadphoneMute
{
public:
    explicit ZeqZenthHeadphoneMute(Context& context);
    ZeqZenthHeadphoneMute(const ZeqZenthHeadphoneMute&) = delete;
    ZeqZenthHeadphoneMute& operator=(const ZeqZenthHeadphoneMute&) = delete;

    Result<void> set(Context& context, DestinationId destination, bool mute);
    Result<bool> get(const Context& context, DestinationId destination) const;
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    // Undone when the behaviour goes: the callbacks hold its address.
    std::vector<utils::Subscription> subscriptions;
};

// The three monitor-group holders, made in the order in which they hear "zeqMonitorGroupConfig":
// the enablement's report of a change comes before the switching's.
struct ZeqZenthMonitorGroups
{
    ZeqZenthMonitorGroups(Context& context, RoutingBehaviour routing);

    MonitorGroupSwitchingEnabledBehaviour enablement;
    ActiveMonitorGroupBehaviour switching;
    MonitorGroupEntriesBehaviour entries;
};

} // namespace vov::kdp

namespace kdp::appspace
{

// Six flags, "mainActive" ... "alt2Enabled"; a missing or non-boolean flag reads as false.
template <>
struct ValueConverter<vov::kdp::ZeqMonitorGroupConfig>
{
    static vov::kdp::ZeqMonitorGroupConfig fromValue(const Value& value);
    static Value toValue(const vov::kdp::ZeqMonitorGroupConfig& config);
};

} // namespace kdp::appspace
