#include "ui/dialogs/PresetFailureNotice.h"

#include "model/actions/PageActions.h"

#include <korvalund/platform/ThreadCheck.h>

namespace tamberly
{

PresetFailureNotice::PresetFailureNotice(Modal::Dialog kind, const juce::String& title,
    const juce::String& moreFailedText, const korvalund::ActionDispatcher& dispatcherToUse)
    : PresetMessageDialog(kind, title, dispatcherToUse)
    , moreFailed(moreFailedText)
{
    offerOnlyDone();
    dispatcher.addListener(*this);
}

PresetFailureNotice::~PresetFailureNotice()
{
    dispatcher.removeListener(*this);
    getFooter().getPrimaryButton().onClick = nullptr;
}

void PresetFailureNotice::setLog(const juce::File& file)
{
    KC_ASSERT_MESSAGE_THREAD();
    log = file;
}

void PresetFailureNotice::say(const Failure& failure)
{
    setDescription(failure.description);
    auto note = failure.note;
    // Said as the last one waiting is laid out to show: the user learns that more failed than he
    // reads, and where each is named.
    if (told.size() == 1 && notShown > 0)
    {
        if (note.isNotEmpty())
            note << "\n\n";
        note << moreFailed.replace("{number}", juce::String(notShown));
        if (log != juce::File())
            note << "\n" << log.getFullPathName();
        notShown = 0;
    }
    setNote(note);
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
    if (notShown == 0 && told.size() < maximumTold)
        told.push_back(std::move(*heard));
    else
        ++notShown;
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
    // It follows the closing of the last one, maybe by a key that is still held.
    next.arrival = Modal::Arrival::byItself;
    ++ownRequestsOnTheirWay;
    dispatcher.dispatch<actions::ShowModalDialog>(next);
}

} // namespace tamberly
