#pragma once

// The frame of a notice of lost preset work (a write or an import that failed), in the presets
// mediator's words. The mediator tells a failure with its notification followed by the request to
// show the notice; each failure told is said on its own. One told while the notice shows, or waits
// under another dialog, waits its turn and shows once the user has closed the one before, so that
// none takes the place of one he has not read. A failure said elsewhere (a name dialog says its
// own save's) is heard but never told. Message thread only.

#include "ui/dialogs/PresetMessageDialog.h"

#include <cstddef>
#include <deque>
#include <optional>

namespace tamberly
{

class PresetFailureNotice : public PresetMessageDialog, private korvalund::ActionDispatcher::Listener
{
public:
    // The failures told that the user has not closed yet. Those told past these do not show: the
    // last of these says how many more there were and that the log names each one.
    static constexpr std::size_t maximumTold = 16;

    ~PresetFailureNotice() override;

    // The log that names every failure, said with the count of those that do not show.
    void setLog(const juce::File& file);

    // The user closed the failure he read: the next one told shows in its place.
    void hasClosed() override;

protected:
    struct Failure
    {
        juce::String description;
        // Empty hides the note.
        juce::String note;
    };

    // The words for the failures that do not show hold "{number}" for their count.
    PresetFailureNotice(Modal::Dialog kind, const juce::String& title, const juce::String& moreFailed,
        const korvalund::ActionDispatcher& dispatcher);

    // The failure the action tells of, in the notice's words; none for any other action.
    virtual std::optional<Failure> readFailure(const korvalund::Action& action) const = 0;

private:
    void handleAction(const korvalund::Action& action) override;
    void say(const Failure& failure);

    // The failure heard last, until a request to show the notice makes it one told.
    std::optional<Failure> heard;
    // The front one shows.
    std::deque<Failure> told;
    // Told past the most that wait and not said yet. Once there is one, every later one joins it
    // until the last one waiting shows and says them, so that the last stays the last.
    std::size_t notShown = 0;
    const juce::String moreFailed;
    juce::File log;
    // The requests to show it again that it made and has not heard back yet: they tell nothing new.
    int ownRequestsOnTheirWay = 0;
};

} // namespace tamberly
