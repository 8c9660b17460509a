/*
 * Helpers for a channel's level meter: its scale legend, the monitor that feeds it, the reset of
 * peak indicators and the time after which peaks reset. A channel may be an input or an output,
 * and the helpers sort out the difference for the caller.
 */
#include "ui/inputs/ChannelMeter.h"

#include "ui/meters/MeterScale.h"

#include "model/actions/InputActions.h"

namespace tamberly
{

std::unique_ptr<Legending> buildLegending()
{
    auto legending = std::make_unique<Legending>(getStandardMeterPoints(), getStandardMeterRange());
    legending->setPosition(Legending::Position::left);
    return legending;
}

std::unique_ptr<MeterLevelMonitor> createLevelMonitor(
    const GenericChannel& channel, const Model& model, const korvalund::ActionDispatcher& dispatcher)
{
    const auto range = getStandardMeterRange();
    if (const auto* input = std::get_if<InputChannel>(&channel))
        return std::make_unique<InputMeterLevelMonitor>(*input, range, dispatcher);

    // Not an input, so it must be an output; std::get throws if the variant holds anything else.
    const auto& output = std::get<OutputChannel>(channel);
    const auto routings = model.getRoutingsForOutputChannel(output);
    // Without routings the output itself is monitored; with them, the monitor watches the inputs
    // routed to it instead.
    if (routings.isEmpty())
        return std::make_unique<OutputMeterLevelMonitor>(output, range, dispatcher);

    std::vector<vov::SourceId> sources;
    sources.reserve(static_cast<std::size_t>(routings.size()));
    for (const auto& routing : routings)
        sources.push_back(routing.inputId);
    return std::make_unique<InputMeterLevelMonitor>(sources, range, dispatcher);
}

void dispatchPeakIndicatorReset(
    const GenericChannel& channel, bool resetAll, const korvalund::ActionDispatcher& dispatcher)
{
    // Resetting all ignores the channel.
    if (resetAll)
        dispatcher.dispatch<actions::ResetAllPeakIndicators>();
    else
        dispatcher.dispatch<actions::ResetPeakIndicator>(genericChannel::getId(channel));
}

std::optional<int> getPeakAutoResetMilliseconds(PeakAutoResetDuration duration) noexcept
{
    switch (duration)
    {
        case PeakAutoResetDuration::fiveSeconds:
            return 5000;
        case PeakAutoResetDuration::tenSeconds:
            return 10000;
        case PeakAutoResetDuration::fifteenSeconds:
            return 15000;
        case PeakAutoResetDuration::thirtySeconds:
            return 30000;
        case PeakAutoResetDuration::sixtySeconds:
            return 60000;
        // Off has no duration, so the caller gets an empty optional rather than 0.
        case PeakAutoResetDuration::off:
            break;
    }
    return std::nullopt;
}

} // namespace tamberly
