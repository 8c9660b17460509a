#include "korvalund/widgets/SubtreePainter.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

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

// The children from the first on, as the framework paints them over the clip (whose bounds are
// given), the graphics' origin at the component.
void paintChildrenFrom(juce::Component& component, int first, Area clip, juce::Graphics& g)
{
    for (auto index = first; index < component.getNumChildComponents(); ++index)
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
    paintChildrenFrom(component, 0, clip, g);
    const juce::Graphics::ScopedSaveState state(g);
    component.paintOverChildren(g);
}

// A step of a walk down: a child and its place among its siblings.
struct Step
{
    juce::Component* child;
    int index;
};

// Appends the steps down to the opaque component painted last of those that contain the area (in
// the component's coordinates), inside parents drawn plainly and untransformed: whatever is
// painted before it there, it hides. False when there is none.
bool findOpaqueCover(juce::Component& component, Area area, std::vector<Step>& steps)
{
    const auto& children = component.getChildren();
    for (auto index = children.size(); --index >= 0;)
    {
        auto& child = *children.getUnchecked(index);
        if (! child.getBounds().contains(area) || ! isUntransformedAndVisible(child) || ! isDrawnPlainly(child))
            continue;
        steps.push_back({ &child, index });
        const auto* kept = child.getCachedComponentImage();
        const auto canLookInside = kept == nullptr || SubtreePainter::isInstalledOn(child);
        if ((canLookInside && findOpaqueCover(child, area - child.getPosition(), steps)) || child.isOpaque())
            return true;
        steps.pop_back();
    }
    return false;
}

} // namespace

// Paints areas, each with an opaque cover, from their covers up. At every component on the way
// the framework paints, over an area, only what comes after the way down (later siblings, then
// what is drawn over the children): all that lies before is hidden under the cover. Areas that
// go down the same way share each step, so what lies over a whole page (an overlay, the focus
// outline) paints once for all of them, and the clip is narrowed only where their ways part.
struct SubtreePainter::AreaWalk
{
    struct Entry
    {
        Area area; // in the owner's coordinates
        std::size_t firstStep;
        std::size_t numSteps;
    };

    // The way to an area's cover found at the last paint.
    struct Way
    {
        Area coverBounds; // in the owner's coordinates
        std::size_t firstStep;
        std::size_t numSteps;
    };

    const Step& stepOf(std::size_t entry, std::size_t depth) const { return steps[entries[entry].firstStep + depth]; }

    void paint(juce::Component& owner, const juce::RectangleList<int>& areas, juce::Graphics& g)
    {
        steps.clear();
        entries.clear();
        uncovered.clear();
        for (const auto& area : areas)
        {
            const auto first = steps.size();
            if (findCover(owner, area, entries.size()))
                entries.push_back({ area, first, steps.size() - first });
            else
                uncovered.add(area);
        }
        keepFound(owner);
        if (! uncovered.isEmpty())
        {
            {
                const juce::Graphics::ScopedSaveState state(g);
                if (g.reduceClipRegion(uncovered))
                    paintSubtree(owner, g);
            }
            covered.clear();
            for (const auto& entry : entries)
                covered.add(entry.area);
            if (covered.isEmpty() || ! g.reduceClipRegion(covered))
                return;
        }
        // Ways that part sort apart, a way that ends first before those that go on.
        std::sort(entries.begin(), entries.end(),
            [this](const Entry& a, const Entry& b)
            {
                const auto common = std::min(a.numSteps, b.numSteps);
                for (std::size_t depth = 0; depth < common; ++depth)
                {
                    const auto x = steps[a.firstStep + depth].index;
                    const auto y = steps[b.firstStep + depth].index;
                    if (x != y)
                        return x < y;
                }
                return a.numSteps < b.numSteps;
            });
        paintFrom(owner, {}, 0, 0, entries.size(), g);
    }

    // A bar repaints its rows frame after frame: the way to the cover of an area found at the last
    // paint is tried first, from the area's place in the list, then any whose cover holds the
    // area. A way still holds when every step is the same child at the same place, and the child
    // still qualifies; the search goes on otherwise. Any cover paints right, as what comes after
    // it is painted after it, but one with children may hide a deeper one that costs less to
    // paint: only ways to covers without children are kept.
    bool findCover(juce::Component& owner, Area area, std::size_t place)
    {
        if (place < found.size() && stillLeadsToCover(owner, area, found[place]))
            return true;
        for (const auto& way : found)
            if (stillLeadsToCover(owner, area, way))
                return true;
        return findOpaqueCover(owner, area, steps);
    }

    bool stillLeadsToCover(juce::Component& owner, Area area, const Way& way)
    {
        if (! way.coverBounds.contains(area))
            return false;
        const auto first = steps.size();
        auto* component = &owner;
        for (std::size_t depth = 0; depth < way.numSteps; ++depth)
        {
            const auto& step = foundSteps[way.firstStep + depth];
            const auto& children = component->getChildren();
            // Compared before it is followed: a child that went is never touched.
            if (step.index >= children.size() || children.getUnchecked(step.index) != step.child)
                break;
            auto& child = *step.child;
            const auto isLast = depth + 1 == way.numSteps;
            const auto* kept = child.getCachedComponentImage();
            if (! child.getBounds().contains(area) || ! isUntransformedAndVisible(child) || ! isDrawnPlainly(child)
                || (isLast ? ! child.isOpaque() : kept != nullptr && ! SubtreePainter::isInstalledOn(child)))
                break;
            steps.push_back(step);
            if (isLast)
                return true;
            area -= child.getPosition();
            component = &child;
        }
        steps.resize(first);
        return false;
    }

    void keepFound(juce::Component& owner)
    {
        found.clear();
        foundSteps.assign(steps.begin(), steps.end());
        for (const auto& entry : entries)
        {
            auto* cover = &owner;
            juce::Point<int> offset;
            for (std::size_t depth = 0; depth < entry.numSteps; ++depth)
            {
                cover = steps[entry.firstStep + depth].child;
                offset += cover->getPosition();
            }
            if (cover->getNumChildComponents() == 0)
                found.push_back({ cover->getLocalBounds() + offset, entry.firstStep, entry.numSteps });
        }
    }

    // The entries from first to last go down through the component, which lies at the offset in
    // the owner and where the graphics' origin is; the clip is exactly what they hold of the
    // window's.
    void paintFrom(juce::Component& component, juce::Point<int> offset, std::size_t depth, std::size_t first,
        std::size_t last, juce::Graphics& g)
    {
        for (auto begin = first; begin < last;)
        {
            const auto index = stepOf(begin, depth).index;
            auto end = begin + 1;
            while (end < last && stepOf(end, depth).index == index)
                ++end;
            // A save costs a copy of the whole state, made as soon as anything changes after it:
            // only a narrowed clip needs one.
            if (begin == first && end == last)
            {
                paintThrough(component, offset, depth, begin, end, g);
            }
            else
            {
                const juce::Graphics::ScopedSaveState state(g);
                if (narrow(offset, begin, end, first, last, g))
                    paintThrough(component, offset, depth, begin, end, g);
            }
            begin = end;
        }
        const juce::Graphics::ScopedSaveState state(g);
        component.paintOverChildren(g);
    }

    // The entries from begin to end, all through the component's child at the depth's step.
    void paintThrough(juce::Component& component, juce::Point<int> offset, std::size_t depth, std::size_t begin,
        std::size_t end, juce::Graphics& g)
    {
        const auto& step = stepOf(begin, depth);
        auto middle = begin;
        while (middle < end && entries[middle].numSteps == depth + 1)
            ++middle;
        // The child covers these itself.
        if (middle == end)
        {
            paintChild(component, step.index, g.getClipBounds(), g);
        }
        else if (middle > begin)
        {
            const juce::Graphics::ScopedSaveState state(g);
            if (narrow(offset, begin, middle, begin, end, g))
                paintChild(component, step.index, g.getClipBounds(), g);
        }
        if (middle < end)
        {
            // The origin moves there and back at a scale of whole pixels, exactly.
            const auto position = step.child->getPosition();
            if (middle == begin && end == begin + 1)
            {
                g.setOrigin(position);
                paintAlone(*step.child, depth + 1, begin, g);
                g.setOrigin(-position);
            }
            else if (middle == begin)
            {
                g.setOrigin(position);
                paintFrom(*step.child, offset + position, depth + 1, middle, end, g);
                g.setOrigin(-position);
            }
            else
            {
                const juce::Graphics::ScopedSaveState state(g);
                if (narrow(offset, middle, end, begin, end, g))
                {
                    g.setOrigin(position);
                    paintFrom(*step.child, offset + position, depth + 1, middle, end, g);
                }
            }
        }
        paintChildrenFrom(component, step.index + 1, g.getClipBounds(), g);
    }

    // One entry down from the component on, the clip being all it holds there: what paintFrom
    // does at each level, in one loop down and one back up, the clip's bounds followed by the
    // origin's moves instead of asked at every level.
    void paintAlone(juce::Component& top, std::size_t depth, std::size_t entry, juce::Graphics& g)
    {
        const auto last = entries[entry].numSteps - 1;
        auto clip = g.getClipBounds();
        auto* component = &top;
        for (auto level = depth; level < last; ++level)
        {
            auto& child = *stepOf(entry, level).child;
            const auto position = child.getPosition();
            g.setOrigin(position);
            clip -= position;
            component = &child;
        }
        paintChild(*component, stepOf(entry, last).index, clip, g);
        for (auto level = last;; --level)
        {
            paintChildrenFrom(*component, stepOf(entry, level).index + 1, clip, g);
            {
                const juce::Graphics::ScopedSaveState state(g);
                component->paintOverChildren(g);
            }
            if (level == depth)
                return;
            const auto position = component->getPosition();
            g.setOrigin(-position);
            clip += position;
            component = level - 1 == depth ? &top : stepOf(entry, level - 2).child;
        }
    }

    // Narrows the clip from what the entries from first to last hold to what those from begin to
    // end do: to their bounds where no other entry meets them, a list of one rectangle cut in one
    // pass, and to the list of their areas where one does.
    bool narrow(juce::Point<int> offset, std::size_t begin, std::size_t end, std::size_t first, std::size_t last,
        juce::Graphics& g)
    {
        auto bounds = entries[begin].area;
        for (auto entry = begin + 1; entry < end; ++entry)
            bounds = bounds.getUnion(entries[entry].area);
        const auto othersMeet = [&]
        {
            for (auto entry = first; entry < last; ++entry)
                if ((entry < begin || entry >= end) && entries[entry].area.intersects(bounds))
                    return true;
            return false;
        };
        region.clear();
        if (othersMeet())
        {
            for (auto entry = begin; entry < end; ++entry)
                region.add(entries[entry].area - offset);
        }
        else
        {
            region.add(bounds - offset);
        }
        return g.reduceClipRegion(region);
    }

    std::vector<Step> steps;
    std::vector<Entry> entries;
    std::vector<Step> foundSteps;
    std::vector<Way> found;
    juce::RectangleList<int> uncovered;
    juce::RectangleList<int> covered;
    juce::RectangleList<int> region;
};

SubtreePainter::SubtreePainter(juce::Component& ownerToPaint, Walk walkToUse)
    : owner(ownerToPaint)
    , walk(walkToUse)
{
}

SubtreePainter::~SubtreePainter() = default;

void SubtreePainter::install(juce::Component& component, Walk walk)
{
    component.setCachedComponentImage(new SubtreePainter(component, walk));
}

bool SubtreePainter::isInstalledOn(const juce::Component& component)
{
    // The class is final: comparing the type spares the search of a cast, on every level of
    // every repaint of a bar.
    const auto* kept = component.getCachedComponentImage();
    return kept != nullptr && typeid(*kept) == typeid(SubtreePainter);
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
    const auto areas = std::exchange(repainted, {});
    const auto wholeRepainted = std::exchange(repaintedWhole, false);
    if (owner.isPaintingUnclipped() && ! local.contains(g.getClipBounds()) && ! g.reduceClipRegion(local))
        return;
    // At a scale of whole pixels the areas stay apart on the device too: a fractional scale
    // widens each to whole pixels, and a pixel painted twice over a translucent part shows.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (wholeRepainted || areas.getNumRectangles() < 2 || scale != std::floor(scale))
        paintSubtree(owner, g);
    else
        paintAreaByArea(g, areas);
}

void SubtreePainter::paintAreaByArea(juce::Graphics& g, const juce::RectangleList<int>& areas)
{
    // What else the clip holds: the repaints of parents and of the window pass no painter.
    auto remainderPainted = false;
    {
        const juce::Graphics::ScopedSaveState state(g);
        for (const auto& area : areas)
            g.excludeClipRegion(area);
        remainderPainted = ! g.isClipEmpty();
        if (remainderPainted)
            paintSubtree(owner, g);
    }
    const juce::Graphics::ScopedSaveState state(g);
    if (remainderPainted && ! g.reduceClipRegion(areas))
        return;
    if (areaWalk == nullptr)
        areaWalk = std::make_unique<AreaWalk>();
    areaWalk->paint(owner, areas, g);
}

bool SubtreePainter::invalidateAll()
{
    if (walk == Walk::areaByArea)
    {
        repaintedWhole = true;
        repainted.clear();
    }
    return true;
}

bool SubtreePainter::invalidate(const juce::Rectangle<int>& area)
{
    // Past a window's worth of meters one walk costs less than following every area, and a
    // painter left unpainted (its window hidden) stops noting there.
    constexpr int mostAreas = 96;
    if (walk != Walk::areaByArea || repaintedWhole)
        return true;
    repainted.add(area);
    if (repainted.getNumRectangles() > mostAreas)
    {
        repaintedWhole = true;
        repainted.clear();
    }
    return true;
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
        auto* kept = current->getCachedComponentImage();
        auto* painter
            = kept != nullptr && SubtreePainter::isInstalledOn(*current) ? static_cast<SubtreePainter*>(kept) : nullptr;
        if (parent == nullptr || current->isTransformed() || (kept != nullptr && painter == nullptr))
        {
            current->repaint(area);
            return;
        }
        if (painter != nullptr)
            painter->invalidate(area);
        area = (area + current->getPosition()).getIntersection(parent->getLocalBounds());
        current = parent;
    }
}

} // namespace korvalund
