#include "korvalund/widgets/BackdropImage.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/SubtreePainter.h"

#include "PaintedScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace subtreePainterTests
{

namespace
{

// Fills the whole clip: outside its bounds too, unless something clips it.
struct Fill : juce::Component
{
    Fill(juce::Colour colourToUse, bool opaque)
        : colour(colourToUse)
    {
        setOpaque(opaque);
    }
    void paint(juce::Graphics& g) override { g.fillAll(colour); }
    juce::Colour colour;
};

// Draws a frame over its children.
struct Framed : juce::Component
{
    void paintOverChildren(juce::Graphics& g) override
    {
        g.setColour(juce::Colours::white);
        g.drawRect(getLocalBounds(), 2);
    }
};

// A window's content of every kind the walk meets: opaque and translucent fills, a container of
// them, a child with an image of its own, an unclipped child that fills only its own bounds, a
// faded one, a rotated one, an opaque one on top, and a frame drawn over children.
struct Scene
{
    explicit Scene(bool painted)
    {
        root.setBounds(0, 0, 120, 100);
        holder.setBounds(5, 5, 110, 90);
        root.addAndMakeVisible(holder);

        add(holder, back, { 0, 0, 110, 90 });
        korvalund::keepAsImage(back);
        add(holder, group, { 10, 10, 60, 50 });
        add(group, blue, { 5, 5, 20, 20 });
        add(group, green, { 15, 15, 30, 20 });
        add(group, hidden, { 0, 0, 60, 50 });
        hidden.setVisible(false);
        add(holder, bar, { 75, 5, 10, 80 });
        add(bar, barFill, { 0, 0, 10, 80 });
        barFill.setPaintingIsUnclipped(true);
        barFill.setOpaque(true);
        barFill.setPaintFunction([this](juce::Graphics& g)
            { g.setColour(juce::Colours::orange); g.fillRect(barFill.getLocalBounds()); });
        add(holder, faded, { 20, 60, 30, 20 });
        faded.setAlpha(0.5f);
        add(holder, turned, { 55, 55, 20, 20 });
        turned.setTransform(juce::AffineTransform::rotation(0.4f, 65.0f, 65.0f));
        add(holder, top, { 30, 20, 15, 15 });
        add(holder, framed, { 88, 10, 20, 60 });
        add(framed, inFrame, { 2, 2, 16, 56 });
        add(holder, fadedGroup, { 0, 70, 20, 20 });
        fadedGroup.setAlpha(0.4f);
        add(fadedGroup, inFaded, { 4, 4, 12, 12 });
        if (painted)
            korvalund::SubtreePainter::install(holder);
    }

    static void add(juce::Component& parent, juce::Component& child, juce::Rectangle<int> bounds)
    {
        child.setBounds(bounds);
        parent.addAndMakeVisible(child);
    }

    juce::Image paint(const juce::RectangleList<int>& area)
    {
        return korvalund::testing::paintOver(root, juce::Colours::black, 120, 100, area);
    }

    juce::Component root;
    juce::Component holder;
    Fill back { juce::Colours::red.withAlpha(0.6f), false };
    juce::Component group;
    Fill blue { juce::Colours::blue, true };
    Fill green { juce::Colours::green.withAlpha(0.5f), false };
    Fill hidden { juce::Colours::pink, true };
    Fill bar { juce::Colours::purple, true };
    korvalund::Canvas barFill;
    Fill faded { juce::Colours::cyan, true };
    Fill turned { juce::Colours::yellow, false };
    Fill top { juce::Colours::grey, true };
    Framed framed;
    Fill inFrame { juce::Colours::darkgreen, true };
    juce::Component fadedGroup;
    Fill inFaded { juce::Colours::magenta, true };
};

juce::RectangleList<int> areas(std::initializer_list<juce::Rectangle<int>> list)
{
    juce::RectangleList<int> result;
    for (const auto& r : list)
        result.add(r);
    return result;
}

// The walk paints exactly what the framework paints, for clips of one and of several rectangles:
// inside opaque parts, across siblings, over the kept image, the unclipped, faded and rotated
// children and the frame drawn over children.
TEST(SubtreePainter, PaintsWhatTheFrameworkPaints)
{
    struct Case
    {
        const char* name;
        juce::RectangleList<int> area;
    };
    const Case cases[] = {
        { "everything", areas({ { 0, 0, 120, 100 } }) },
        { "inside an opaque bar", areas({ { 82, 30, 6, 4 } }) },
        { "rows of the bar and of a fill", areas({ { 80, 20, 10, 3 }, { 20, 18, 10, 3 } }) },
        { "across the opaque child and its translucent sibling", areas({ { 15, 15, 50, 20 } }) },
        { "over the rotated one and the faded one", areas({ { 50, 55, 40, 35 }, { 20, 70, 20, 5 } }) },
        { "over the frame drawn over children", areas({ { 90, 12, 18, 10 } }) },
        { "partly outside the holder", areas({ { 0, 0, 12, 100 }, { 100, 90, 20, 10 } }) },
        { "over a faded container of an opaque one", areas({ { 2, 72, 14, 10 } }) },
    };
    Scene framework(false);
    Scene walked(true);
    ASSERT_TRUE(korvalund::SubtreePainter::isInstalledOn(walked.holder));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto expected = framework.paint(c.area);
        const auto actual = walked.paint(c.area);
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                ASSERT_EQ(actual.getPixelAt(x, y), expected.getPixelAt(x, y)) << x << ", " << y;
    }
}

// An owner that paints unclipped keeps to its bounds: what it holds reaches beyond them, and the
// walk cuts it off there as its parent would have.
TEST(SubtreePainter, AnUnclippedOwnerStaysInsideItsBounds)
{
    Scene walked(true);
    walked.holder.setPaintingIsUnclipped(true);
    walked.back.setBounds(-5, -5, 120, 100);
    Scene framework(false);
    framework.back.setBounds(-5, -5, 120, 100);
    for (const auto& area : { areas({ { 0, 0, 120, 100 } }), areas({ { 0, 0, 8, 8 }, { 60, 40, 10, 10 } }) })
    {
        const auto expected = framework.paint(area);
        const auto actual = walked.paint(area);
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                ASSERT_EQ(actual.getPixelAt(x, y), expected.getPixelAt(x, y)) << x << ", " << y;
    }
}

// Records the areas that repaints ask of the top of a tree, and stops them there.
struct RepaintRecorder final : juce::CachedComponentImage
{
    void paint(juce::Graphics&) override { }
    bool invalidateAll() override
    {
        areas.push_back({ 0, 0, -1, -1 });
        return false;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        areas.push_back(area);
        return false;
    }
    void releaseResources() override { }
    std::vector<juce::Rectangle<int>> areas;
};

// A quick repaint reaches the top with the area the framework's repaint gives it, through a
// painter of subtrees, a parent that clips it and a transformed one; a hidden parent stops both.
TEST(SubtreePainter, ARepaintOfAnAreaReachesTheTopAsTheFrameworksDoes)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> area;
        bool hideTheMiddle;
        bool turnTheMiddle;
    };
    const Case cases[] = {
        { "inside", { 2, 3, 4, 5 }, false, false },
        { "cut by a parent", { 0, 0, 50, 50 }, false, false },
        { "behind a hidden parent", { 2, 3, 4, 5 }, true, false },
        { "under a transformed parent", { 2, 3, 4, 5 }, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::Component top;
        juce::Component middle;
        juce::Component painted;
        juce::Component leaf;
        top.setBounds(0, 0, 100, 100);
        top.setVisible(true);
        Scene::add(top, middle, { 10, 10, 30, 30 });
        Scene::add(middle, painted, { 5, 5, 40, 40 });
        Scene::add(painted, leaf, { 3, 4, 20, 20 });
        korvalund::SubtreePainter::install(painted);
        middle.setVisible(! c.hideTheMiddle);
        if (c.turnTheMiddle)
            middle.setTransform(juce::AffineTransform::scale(2.0f));
        auto* recorder = new RepaintRecorder;
        top.setCachedComponentImage(recorder);
        recorder->areas.clear();

        leaf.repaint(c.area);
        const auto expected = recorder->areas;
        recorder->areas.clear();
        korvalund::repaintArea(leaf, c.area);
        EXPECT_EQ(recorder->areas, expected);
        EXPECT_EQ(expected.empty(), c.hideTheMiddle);
        top.removeAllChildren();
        middle.removeAllChildren();
        painted.removeAllChildren();
    }
}

} // namespace

} // namespace subtreePainterTests
