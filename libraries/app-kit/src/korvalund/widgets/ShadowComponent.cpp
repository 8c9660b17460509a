#include "korvalund/widgets/ShadowComponent.h"

#include "korvalund/widgets/BackdropImage.h"

namespace korvalund
{

OuterShadowComponent::OuterShadowComponent(juce::Component& target)
    : ShadowComponent<DropShadow>(target)
{
    // A target already placed gets its shadow at once.
    updateParent();
    updateBounds();
}

void OuterShadowComponent::updateBounds()
{
    const auto area = target.getBounds();
    setBounds(area.getX() + offset.x - margin, area.getY() + offset.y - margin,
        juce::jmax(0, area.getWidth() + 2 * margin), juce::jmax(0, area.getHeight() + 2 * margin));
}

void OuterShadowComponent::updateZOrder()
{
    if (! behindAllSiblings)
    {
        if (getParentComponent() == target.getParentComponent() && getParentComponent() != nullptr)
            toBehind(&target);
        return;
    }
    auto* parent = target.getParentComponent();
    if (parent == nullptr || parent->getNumChildComponents() == 0)
        return;
    if (auto* back = parent->getChildComponent(0); back != this)
        toBehind(back);
}

void OuterShadowComponent::shadowChanged()
{
    updateBounds();
}

void OuterShadowComponent::paint(juce::Graphics& g)
{
    // Opaque parts of the target paint over the shadow anyway. A meter bar inside a card repaints
    // many times a second, and the card's shadow used to be drawn again under it each time.
    if (target.getAlpha() >= 1.0f)
        excludeOpaqueParts(g, target, target.getLocalBounds(), getLocalPoint(&target, juce::Point<int>()));
    // So do those of the components drawn after it: a card's shadow reaches under the cards beside
    // it, and at 3840 x 2160 every switch of pages drew each shadow's band in full under them.
    if (auto* parent = getParentComponent(); parent != nullptr && ! g.isClipEmpty())
    {
        const auto clip = g.getClipBounds() + getPosition();
        for (auto index = parent->getIndexOfChildComponent(this) + 1; index < parent->getNumChildComponents(); ++index)
        {
            const auto* sibling = parent->getChildComponent(index);
            if (sibling == &target || ! sibling->isVisible() || sibling->isTransformed() || sibling->getAlpha() < 1.0f
                || sibling->getComponentEffect() != nullptr)
                continue;
            if (const auto shown = clip.getIntersection(sibling->getBounds()); ! shown.isEmpty())
                excludeOpaqueParts(g, *sibling, shown - sibling->getPosition(), sibling->getPosition() - getPosition());
        }
    }
    if (g.isClipEmpty())
        return;
    g.setOrigin(margin, margin);
    shadow.render(g, path);
}

InnerShadowComponent::InnerShadowComponent(juce::Component& target)
    : ShadowComponent<InnerShadow>(target)
{
    updateParent();
    updateBounds();
}

void InnerShadowComponent::updateBounds()
{
    setBounds(target.getBounds());
}

void InnerShadowComponent::updateZOrder()
{
    if (getParentComponent() == nullptr || getParentComponent() != target.getParentComponent())
        return;
    // Behind the target first, then the target behind the shadow: the shadow ends up directly in
    // front of it, whatever other siblings lie around.
    toBehind(&target);
    target.toBehind(this);
}

void InnerShadowComponent::shadowChanged()
{
    updateBounds();
}

void InnerShadowComponent::paint(juce::Graphics& g)
{
    shadow.render(g, path);
}

} // namespace korvalund
