/*
 * Blinks a one-pixel-wide caret: each tick of a background timer posts a message, and the message
 * thread flips the visibility.
 */
#include "ui/text/CaretComponent.h"

namespace tamberly
{

CaretComponent::CaretComponent(juce::Component* keyFocusOwner)
    : juce::CaretComponent(keyFocusOwner)
    , owner(keyFocusOwner)
{
}

CaretComponent::~CaretComponent()
{
    timer.stop();
}

void CaretComponent::setCaretPosition(const juce::Rectangle<int>& characterArea)
{
    timer.start(blinkPeriod,
        [weak = weakThis]
        {
            // The destructor joins this thread before the caret goes, so the check holds for the
            // whole tick.
            if (auto* caret = weak.getComponent())
                caret->updateVisibilityAsync();
        });
    // Shown at once after a move, without waiting for a tick.
    setVisible(shouldBeShown());
    setBounds(characterArea.withWidth(1));
}

void CaretComponent::updateVisibilityAsync()
{
    juce::MessageManager::callAsync(
        [weak = weakThis]
        {
            // The caret may be gone by the time the message runs. Without focus it is hidden, not
            // toggled.
            if (auto* caret = weak.getComponent())
                caret->setVisible(caret->shouldBeShown() && ! caret->isVisible());
        });
}

bool CaretComponent::shouldBeShown() const
{
    // A caret without an owner counts as focused.
    return owner == nullptr || (owner->hasKeyboardFocus(false) && ! owner->isCurrentlyBlockedByAnotherModalComponent());
}

} // namespace tamberly
