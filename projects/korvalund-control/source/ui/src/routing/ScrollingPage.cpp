/*
 * Lays out a page whose content scrolls inside the padded safe area, taking the container's width
 * and its own computed height.
 */
#include "ui/routing/ScrollingPage.h"

#include <cmath>

namespace tamberly
{

ScrollingPage::ScrollingPage()
{
    scrollContainer.setViewedComponent(&content, false);
    addAndMakeVisible(scrollContainer);
}

ScrollingPage::~ScrollingPage()
{
    // The container does not own content, so it is detached before either is destroyed.
    scrollContainer.setViewedComponent(nullptr, false);
}

void ScrollingPage::setPadding(juce::BorderSize<int> newPadding)
{
    padding = newPadding;
    resized();
}

void ScrollingPage::resized()
{
    PageComponent::resized();
    scrollContainer.setBounds(padding.subtractedFrom(getSafeArea()));
    // The width first: the content's height may depend on it.
    content.setSize(scrollContainer.getWidth(), content.getHeight());
    // Rounded up, so a height of 100.2 becomes 101 and the last row of pixels can be reached.
    content.setSize(scrollContainer.getWidth(), static_cast<int>(std::ceil(getContentHeight())));
}

} // namespace tamberly
