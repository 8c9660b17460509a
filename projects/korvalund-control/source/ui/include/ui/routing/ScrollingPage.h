#pragma once

// A page whose content scrolls: a scroll container in the safe area, less a padding, holding one
// content component as wide as the container and as tall as the page says its content is.
// Message thread only.

#include "ui/navigation/ScrollContainer.h"
#include "ui/pages/PageComponent.h"

namespace tamberly
{

class ScrollingPage : public PageComponent
{
public:
    ScrollingPage();
    ~ScrollingPage() override;

    juce::Component& getContentComponent() noexcept { return content; }
    const juce::Component& getContentComponent() const noexcept { return content; }
    ScrollContainer& getScrollContainer() noexcept { return scrollContainer; }
    const ScrollContainer& getScrollContainer() const noexcept { return scrollContainer; }

    void setPadding(juce::BorderSize<int> newPadding);
    juce::BorderSize<int> getPadding() const noexcept { return padding; }

    // The height the content needs at the content component's present width.
    virtual float getContentHeight() const = 0;
    virtual float getMinimumHeight() const = 0;

    void resized() override;

private:
    ScrollContainer scrollContainer;
    juce::Component content;
    juce::BorderSize<int> padding;
};

} // namespace tamberly
