#include "korvalund/widgets/SubtreePainter.h"

namespace korvalund
{

namespace
{

using Area = juce::Rectangle<int>;

bool isDrawnPlainly(const juce::Component& component)
{
    return component.getAlpha() >= 1.0f && component.getComponentEffect() == nullptr;
}

bool isUntransformedAndVisible(const juce::Component& component)
{
    return component.isVisible() && ! component.isTransformed();
}

// Whether the area (in the component's coordinates) lies inside an opaque component within it:
// one drawn plainly, inside parents drawn plainly, so that nothing below can show through.
bool liesUnderOpaqueDescendant(const juce::Component& component, Area area)
{
    for (auto index = component.getNumChildComponents(); --index >= 0;)
    {
        const auto& child = *component.getChildComponent(index);
        if (! isUntransformedAndVisible(child) || ! isDrawnPlainly(child) || ! child.getBounds().contains(area))
            continue;
        if (child.isOpaque() || liesUnderOpaqueDescendant(child, area - child.getPosition()))
            return true;
    }
    return false;
}

// Whether the framework would leave the area (in the parent's coordinates) of the child at the
// index unpainted: it cuts every opaque later sibling out of a child's clip, faded or not. An
// opaque component inside a later sibling covers it too, where nothing between them is faded.
bool liesUnderLaterSibling(const juce::Component& parent, int index, Area area)
{
    for (auto above = parent.getNumChildComponents(); --above > index;)
    {
        const auto& sibling = *parent.getChildComponent(above);
        if (! isUntransformedAndVisible(sibling) || ! sibling.getBounds().contains(area))
            continue;
        if (sibling.isOpaque()
            || (isDrawnPlainly(sibling) && liesUnderOpaqueDescendant(sibling, area - sibling.getPosition())))
            return true;
    }
    return false;
}

// Whether the framework would skip the component's own painting of the area: where it finds an
// opaque component, unfaded, among its children or inside those that are not opaque.
bool isOwnPaintingHidden(const juce::Component& component, Area area)
{
    for (auto index = component.getNumChildComponents(); --index >= 0;)
    {
        const auto& child = *component.getChildComponent(index);
        if (! isUntransformedAndVisible(child) || ! child.getBounds().contains(area))
            continue;
        if (child.isOpaque() ? child.getAlpha() >= 1.0f : isOwnPaintingHidden(child, area - child.getPosition()))
            return true;
    }
    return false;
}

// The framework's cut before a component paints: every opaque, unfaded component among its
// children, or inside those that are not opaque (faded or not), that meets the area (in the
// component's coordinates, which lie at the offset in the graphics' own). True when anything was
// cut.
bool cutOutOpaqueParts(const juce::Component& component, Area area, juce::Point<int> offset, juce::Graphics& g)
{
    auto cut = false;
    for (auto index = component.getNumChildComponents(); --index >= 0;)
    {
        const auto& child = *component.getChildComponent(index);
        if (! isUntransformedAndVisible(child))
            continue;
        const auto part = area.getIntersection(child.getBounds());
        if (part.isEmpty())
            continue;
        if (child.isOpaque())
        {
            if (child.getAlpha() >= 1.0f)
            {
                g.excludeClipRegion(part + offset);
                cut = true;
            }
        }
        else if (cutOutOpaqueParts(child, part - child.getPosition(), offset + child.getPosition(), g))
        {
            cut = true;
        }
    }
    return cut;
}

// Whether a faded child that is not opaque meets the area: the framework would not paint the
// component below the opaque parts inside it, and they show through the fading.
bool fadedContainerMeets(const juce::Component& component, Area area)
{
    for (auto* child : component.getChildren())
        if (isUntransformedAndVisible(*child) && ! child->isOpaque() && ! isDrawnPlainly(*child)
            && child->getBounds().intersects(area))
            return true;
    return false;
}

// Whether opaque later siblings that meet the area must be cut out of the child's clip before it
// paints, as the framework cuts them: below a faded one what the child painted would show, and a
// kept image costs its whole height to draw. Below any other, the sibling paints over the child.
bool mustCutOutLaterSiblings(const juce::Component& parent, int index, Area area)
{
    const auto cached = parent.getChildComponent(index)->getCachedComponentImage() != nullptr;
    for (auto above = parent.getNumChildComponents(); --above > index;)
    {
        const auto& sibling = *parent.getChildComponent(above);
        if (sibling.isOpaque() && isUntransformedAndVisible(sibling) && sibling.getBounds().intersects(area)
            && (cached || ! isDrawnPlainly(sibling)))
            return true;
    }
    return false;
}

void paintSubtree(juce::Component& component, juce::Graphics& g);

// A child whose part of the clip is the area, the graphics' origin at its parent.
void paintChild(juce::Component& parent, int index, Area area, juce::Graphics& g)
{
    auto& child = *parent.getChildComponent(index);
    const auto bounds = child.getBounds();
    const auto needsClip = ! child.isPaintingUnclipped() && ! bounds.contains(g.getClipBounds());
    const auto cutsSiblings = mustCutOutLaterSiblings(parent, index, area);
    // A plain container that the clip lies in, untransformed by any scale, leaves the state as it
    // found it: its own painting and each of its children's are saved and restored inside. Moving
    // the origin there and back spares a copy of the whole state, which the framework allocates.
    if (! needsClip && ! cutsSiblings && child.getCachedComponentImage() == nullptr && child.getNumChildComponents() > 0
        && isDrawnPlainly(child) && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
    {
        g.setOrigin(bounds.getPosition());
        paintSubtree(child, g);
        g.setOrigin(-bounds.getPosition());
        return;
    }
    const juce::Graphics::ScopedSaveState state(g);
    if (needsClip && ! g.reduceClipRegion(bounds))
        return;
    if (cutsSiblings)
    {
        for (auto above = parent.getNumChildComponents(); --above > index;)
        {
            const auto& sibling = *parent.getChildComponent(above);
            if (sibling.isOpaque() && isUntransformedAndVisible(sibling) && sibling.getBounds().intersects(area))
                g.excludeClipRegion(sibling.getBounds());
        }
        if (g.isClipEmpty())
            return;
    }
    g.setOrigin(bounds.getPosition());
    if (auto* cached = child.getCachedComponentImage())
        cached->paint(g);
    else if (child.getNumChildComponents() > 0 && isDrawnPlainly(child))
        paintSubtree(child, g);
    else
        child.paintEntireComponent(g, false);
}

// The framework's own handling of a transformed child.
void paintTransformedChild(juce::Component& child, juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState state(g);
    g.addTransform(child.getTransform());
    if ((child.isPaintingUnclipped() && ! g.isClipEmpty()) || g.reduceClipRegion(child.getBounds()))
    {
        g.setOrigin(child.getPosition());
        if (auto* cached = child.getCachedComponentImage())
            cached->paint(g);
        else
            child.paintEntireComponent(g, false);
    }
}

void paintSubtree(juce::Component& component, juce::Graphics& g)
{
    const auto clip = g.getClipBounds();
    if (clip.isEmpty())
        return;
    // Where opaque children cover only part of the clip, the component paints it all and they
    // paint over it: a component's own painting is mostly a fill, which costs less than cutting
    // their parts out of the clip first.
    if (! isOwnPaintingHidden(component, clip))
    {
        const juce::Graphics::ScopedSaveState state(g);
        if (! (fadedContainerMeets(component, clip) && cutOutOpaqueParts(component, clip, {}, g) && g.isClipEmpty()))
            component.paint(g);
    }
    for (auto index = 0; index < component.getNumChildComponents(); ++index)
    {
        auto& child = *component.getChildComponent(index);
        if (! child.isVisible())
            continue;
        if (child.isTransformed())
        {
            paintTransformedChild(child, g);
            continue;
        }
        const auto bounds = child.getBounds();
        const auto area = clip.getIntersection(bounds);
        // By the clip's bounds, as the framework goes: asking the region itself copies it.
        if (area.isEmpty() || liesUnderLaterSibling(component, index, area))
            continue;
        paintChild(component, index, area, g);
    }
    const juce::Graphics::ScopedSaveState state(g);
    component.paintOverChildren(g);
}

} // namespace

SubtreePainter::SubtreePainter(juce::Component& ownerToPaint)
    : owner(ownerToPaint)
{
}

void SubtreePainter::install(juce::Component& component)
{
    component.setCachedComponentImage(new SubtreePainter(component));
}

bool SubtreePainter::isInstalledOn(const juce::Component& component)
{
    return dynamic_cast<const SubtreePainter*>(component.getCachedComponentImage()) != nullptr;
}

void SubtreePainter::paint(juce::Graphics& g)
{
    if (! isDrawnPlainly(owner))
    {
        owner.paintEntireComponent(g, false);
        return;
    }
    // An owner that paints unclipped leaves its parent the bookkeeping of its siblings; what lies
    // outside it is cut off here, and only when the clip reaches out.
    const auto local = owner.getLocalBounds();
    if (owner.isPaintingUnclipped() && ! local.contains(g.getClipBounds()) && ! g.reduceClipRegion(local))
        return;
    paintSubtree(owner, g);
}

void repaintArea(juce::Component& component, juce::Rectangle<int> area)
{
    auto* current = &component;
    area = area.getIntersection(current->getLocalBounds());
    for (;;)
    {
        if (area.isEmpty() || ! current->isVisible())
            return;
        auto* parent = current->getParentComponent();
        if (parent == nullptr || current->isTransformed()
            || (current->getCachedComponentImage() != nullptr && ! SubtreePainter::isInstalledOn(*current)))
        {
            current->repaint(area);
            return;
        }
        area = (area + current->getPosition()).getIntersection(parent->getLocalBounds());
        current = parent;
    }
}

} // namespace korvalund
