#include "korvalund/widgets/SubtreePainter.h"

#include "korvalund/widgets/BackdropImage.h"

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
// one drawn plainly, inside parents drawn plainly, so that nothing below can show through. A
// component drawn faded, itself or inside a faded parent, covers nothing, whatever it claims.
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

// Whether a later sibling of the child at the index covers the area (in the parent's
// coordinates), being opaque or holding an opaque component there, all drawn plainly. The
// framework also cuts a faded opaque sibling out of the child's clip, and what lies behind it then
// shows the window's cleared pixels through it: that cut is left out.
bool liesUnderLaterSibling(const juce::Component& parent, int index, Area area)
{
    for (auto above = parent.getNumChildComponents(); --above > index;)
    {
        const auto& sibling = *parent.getChildComponent(above);
        if (! isUntransformedAndVisible(sibling) || ! isDrawnPlainly(sibling) || ! sibling.getBounds().contains(area))
            continue;
        if (sibling.isOpaque() || liesUnderOpaqueDescendant(sibling, area - sibling.getPosition()))
            return true;
    }
    return false;
}

// Whether the opaque later siblings that meet the area must be cut out of a kept image's clip
// before it is drawn: the image costs its whole height to draw. Below any other child, the sibling
// paints over it.
bool mustCutOutLaterSiblings(const juce::Component& parent, int index, Area area)
{
    if (parent.getChildComponent(index)->getCachedComponentImage() == nullptr)
        return false;
    for (auto above = parent.getNumChildComponents(); --above > index;)
    {
        const auto& sibling = *parent.getChildComponent(above);
        if (sibling.isOpaque() && isUntransformedAndVisible(sibling) && isDrawnPlainly(sibling)
            && sibling.getBounds().intersects(area))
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
            if (sibling.isOpaque() && isUntransformedAndVisible(sibling) && isDrawnPlainly(sibling)
                && sibling.getBounds().intersects(area))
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

// Of a part of the clip, as much as a panel as large as a quarter of a page at 1600 x 1200: less is
// not worth a cut of the clip.
constexpr int leastCoverWorthCutting = 400 * 300;

// Leaves out of the clip what the current kept images among the component's descendants cover, all
// below them, where each is as large as is worth it (`area` in the component's coordinates, which
// lie at `origin` in the clip's), each inside parents drawn plainly. What they cover, whatever the
// component paints there comes to the same pixels: a page fills its background, and at 3840 x 2160
// its panel, a kept image, filled most of the same window again over it at every switch.
void excludeKeptCovers(juce::Graphics& g, const juce::Component& component, Area area, juce::Point<int> origin)
{
    for (auto* child : component.getChildren())
    {
        if (! isUntransformedAndVisible(*child) || ! isDrawnPlainly(*child))
            continue;
        const auto shown = area.getIntersection(child->getBounds());
        if (shown.getWidth() * shown.getHeight() < leastCoverWorthCutting)
            continue;
        const auto childOrigin = origin + child->getPosition();
        const auto inChild = shown - child->getPosition();
        const auto* cached = child->getCachedComponentImage();
        if (const auto* kept = dynamic_cast<const BackdropImage*>(cached))
        {
            if (const auto* opaque = kept->findOpaqueArea(g.getInternalContext().getPhysicalPixelScaleFactor()))
                for (const auto& rectangle : *opaque)
                    if (const auto part = rectangle.getIntersection(inChild); ! part.isEmpty())
                        g.excludeClipRegion(part + childOrigin);
        }
        else if (cached == nullptr || SubtreePainter::isInstalledOn(*child))
        {
            excludeKeptCovers(g, *child, inChild, childOrigin);
        }
    }
}

void paintSubtree(juce::Component& component, juce::Graphics& g)
{
    const auto clip = g.getClipBounds();
    if (clip.isEmpty())
        return;
    // Where opaque children cover only part of the clip, the component paints it all and they
    // paint over it: a component's own painting is mostly a fill, which costs less than cutting
    // their parts out of the clip first. The framework also cuts out the opaque components inside
    // a faded child, and its painting then shows the window's cleared pixels through the fading:
    // that cut is left out.
    if (! liesUnderOpaqueDescendant(component, clip))
    {
        const juce::Graphics::ScopedSaveState state(g);
        if (clip.getWidth() * clip.getHeight() >= leastCoverWorthCutting)
            excludeKeptCovers(g, component, clip, {});
        if (! g.isClipEmpty())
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
        numBroken = 0;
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
        broken.assign(entries.size(), false);
        paintFrom(owner, {}, 0, 0, entries.size(), g);
        // Nothing was painted in the areas whose ways a paint on the way took apart: the whole
        // walk reads the tree as it is now.
        if (numBroken > 0)
        {
            region.clear();
            for (std::size_t entry = 0; entry < entries.size(); ++entry)
                if (broken[entry])
                    region.add(entries[entry].area);
            const juce::Graphics::ScopedSaveState state(g);
            if (g.reduceClipRegion(region))
                paintSubtree(owner, g);
        }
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
        const auto brokenBefore = numBroken;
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
        if (numBroken == brokenBefore || leaveOutBroken(offset, first, last, g))
            component.paintOverChildren(g);
    }

    // The entries from begin to end, all through the component's child at the depth's step.
    void paintThrough(juce::Component& component, juce::Point<int> offset, std::size_t depth, std::size_t begin,
        std::size_t end, juce::Graphics& g)
    {
        const auto& step = stepOf(begin, depth);
        const auto index = placeOf(component, step);
        if (index < 0)
        {
            markBroken(begin, end);
            return;
        }
        auto middle = begin;
        while (middle < end && entries[middle].numSteps == depth + 1)
            ++middle;
        // The child covers these itself.
        if (middle == end)
        {
            paintChild(component, index, g.getClipBounds(), g);
        }
        else if (middle > begin)
        {
            const juce::Graphics::ScopedSaveState state(g);
            if (narrow(offset, begin, middle, begin, end, g))
                paintChild(component, index, g.getClipBounds(), g);
        }
        const auto brokenBefore = numBroken;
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
        if (numBroken == brokenBefore)
        {
            paintChildrenFrom(component, index + 1, g.getClipBounds(), g);
            return;
        }
        const juce::Graphics::ScopedSaveState state(g);
        if (leaveOutBroken(offset, begin, end, g))
            paintChildrenFrom(component, index + 1, g.getClipBounds(), g);
    }

    // One entry down from the component on, the clip being all it holds there: what paintFrom
    // does at each level, in one loop down and one back up, the clip's bounds followed by the
    // origin's moves instead of asked at every level.
    void paintAlone(juce::Component& top, std::size_t depth, std::size_t entry, juce::Graphics& g)
    {
        const auto last = entries[entry].numSteps - 1;
        auto clip = g.getClipBounds();
        auto* component = &top;
        // Where each component on the way lies and the place of the next among its children, as
        // found on the way down: the way back up must undo the very moves made.
        path.clear();
        for (auto level = depth;; ++level)
        {
            const auto index = placeOf(*component, stepOf(entry, level));
            if (index < 0)
            {
                for (auto at = path.size(); at-- > 0;)
                    g.setOrigin(-path[at].position);
                markBroken(entry, entry + 1);
                return;
            }
            if (level == last)
            {
                path.push_back({ {}, index });
                break;
            }
            auto& child = *stepOf(entry, level).child;
            const auto position = child.getPosition();
            path.push_back({ position, index });
            g.setOrigin(position);
            clip -= position;
            component = &child;
        }
        paintChild(*component, path.back().index, clip, g);
        for (auto level = last;; --level)
        {
            paintChildrenFrom(*component, path[level - depth].index + 1, clip, g);
            {
                const juce::Graphics::ScopedSaveState state(g);
                component->paintOverChildren(g);
            }
            if (level == depth)
                return;
            const auto position = path[level - depth - 1].position;
            g.setOrigin(-position);
            clip += position;
            component = level - 1 == depth ? &top : stepOf(entry, level - 2).child;
        }
    }

    // Where the step's child is among the component's children now, -1 when it is not there: a
    // paint on the way may have taken children away, moved them or deleted them. Compared by
    // address before anything follows it, so a child that went is never touched.
    static int placeOf(const juce::Component& component, const Step& step)
    {
        const auto& children = component.getChildren();
        if (step.index < children.size() && children.getUnchecked(step.index) == step.child)
            return step.index;
        return children.indexOf(step.child);
    }

    void markBroken(std::size_t begin, std::size_t end)
    {
        for (auto entry = begin; entry < end; ++entry)
            if (! broken[entry])
            {
                broken[entry] = true;
                ++numBroken;
            }
    }

    // Takes the broken entries from begin to end out of the clip: what lies over them is painted
    // with them by the whole walk. False when nothing is left.
    bool leaveOutBroken(juce::Point<int> offset, std::size_t begin, std::size_t end, juce::Graphics& g)
    {
        for (auto entry = begin; entry < end; ++entry)
            if (broken[entry])
                g.excludeClipRegion(entries[entry].area - offset);
        return ! g.isClipEmpty();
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

    struct Level
    {
        juce::Point<int> position;
        int index;
    };

    std::vector<Step> steps;
    std::vector<Entry> entries;
    // Entries whose way a paint took apart, left to the whole walk.
    std::vector<bool> broken;
    std::size_t numBroken = 0;
    std::vector<Level> path;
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
