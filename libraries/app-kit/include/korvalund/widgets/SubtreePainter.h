#pragma once

// Paints a component and everything inside it in one walk, in place of the framework's walk,
// for components that repaint small parts many times a second (a level meter's bar).
//
// The framework's walk does clip bookkeeping at every component on the way down: it copies the
// clip region per child, cuts every later opaque sibling out of it, and before a component paints
// it searches its whole subtree for opaque parts to cut out too. For a few changed rows of a bar
// that bookkeeping cost several times the drawing. This walk keeps the framework's order and its
// result, and decides by rectangles instead:
// - a component, or a child, whose part of the clip lies inside an opaque component drawn after
//   it is skipped (the framework would have clipped it away);
// - the clip is narrowed to a child only when it reaches outside that child;
// - otherwise the child paints, and an opaque component drawn later covers what it painted, as
//   opaque components promise to.
// A component drawn faded, itself or inside a faded parent, is never taken for opaque, whatever
// its flag says: the framework leaves what lies behind such a one unpainted, and the window's
// cleared pixels show through the fading. Here what lies behind is painted.
// A child that is transformed, translucent, has an effect or a cached image of its own is painted
// by the framework's own path. Message thread only.
//
// High in a window, where the clip of a frame is the scattered rows of many meters, a painter can
// walk area by area (Walk::areaByArea). It keeps the areas repainted inside it since it last
// painted, apart from one another. Each area that an opaque component drawn plainly contains (a
// bar's canvas) is painted from such a component up (the last in paint order, or the one found at
// the last paint while it still qualifies): that component, then at each level up what the
// framework paints after it there. What lies below it is hidden, and is not walked. The areas'
// ways down are shared: the clip is narrowed only where they part, since every clip operation
// costs in proportion to the clip's rectangles. What the clip holds beyond the areas, areas
// without such a cover, and a display scale of fractional pixels, are painted in one walk.
// Nothing is painted twice. The ways are planned before anything paints; a paint on the way that
// takes a child away, moves or deletes one leaves the areas whose ways it broke unpainted there,
// and they are painted in one walk of the tree as it then is.
//
//     SubtreePainter::install(meter);
//     SubtreePainter::install(windowContent, SubtreePainter::Walk::areaByArea);

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvalund
{

class SubtreePainter final : public juce::CachedComponentImage
{
public:
    enum class Walk
    {
        wholeClip,
        areaByArea,
    };

    SubtreePainter(juce::Component& owner, Walk walk);
    ~SubtreePainter() override;

    // Gives the component a painter of its own, replacing any cached image it had.
    static void install(juce::Component& component, Walk walk = Walk::wholeClip);
    static bool isInstalledOn(const juce::Component& component);

    // Paints the component as its parent would, the graphics' origin at its top left.
    void paint(juce::Graphics& g) override;
    // No pixels are kept, so nothing goes stale: repaints pass on up to the window. An area by
    // area walk notes where they were.
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    void releaseResources() override { }

private:
    struct AreaWalk;

    void paintAreaByArea(juce::Graphics& g, const juce::RectangleList<int>& areas);

    juce::Component& owner;
    const Walk walk;
    // The areas repainted since the last paint, in the owner's coordinates, apart from one another;
    // none once the whole was repainted or too many areas came to be worth walking one by one.
    juce::RectangleList<int> repainted;
    bool repaintedWhole = false;
    // Kept between paints for its storage.
    std::unique_ptr<AreaWalk> areaWalk;
};

// Repaints an area of a component as component.repaint(area) does, walking up its parents in one
// loop where the framework makes a call of several steps per parent: a bar deep in a page repaints
// thirty times a second. From the first parent that is transformed, keeps an image other than a
// SubtreePainter (which keeps nothing) or has no parent, the framework's own repaint goes on.
void repaintArea(juce::Component& component, juce::Rectangle<int> area);

} // namespace korvalund
