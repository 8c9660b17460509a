#include "meters/PeakIndicatorResetRouter.h"

#include "model/actions/InputActions.h"

namespace tamberly
{

void PeakIndicatorResetRouter::add(PeakIndicatorResetWatch& watch)
{
    KC_ASSERT_MESSAGE_THREAD();
    watches.add(watch);
}

void PeakIndicatorResetRouter::remove(PeakIndicatorResetWatch& watch)
{
    KC_ASSERT_MESSAGE_THREAD();
    watches.remove(watch);
}

void PeakIndicatorResetRouter::handleAction(const korvalund::Action& action)
{
    const auto all = action.to<actions::ResetAllPeakIndicators>() != nullptr;
    const auto* one = all ? nullptr : action.to<actions::ResetPeakIndicator>();
    if (! all && one == nullptr)
        return;
    KC_ASSERT_MESSAGE_THREAD();
    // A reset may destroy the meter of the last watch, and with it this router and the list it walks.
    const auto keepAlive = shared_from_this();
    watches.call(
        [&](PeakIndicatorResetWatch& watch)
        {
            if (! all && ! (watch.channel == one->meter))
                return;
            // A copy: the reset may destroy the meter and its watch.
            const auto reset = watch.reset;
            reset();
        });
}

} // namespace tamberly
