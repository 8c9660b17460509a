/*
 * Shows a component of a given size in a scrolling viewport, through a container that is at least
 * as large as the visible area. Content smaller than that area is thus positioned by the
 * container's placement, while larger content makes the container grow and scroll.
 */
#include "korvalund/widgets/Viewport.h"

namespace korvalund
{

int getInnerWidth(const juce::Viewport& viewport)
{
    // The scroll bar's thickness is taken off whether or not the bar is showing.
    return viewport.getWidth() - viewport.getScrollBarThickness();
}

int getInnerHeight(const juce::Viewport& viewport)
{
    return viewport.getHeight() - viewport.getScrollBarThickness();
}

int getContainerWidth(int width, const juce::Viewport& viewport)
{
    // With an inner width of 292, content 200 wide gets a container of 292, and content 500 wide
    // one of 500.
    return juce::jmax(width, getInnerWidth(viewport));
}

int getContainerHeight(int height, const juce::Viewport& viewport)
{
    return juce::jmax(height, getInnerHeight(viewport));
}

void Viewport::Container::setViewedComponent(std::unique_ptr<juce::Component> component)
{
    // This deletes the previous component, which removes itself from the container as it goes.
    // Null just leaves the container empty.
    viewed = std::move(component);
    if (viewed != nullptr)
        addAndMakeVisible(*viewed);
    resized();
}

void Viewport::Container::setViewedComponentSize(int width, int height)
{
    viewedWidth = width;
    viewedHeight = height;
}

void Viewport::Container::resized()
{
    if (viewed == nullptr)
        return;
    viewed->setBounds(placement.appliedTo(juce::Rectangle<int>(0, 0, viewedWidth, viewedHeight), getLocalBounds()));
}

Viewport::Viewport()
{
    viewport.setViewedComponent(&container, false);
    addAndMakeVisible(viewport);
}

Viewport::~Viewport()
{
    // Detaches the container, which the viewport does not own, before the members are destroyed.
    viewport.setViewedComponent(nullptr, false);
}

void Viewport::setViewedComponent(std::unique_ptr<juce::Component> component)
{
    container.setViewedComponent(std::move(component));
}

void Viewport::setViewedComponentSize(int width, int height)
{
    viewedWidth = width;
    viewedHeight = height;
    container.setViewedComponentSize(width, height);
    // Needed because setSize below calls the container's resized only when its size changes;
    // content going from 100 to 200 inside a container of 292 would otherwise keep its old bounds.
    container.resized();
    resized();
}

void Viewport::resized()
{
    viewport.setBounds(getLocalBounds());
    container.setSize(getContainerWidth(viewedWidth, viewport), getContainerHeight(viewedHeight, viewport));
}

} // namespace korvalund
