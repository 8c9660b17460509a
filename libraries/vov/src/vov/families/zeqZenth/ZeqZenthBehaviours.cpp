/*
 * Implements monitor-group switching, main output mono and headphone mute on top of named app
 * space members. Constructors subscribe to the members, setters write them, and listeners are
 * called from the notify methods, never from a setter. The two monitor-group behaviours share one
 * record, so each setter reads it whole, alters its own flags and writes it back, which keeps the
 * flags that belong to the other. The converter at the end maps that record to and from its named
 * flags.
 */
#include "vov/families/zeqZenth/ZeqZenthBehaviours.h"

#include "vov/ChannelFinders.h"
#include "vov/behaviours/MonitorGroupBehaviours.h"

#include "kdp/AppSpace.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

namespace vov::kdp
{

namespace
{
constexpr const char* configMember = "zeqMonitorGroupConfig";

// Fetches the record on each call and keeps no copy, so a setter starts from what the app space
// holds at that moment. A failed read travels on in the Result.
Result<ZeqMonitorGroupConfig> readConfig(const Context& context)
{
    return context.device().appSpace().get<ZeqMonitorGroupConfig>(configMember, { 0 });
}

std::string_view nameOf(MonitorGroup group)
{
    switch (group)
    {
        case MonitorGroup::alternate:
            return "alternate";
        case MonitorGroup::alternate2:
            return "alternate2";
        case MonitorGroup::main:
            return "main";
    }
    // Reached only by a value outside the three enumerators, which a cast could produce.
    return "?";
}
} // namespace

MonitorGroup ZeqMonitorGroupConfig::activeGroup() const noexcept
{
    // The order of the tests decides: with alternate2 and main both marked active the answer is
    // alternate2, and with no flag set it is still main, so there is an answer for any record.
    if (alternate.active)
        return MonitorGroup::alternate;
    if (alternate2.active)
        return MonitorGroup::alternate2;
    return MonitorGroup::main;
}

MainOutputMonoNotSupported::MainOutputMonoNotSupported()
    : Exception("Main output mono is not supported on this device")
{
}

MainOutputMonoNotAvailable::MainOutputMonoNotAvailable()
    : Exception("Main output mono is not available with the current monitoring configuration")
{
}

ZeqZenthMonitorGroupEnablement::ZeqZenthMonitorGroupEnablement(Context& context)
{
    subscription = context.device().subscribeToAppspaceMember(*this, configMember);
}

Result<bool> ZeqZenthMonitorGroupEnablement::get(const Context& context) const
{
    return readConfig(context).transform(
        [](const ZeqMonitorGroupConfig& config) { return config.isSwitchingEnabled(); });
}

Result<void> ZeqZenthMonitorGroupEnablement::set(Context& context, bool enable)
{
    // The write below replaces all six flags, so the current ones are needed first. If they cannot
    // be read, nothing is written.
    auto config = readConfig(context);
    if (! config)
        return utils::unexpected(config.error());
    // Switching back to main is refused unless this flag is set, so it is written as true even
    // when switching is being turned off.
    config->main.enabled = true;
    config->alternate.enabled = enable;
    config->alternate2.enabled = enable;
    return context.device().appSpace().set<ZeqMonitorGroupConfig>(configMember, *config, { 0 });
}

void ZeqZenthMonitorGroupEnablement::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member != configMember)
        return;
    const auto [before, after] = change.values<ZeqMonitorGroupConfig>();
    // Compares the derived value, not the record. If alternate is enabled and alternate2 becomes
    // enabled too, the value is true before and after, and nothing is reported; the same goes for
    // a change of active flags alone.
    if (before.isSwitchingEnabled() != after.isSwitchingEnabled())
        context.listener()->onAlternateMonitorSwitchingEnabledChanged(after.isSwitchingEnabled());
}

ZeqZenthMonitorGroupSwitching::ZeqZenthMonitorGroupSwitching(Context& context)
{
    subscription = context.device().subscribeToAppspaceMember(*this, configMember);
}

Result<MonitorGroup> ZeqZenthMonitorGroupSwitching::get(const Context& context) const
{
    return readConfig(context).transform([](const ZeqMonitorGroupConfig& config) { return config.activeGroup(); });
}

Result<void> ZeqZenthMonitorGroupSwitching::set(Context& context, MonitorGroup group)
{
    auto config = readConfig(context);
    if (! config)
        return utils::unexpected(config.error());
    // Any group other than the two alternates is checked against main's flag. Main gets no
    // exemption: a record without "mainEnabled" reads as false, and a switch to main then fails.
    const bool enabled = group == MonitorGroup::alternate ? config->alternate.enabled
        : group == MonitorGroup::alternate2               ? config->alternate2.enabled
                                                          : config->main.enabled;
    if (! enabled)
        return result::error(fmt::format("cannot switch to '{}' as it is not enabled", nameOf(group)));
    // All three flags are written so that the previous group is cleared. Were alternate left
    // active on a switch to main, activeGroup() would go on answering alternate, because it tests
    // that flag first.
    config->main.active = group == MonitorGroup::main;
    config->alternate.active = group == MonitorGroup::alternate;
    config->alternate2.active = group == MonitorGroup::alternate2;
    return context.device().appSpace().set<ZeqMonitorGroupConfig>(configMember, *config, { 0 });
}

void ZeqZenthMonitorGroupSwitching::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member != configMember)
        return;
    const auto [before, after] = change.values<ZeqMonitorGroupConfig>();
    // Going from main to alternate alters two flags in one write but gives one report. A change of
    // enabled flags alone gives none.
    if (before.activeGroup() != after.activeGroup())
        context.listener()->onActiveMonitorGroupChanged(after.activeGroup());
}

ZeqZenthMainOutputMono::ZeqZenthMainOutputMono(Context& context)
{
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, "monoSwitch"));
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, "monoAvailable"));
}

Result<ValueWithAvailability<Enabled>> ZeqZenthMainOutputMono::get(const Context& context) const
{
    const auto& appSpace = context.device().appSpace();
    const auto available = appSpace.get<bool>("monoAvailable", { 0 });
    const auto on = appSpace.get<bool>("monoSwitch", { 0 });
    // A failure to read either member counts as the device not supporting mono, and replaces the
    // original error. A readable "monoAvailable" of false is no failure: the switch is returned,
    // marked unavailable.
    if (! available || ! on)
        return result::error<MainOutputMonoNotSupported>();
    return ValueWithAvailability<Enabled> { Enabled { *on }, Available { *available } };
}

Result<void> ZeqZenthMainOutputMono::set(Context& context, Enabled enabled)
{
    // Going through get() keeps the two refusals apart: unsupported when a member cannot be read,
    // not available when the flag reads false.
    const auto current = get(context);
    if (! current)
        return utils::unexpected(current.error());
    if (! bool(current->available))
        return result::error<MainOutputMonoNotAvailable>();
    return context.device().appSpace().set<bool>("monoSwitch", bool(enabled), { 0 });
}

void ZeqZenthMainOutputMono::notify(Context& context, const Context::Device::AppspaceMemberChanged&)
{
    // One changed member cannot supply both halves of the pair, so the change record is ignored
    // and both are read. If that fails, no report is made.
    if (const auto mono = get(context))
        context.listener()->onMainOutputMonoChanged(*mono);
}

Result<std::string> getAppSpaceMemberFor(const Context& context, DestinationId destination)
{
    // Held in a local because the iterator and the name below refer into it.
    const auto headphones = getHeadphoneDestinations(context.device().getDestinations());
    const auto found = std::find_if(headphones.begin(), headphones.end(),
        [&](const Channel<DestinationId>& channel) { return channel.getId() == destination; });
    if (found == headphones.end())
        return result::error("Specified channel is not a valid headphone output");
    // Names are matched exactly. A destination named "Headphone 2R" gives "headphone2MuteSwitch",
    // as does "Headphone 2L"; a headphone output with any other name ends in the last error.
    const auto& name = found->getName();
    if (name == "Headphone 1L" || name == "Headphone 1R")
        return std::string(headphone1);
    if (name == "Headphone 2L" || name == "Headphone 2R")
        return std::string(headphone2);
    return result::error("App space member could not be found for specified channel");
}

Result<Channel<DestinationId>> getChannelFor(const Context& context, const std::string& member)
{
    // Stays null for a member that is neither mute switch, which skips the lookup and leads to the
    // error. Comparing a std::string with these constants compares text, not pointers.
    const char* left = member == headphone1 ? "Headphone 1L" : member == headphone2 ? "Headphone 2L" : nullptr;
    if (left != nullptr)
        if (auto channel = findChannelByName(context.device().getDestinations(), left))
            return *channel;
    return result::error("Channel could not be found for changed app space member");
}

ZeqZenthHeadphoneMute::ZeqZenthHeadphoneMute(Context& context)
{
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, headphone1));
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, headphone2));
}

Result<void> ZeqZenthHeadphoneMute::set(Context& context, DestinationId destination, bool mute)
{
    // A destination with no switch returns its error here, before the app space is touched.
    return getAppSpaceMemberFor(context, destination)
        .and_then(
            [&](const std::string& member) { return context.device().appSpace().set<bool>(member, mute, { 0 }); });
}

Result<bool> ZeqZenthHeadphoneMute::get(const Context& context, DestinationId destination) const
{
    return getAppSpaceMemberFor(context, destination)
        .and_then([&](const std::string& member) { return context.device().appSpace().get<bool>(member, { 0 }); });
}

void ZeqZenthHeadphoneMute::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    // The lookup doubles as the filter: a member other than the two switches, or a missing left
    // channel, ends the call without a report.
    const auto channel = getChannelFor(context, change.member);
    if (! channel)
        return;
    // A new value that does not convert to bool is dropped.
    if (const auto mute = change.newValue.to<bool>())
        context.listener()->onHeadphoneMuteChanged(channel->getId(), *mute);
}

// Each behaviour is constructed inside its holder, since it cannot be copied and its subscription
// refers to its address. Members are initialised in the order the struct declares them, not the
// order written here, so reordering the declarations would change which behaviour subscribes
// first.
ZeqZenthMonitorGroups::ZeqZenthMonitorGroups(Context& context, RoutingBehaviour routing)
    : enablement(std::in_place_type<ZeqZenthMonitorGroupEnablement>, context)
    , switching(std::in_place_type<ZeqZenthMonitorGroupSwitching>, context)
    , entries(std::in_place_type<StandardMonitorGroupEntriesBehaviour>, context, std::move(routing))
{
}

} // namespace vov::kdp

namespace kdp::appspace
{

vov::kdp::ZeqMonitorGroupConfig ValueConverter<vov::kdp::ZeqMonitorGroupConfig>::fromValue(const Value& value)
{
    const auto flag = [&](const char* name) { return value.field<bool>(name).value_or(false); };
    // Filled by position: active before enabled, then main, alternate, alternate2. All six are
    // bool, so a swapped pair would still compile.
    return { { flag("mainActive"), flag("mainEnabled") }, { flag("altActive"), flag("altEnabled") },
        { flag("alt2Active"), flag("alt2Enabled") } };
}

Value ValueConverter<vov::kdp::ZeqMonitorGroupConfig>::toValue(const vov::kdp::ZeqMonitorGroupConfig& config)
{
    // Keyed by name, so the order is free, but the names must match those in fromValue, or a flag
    // would read back as false. An alternate group that is active but not enabled becomes
    // "altActive" true and "altEnabled" false.
    return ObjectValue { { "mainActive", config.main.active }, { "altActive", config.alternate.active },
        { "alt2Active", config.alternate2.active }, { "mainEnabled", config.main.enabled },
        { "altEnabled", config.alternate.enabled }, { "alt2Enabled", config.alternate2.enabled } };
}

} // namespace kdp::appspace
