#pragma once

// The frame of the small notifications shown at the top right of the main window: a bordered panel
// with a close button in its top right corner. A notification hides itself when it is done with;
// its owner shows it again. Message thread only.

#include "ui/buttons/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamberly
{

class NotificationBase : public juce::Component
{
public:
    NotificationBase();
    ~NotificationBase() override;

    virtual float getMinimumWidth() const = 0;
    virtual float getMinimumHeight() const = 0;

    const IconButton& getCloseButton() const noexcept { return closeButton; }

    void paint(juce::Graphics& g) override;

protected:
    static constexpr float padding = 16.0f;
    static constexpr float cornerRadius = 8.0f;
    static constexpr float closeButtonGap = 8.0f;

    // The close button's width and the gap that keeps the texts clear of it.
    float getCloseButtonColumnWidth() const;

    // What the close button means to the notification; it is hidden afterwards.
    virtual void closeButtonClicked() = 0;

    // The area inside the padding, less a column on the right for the close button.
    juce::Rectangle<float> getContentArea() const;
    void layOutCloseButton();
    void hideNotification();

private:
    IconButton closeButton;
};

} // namespace tamberly
