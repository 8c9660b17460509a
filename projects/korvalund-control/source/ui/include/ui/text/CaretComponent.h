#pragma once

// The blinking one-pixel text caret of the application's text editors. Lives on the message
// thread; its timer thread only posts blink toggles there.

#include "utils/TimerThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamberly
{

class CaretComponent : public juce::CaretComponent
{
public:
    // The owner is the text editor that owns this caret (null for none).
    explicit CaretComponent(juce::Component* keyFocusOwner);
    // Stops and joins the timer thread before the caret goes, so no tick outlives it.
    ~CaretComponent() override;

    // Moves the caret, shows or hides it at once and restarts the blink phase.
    void setCaretPosition(const juce::Rectangle<int>& characterArea) override;

    // From any thread: toggles the caret on the message thread while its owner has the focus,
    // else hides it. Does nothing once the caret is gone.
    void updateVisibilityAsync();

    static constexpr auto blinkPeriod = std::chrono::milliseconds(550);

private:
    bool shouldBeShown() const;

    juce::Component* const owner;
    // Made on the message thread; copies of it carry the caret across threads.
    const juce::Component::SafePointer<CaretComponent> weakThis { this };
    utils::TimerThread timer { "Text Caret" };
};

} // namespace tamberly
