#pragma once

#include "model/Page.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace tamberly
{

// Shows one page at a time, each filling the switcher. The pages are owned elsewhere. Message
// thread only.
class PageSwitcher : public juce::Component
{
public:
    PageSwitcher() = default;
    ~PageSwitcher() override;

    void addPage(Page page, juce::Component& component);
    void removePage(Page page);
    // Removes every child and shows the page's component; a page without a component changes
    // nothing.
    void switchPage(Page page);
    juce::Component* getPageComponent(Page page) const;

    void resized() override;

private:
    std::map<Page, juce::Component*> pages;
};

} // namespace tamberly
