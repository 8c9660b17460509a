#include "korvalund/widgets/BackdropImage.h"

#include <cmath>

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

BackdropImage::BackdropImage(juce::Component& ownerToCache, InFront whatIsInFront)
    : owner(ownerToCache)
    , inFront(whatIsInFront)
{
}

void keepAsImage(juce::Component& component)
{
    component.setCachedComponentImage(new BackdropImage(component, BackdropImage::InFront::paintedOver));
}

void drawImageUnderClip(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
    std::optional<juce::Rectangle<int>> within, float opacity)
{
    if (area.isEmpty())
        return;
    // Pixels per unit, as the image was made: the size of the area times the scale, rounded.
    const auto scaleX = static_cast<float>(image.getWidth()) / static_cast<float>(area.getWidth());
    const auto scaleY = static_cast<float>(image.getHeight()) / static_cast<float>(area.getHeight());
    const auto clip = (g.getClipBounds().getIntersection(within.value_or(area)) - area.getPosition()).toFloat();
    if (clip.isEmpty())
        return;
    const auto source = juce::Rectangle<float>(
        clip.getX() * scaleX, clip.getY() * scaleY, clip.getWidth() * scaleX, clip.getHeight() * scaleY)
                            .getSmallestIntegerContainer()
                            .getIntersection(image.getBounds());
    if (source.isEmpty())
        return;
    if (opacity >= 1.0f && scaleX == 1.0f && scaleY == 1.0f
        && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
    {
        drawImagePartAt(g, image, source, area.getPosition() + source.getPosition());
        return;
    }
    g.setOpacity(opacity);
    g.drawImageTransformed(image.getClippedImage(source),
        juce::AffineTransform::translation(static_cast<float>(source.getX()), static_cast<float>(source.getY()))
            .scaled(1.0f / scaleX, 1.0f / scaleY)
            .translated(static_cast<float>(area.getX()), static_cast<float>(area.getY())));
}

void drawImagePartAt(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> part, juce::Point<int> at)
{
    const auto inImage = part.getIntersection(image.getBounds());
    if (inImage.isEmpty())
        return;
    const auto target = inImage + (at - part.getPosition());
    const juce::Graphics::ScopedSaveState state(g);
    g.setFillType(juce::FillType(
        image, juce::AffineTransform::translation((target.getPosition() - inImage.getPosition()).toFloat())));
    g.fillRect(target);
}

void BackdropImage::updateImage(float scale)
{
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
}

void BackdropImage::paint(juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // At a fractional scale the owner's edges fall inside physical pixels, in a way that depends on
    // where it lies in the window: an image made at its own origin and stretched to its size puts
    // them a pixel row away from where the owner paints them. There it paints itself.
    const auto keepsImage = scale == std::floor(scale);
    if (keepsImage)
    {
        updateImage(scale);
    }
    else
    {
        invalidateAll();
        releaseResources();
    }

    // What lies in front: the owner's later siblings and everything inside them.
    const auto* parent = inFront == InFront::leftOut ? owner.getParentComponent() : nullptr;
    if (parent != nullptr)
    {
        const auto clip = g.getClipBounds() + owner.getPosition();
        for (auto index = parent->getIndexOfChildComponent(&owner) + 1; index < parent->getNumChildComponents();
             ++index)
        {
            const auto* sibling = parent->getChildComponent(index);
            if (! sibling->isVisible() || sibling->isTransformed() || sibling->getAlpha() < 1.0f)
                continue;
            const auto shown = clip.getIntersection(sibling->getBounds());
            if (shown.isEmpty())
                continue;
            // The framework leaves opaque siblings out of a clipped component, all of them; an
            // unclipped backdrop leaves out only those that meet the clip.
            if (! sibling->isOpaque())
                excludeOpaqueChildren(
                    g, *sibling, shown - sibling->getPosition(), sibling->getPosition() - owner.getPosition());
            else if (owner.isPaintingUnclipped())
                g.excludeClipRegion(shown - owner.getPosition());
        }
        if (g.isClipEmpty())
            return;
    }

    if (keepsImage)
        drawImageUnderClip(g, image, owner.getLocalBounds(), std::nullopt, owner.getAlpha());
    else
        owner.paintEntireComponent(g, false);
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
