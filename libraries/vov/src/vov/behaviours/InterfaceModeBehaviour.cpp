/*
 * Switches a device between main interface and ADAT expansion by writing one boolean app-space
 * member, then rebuilding the settings that depend on it through the behaviours handed in. A
 * failed write of that member ends the switch before any other setting is touched; after it,
 * failures are only collected. The save to flash comes last, so that it follows what the steps
 * changed. Listeners are not told by the switch itself but when the member's change comes back
 * through the subscription.
 */
#include "vov/behaviours/InterfaceModeBehaviour.h"

#include "vov/ChannelFinders.h"
#include "vov/InterfaceRoutings.h"
#include "vov/behaviours/DeviceInformationBehaviours.h"
#include "vov/behaviours/InterfaceModeRead.h"

#include "kdp/AppSpace.h"
#include "utils/Log.h"
#include "utils/Vector.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vov::kdp
{

namespace
{

// readInterfaceMode spells this name out for itself, so a new name has to go into both places, or
// reading and switching would use different members.
constexpr auto interfaceModeMember = "adatExpansionMode";

// The steps of a switch that failed, each logged as it fails.
class FailedSteps
{
public:
    void check(const Result<void>& result, std::string step)
    {
        if (result)
            return;
        utils::log::warning("vov", fmt::format("interface mode switch: {} failed: {}", step, result.error().what()));
        failed.push_back(std::move(step));
    }

    // If clearing the user routings and saving to flash fail, the message ends in "clearing the
    // user routings, saving to flash", in the order they were tried.
    Result<void> result() const
    {
        if (failed.empty())
            return {};
        return result::error(
            fmt::format("The interface mode was switched, but these steps failed: {}", fmt::join(failed, ", ")));
    }

private:
    std::vector<std::string> failed;
};

} // namespace

StandardInterfaceModeBehaviour::StandardInterfaceModeBehaviour(Context& context, DigitalIoModeBehaviour digitalIo,
    RoutingBehaviour routings, ClearRoutingBehaviour clearRoutings, MonitorGroupEntriesBehaviour monitorGroupEntries,
    OutputLevelBehaviour outputLevel)
    : digitalIo(std::move(digitalIo))
    , routings(std::move(routings))
    , clearRoutings(std::move(clearRoutings))
    , monitorGroupEntries(std::move(monitorGroupEntries))
    , outputLevel(std::move(outputLevel))
{
    // Made once the holders are in place. The token is also the last member, so it is destroyed
    // first and no change is reported to a half-destroyed object.
    subscription = context.device().subscribeToAppspaceMember(*this, interfaceModeMember);
}

Result<ValueWithOptions<InterfaceModeType>> StandardInterfaceModeBehaviour::get(const Context& context) const
{
    return readInterfaceMode(context);
}

Result<void> StandardInterfaceModeBehaviour::set(Context& context, InterfaceModeType mode)
{
    // A mode that cannot be read does not stop the switch: the write is tried, and its error is
    // returned if it fails too.
    if (const auto current = get(context); current && current->value == mode)
        return {};
    const bool expansion = mode == InterfaceModeType::adatExpansion;
    if (auto written
        = context.device().appSpace().set<bool>(interfaceModeMember, expansion, ::kdp::appspace::indexOfFirstElement);
        ! written)
        return written;

    const auto sources = context.device().getSources();
    const auto destinations = context.device().getDestinations();
    FailedSteps steps;

    if (expansion)
    {
        steps.check(monitorGroupEntries.set(context, MonitorGroup::main, {}), "emptying the main monitor group");
        steps.check(
            monitorGroupEntries.set(context, MonitorGroup::alternate, {}), "emptying the alternate monitor group");
        for (const auto& destination : destinations)
            if (destination.getType() == ChannelType::analogue && ! isHeadphoneOutput(destination))
                steps.check(outputLevel.set(context, destination.getId(), utils::Level(1.0f)),
                    fmt::format("setting the level of \"{}\"", destination.getName()));

        // If the routings cannot be read, an empty set stands in for them and the expansion
        // routings are still written.
        const auto current = routings.get(context);
        const auto user = getUserOutputRoutings(current.value_or(Routings {}), destinations);
        const auto adatExpansion = makeAdatExpansionRoutings(sources, destinations);
        // Matched by destination alone: a user routing whose destination gets an expansion routing
        // is left out of the clearing, because the set below replaces it.
        const auto stale = utils::vector::difference(user, adatExpansion, &Routing::destination);
        steps.check(clearRoutings.set(context, stale), "clearing the user routings");
        steps.check(routings.set(context, adatExpansion), "setting the expansion routings");

        // A device whose digital mode cannot be read, or that does not offer dual ADAT, skips this
        // step without it counting as a failure.
        if (const auto digital = digitalIo.get(context))
            if (std::any_of(digital->options.begin(), digital->options.end(),
                    [](const auto& option) { return option.value == DigitalIoMode::dualAdat; }))
                steps.check(digitalIo.set(context, DigitalIoMode::dualAdat), "setting dual ADAT");
    }
    else
    {
        const auto mixers = findChannelsByName(sources, "Mixer 1", "Mixer 2");
        const auto monitors = findChannelsByName(destinations, "Monitor 1", "Monitor 2");
        // Without both channel pairs the main group is left as it is, and no failed step is
        // recorded.
        if (mixers && monitors)
            steps.check(monitorGroupEntries.set(context, MonitorGroup::main,
                            { { monitors->first.getId(), mixers->first.getId(), utils::Level(1.0f) },
                                { monitors->second.getId(), mixers->second.getId(), utils::Level(1.0f) } }),
                "setting the main monitor group");
        steps.check(
            routings.set(context, makeMainInterfaceRoutings(sources, destinations)), "setting the main routings");
        if (digitalIo.get(context))
            steps.check(digitalIo.set(context, DigitalIoMode::coaxialSpdif), "setting coaxial S/PDIF");
    }

    steps.check(context.device().appSpace().saveToFlashImmediate(), "saving to flash");
    return steps.result();
}

void StandardInterfaceModeBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member != interfaceModeMember)
        return;
    // Read again rather than taken from the change, because the listener wants the options along
    // with the mode.
    const auto mode = get(context);
    if (! mode)
        return;
    context.listener()->onInterfaceModeChanged(*mode);
    if (const auto outputs = StandardGetDestinations {}.get(context))
        context.listener()->onOutputsChanged(*outputs);
}

} // namespace vov::kdp
