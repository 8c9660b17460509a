#include "ui/pages/PageSwitcher.h"

namespace tamberly
{

PageSwitcher::~PageSwitcher()
{
    removeAllChildren();
}

void PageSwitcher::addPage(Page page, juce::Component& component)
{
    pages[page] = &component;
}

void PageSwitcher::removePage(Page page)
{
    const auto found = pages.find(page);
    if (found == pages.end())
        return;
    if (found->second->getParentComponent() == this)
        removeChildComponent(found->second);
    pages.erase(found);
}

void PageSwitcher::switchPage(Page page)
{
    const auto found = pages.find(page);
    if (found == pages.end())
        return;
    // A page left behind is hidden as well as detached: its meters ask whether they are visible
    // before doing any work, and hiding lets the images cached for it go (the kit's kept images a
    // few seconds later, so that switching back does not paint them all anew).
    const auto leaving = getChildren();
    removeAllChildren();
    for (auto* child : leaving)
        if (child != found->second)
            child->setVisible(false);
    addAndMakeVisible(*found->second);
    found->second->setBounds(getLocalBounds());
}

juce::Component* PageSwitcher::getPageComponent(Page page) const
{
    const auto found = pages.find(page);
    return found == pages.end() ? nullptr : found->second;
}

void PageSwitcher::resized()
{
    for (auto* child : getChildren())
        child->setBounds(getLocalBounds());
}

} // namespace tamberly
