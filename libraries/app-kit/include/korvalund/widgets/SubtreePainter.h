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
// A child that is transformed, translucent, has an effect or a cached image of its own is painted
// by the framework's own path. Message thread only.
//
//     SubtreePainter::install(meter);

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvalund
{

class SubtreePainter final : public juce::CachedComponentImage
{
public:
    explicit SubtreePainter(juce::Component& owner);

    // Gives the component a painter of its own, replacing any cached image it had.
    static void install(juce::Component& component);
    static bool isInstalledOn(const juce::Component& component);

    // Paints the component as its parent would, the graphics' origin at its top left.
    void paint(juce::Graphics& g) override;
    // Nothing is kept, so nothing goes stale: repaints pass on up to the window.
    bool invalidateAll() override { return true; }
    bool invalidate(const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override { }

private:
    juce::Component& owner;
};

// Repaints an area of a component as component.repaint(area) does, walking up its parents in one
// loop where the framework makes a call of several steps per parent: a bar deep in a page repaints
// thirty times a second. From the first parent that is transformed, keeps an image other than a
// SubtreePainter (which keeps nothing) or has no parent, the framework's own repaint goes on.
void repaintArea(juce::Component& component, juce::Rectangle<int> area);

} // namespace korvalund
