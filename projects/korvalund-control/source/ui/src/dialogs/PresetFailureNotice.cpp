#include "ui/dialogs/PresetFailureNotice.h"

#include "model/actions/PageActions.h"

#include <korvalund/platform/ThreadCheck.h>

namespace tamberly
{

PresetFailureNotice::PresetFailureNotice(
    Modal::Dialog kind, const juce::String& title, const korvalund::ActionDispatcher& dispatcherToUse)
    : PresetMessageDialog(kind, title, dispatcherToUse)
{
    offerOnlyDone();
    dispatcher.addListener(*this);
}

PresetFailureNotice::~PresetFailureNotice()
{
    dispatcher.removeListener(*this);
    getFooter().getPrimaryButton().onClick = nullptr;
}

void PresetFailureNotice::say(const Failure& failure)
{
    setDescription(failure.description);
    setNote(failure.note);
}

void PresetFailureNotice::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (auto failure = readFailure(action))
    {
        // Said at once while nothing told waits to be read, so that the notice is laid out for it
        // as it opens.
        if (told.empty())
            say(*failure);
        heard = std::move(failure);
        return;
    }
    const auto* shown = action.to<actions::ShowModalDialog>();
    if (shown == nullptr || shown->modal.dialog != getKind())
        return;
    if (ownRequestsOnTheirWay > 0)
    {
        --ownRequestsOnTheirWay;
        return;
    }
    if (! heard.has_value())
        return;
    if (told.size() < maximumTold)
        told.push_back(std::move(*heard));
    heard.reset();
}

void PresetFailureNotice::hasClosed()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (told.empty())
        return;
    told.pop_front();
    if (told.empty())
        return;
    say(told.front());
    // Asked for through the bus, as the mediator asks, so that every host hears it.
    Modal next;
    next.dialog = getKind();
    ++ownRequestsOnTheirWay;
    dispatcher.dispatch<actions::ShowModalDialog>(next);
}

} // namespace tamberly
