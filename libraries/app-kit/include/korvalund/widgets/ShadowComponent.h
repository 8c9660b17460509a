#pragma once

// A component that draws the shadow of another one (its target) and lives beside it: it adds
// itself to the target's parent, follows the target's bounds, z-order, visibility and parent, and
// stops listening when destroyed. The target must outlive it. Message thread only.

#include "korvalund/widgets/Dimmable.h"
#include "korvalund/widgets/Shadow.h"

namespace korvalund
{

template <typename Shadow>
class ShadowComponent : public DimmableComponent, private juce::ComponentListener
{
public:
    juce::Component& target;
    Shadow shadow;
    juce::Point<int> offset;
    int margin = 0;
    juce::Path path;

    explicit ShadowComponent(juce::Component& targetToShade)
        : target(targetToShade)
    {
        target.addComponentListener(this);
        setAccessible(false);
        setInterceptsMouseClicks(false, false);
    }

    ~ShadowComponent() override { target.removeComponentListener(this); }

    // Stores the request: the shadow shows only while its target is visible and its path is set.
    void setVisible(bool shouldBeVisibleNow) override
    {
        shouldBeVisible = shouldBeVisibleNow;
        updateVisibility();
    }

    virtual void updateVisibility()
    {
        Component::setVisible(target.isVisible() && ! path.isEmpty() && shouldBeVisible);
    }

    virtual void updateParent()
    {
        // Told of every change among the target's ancestors, as a page is attached again: where
        // the target's parent stays, so does the shadow. Taken out and put back, it made the
        // framework walk its hierarchy twice and ask the window system whether the window is
        // minimised, for every card of a page at each switch.
        if (getParentComponent() == target.getParentComponent() && getParentComponent() != nullptr)
            return;
        if (auto* parent = getParentComponent())
            parent->removeChildComponent(this);
        if (auto* parent = target.getParentComponent())
        {
            parent->addChildComponent(this);
            updateZOrder();
        }
    }

    virtual void updateBounds() = 0;
    virtual void updateZOrder() = 0;
    virtual void shadowChanged() { }

private:
    void componentParentHierarchyChanged(juce::Component&) override { updateParent(); }
    void componentMovedOrResized(juce::Component&, bool, bool) override { updateBounds(); }
    void componentBroughtToFront(juce::Component&) override { updateZOrder(); }
    void componentVisibilityChanged(juce::Component&) override { updateVisibility(); }

    bool shouldBeVisible = true;
};

// A drop shadow behind its target, or behind all of the target's siblings.
class OuterShadowComponent : public ShadowComponent<DropShadow>
{
public:
    explicit OuterShadowComponent(juce::Component& target);

    bool behindAllSiblings = false;

    void updateBounds() override;
    void updateZOrder() override;
    void shadowChanged() override;
    void paint(juce::Graphics& g) override;
};

// A shadow cast inwards from its target's edge, drawn directly in front of the target and over
// the same area, so the target's own painting lies under it.
class InnerShadowComponent : public ShadowComponent<InnerShadow>
{
public:
    explicit InnerShadowComponent(juce::Component& target);

    void updateBounds() override;
    void updateZOrder() override;
    void shadowChanged() override;
    void paint(juce::Graphics& g) override;
};

} // namespace korvalund
