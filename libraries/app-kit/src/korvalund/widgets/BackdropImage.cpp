#include "korvalund/widgets/BackdropImage.h"

namespace korvalund
{

void excludeOpaqueChildren(
    juce::Graphics& g, const juce::Component& part, juce::Rectangle<int> area, juce::Point<int> partOrigin)
{
    for (auto* child : part.getChildren())
    {
        // A faded (dimmed) component lets what lies behind it show.
        if (! child->isVisible() || child->isTransformed() || child->getAlpha() < 1.0f)
            continue;
        // Only where the parents show it: a bar scrolled out of its view covers nothing.
        const auto shown = area.getIntersection(child->getBounds());
        if (shown.isEmpty() || ! g.clipRegionIntersects(shown + partOrigin))
            continue;
        if (child->isOpaque())
            g.excludeClipRegion(shown + partOrigin);
        else
            excludeOpaqueChildren(g, *child, shown - child->getPosition(), partOrigin + child->getPosition());
    }
}

BackdropImage::BackdropImage(juce::Component& ownerToCache)
    : owner(ownerToCache)
{
}

void BackdropImage::paint(juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto imageBounds = bounds * scale;
    if (image.isNull() || image.getBounds() != imageBounds.withZeroOrigin())
    {
        image = juce::Image(owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
            juce::jmax(1, imageBounds.getWidth()), juce::jmax(1, imageBounds.getHeight()), ! owner.isOpaque());
        validArea.clear();
    }
    if (! validArea.containsRectangle(bounds))
    {
        juce::Graphics imageGraphics(image);
        auto& context = imageGraphics.getInternalContext();
        context.addTransform(juce::AffineTransform::scale(scale));
        for (const auto& valid : validArea)
            context.excludeClipRectangle(valid);
        if (! owner.isOpaque())
        {
            context.setFill(juce::Colours::transparentBlack);
            context.fillRect(bounds, true);
            context.setFill(juce::Colours::black);
        }
        owner.paintEntireComponent(imageGraphics, true);
    }
    validArea = bounds;

    // What lies in front: the owner's later siblings and everything inside them.
    if (const auto* parent = owner.getParentComponent())
    {
        const auto clip = g.getClipBounds() + owner.getPosition();
        for (auto index = parent->getIndexOfChildComponent(&owner) + 1; index < parent->getNumChildComponents();
             ++index)
        {
            const auto* sibling = parent->getChildComponent(index);
            if (! sibling->isVisible() || sibling->isTransformed() || sibling->getAlpha() < 1.0f)
                continue;
            // The framework has already left out opaque siblings themselves.
            if (const auto shown = clip.getIntersection(sibling->getBounds());
                ! shown.isEmpty() && ! sibling->isOpaque())
                excludeOpaqueChildren(
                    g, *sibling, shown - sibling->getPosition(), sibling->getPosition() - owner.getPosition());
        }
        if (g.isClipEmpty())
            return;
    }

    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    g.drawImageTransformed(image,
        juce::AffineTransform::scale(static_cast<float>(bounds.getWidth()) / static_cast<float>(imageBounds.getWidth()),
            static_cast<float>(bounds.getHeight()) / static_cast<float>(imageBounds.getHeight())),
        false);
}

bool BackdropImage::invalidateAll()
{
    validArea.clear();
    return true;
}

bool BackdropImage::invalidate(const juce::Rectangle<int>& area)
{
    validArea.subtract(area);
    return true;
}

void BackdropImage::releaseResources()
{
    image = {};
}

} // namespace korvalund
