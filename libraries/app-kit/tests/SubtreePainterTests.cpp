#include "korvalund/testsupport/PaintedWindow.h"
#include "korvalund/widgets/BackdropImage.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/SubtreePainter.h"

#include "PaintedScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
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
        g.drawRect(getLocalBounds(), 3);
    }
};

// A window's content of every kind the walk meets: opaque and translucent fills, a container of
// them, a child with an image of its own, an unclipped child that fills only its own bounds, a
// faded one and a faded container, both claiming opaque parts, a rotated one, an opaque one on
// top, a frame drawn over children, a cover deep in a framed nest under a later sibling, and a
// translucent veil over everything.
struct Scene
{
    explicit Scene(std::optional<korvalund::SubtreePainter::Walk> walk)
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
        barFill.setPaintFunction(
            [this](juce::Graphics& g)
            {
                g.setColour(juce::Colours::orange);
                g.fillRect(barFill.getLocalBounds());
            });
        add(holder, faded, { 20, 60, 30, 20 });
        faded.setAlpha(0.5f);
        add(holder, turned, { 55, 55, 20, 20 });
        turned.setTransform(juce::AffineTransform::rotation(0.4f, 65.0f, 65.0f));
        add(holder, top, { 30, 20, 15, 15 });
        add(top, inTop, { 2, 2, 5, 5 });
        add(holder, framed, { 88, 10, 20, 60 });
        add(framed, inFrame, { 2, 2, 16, 56 });
        add(holder, fadedGroup, { 0, 70, 20, 20 });
        fadedGroup.setAlpha(0.4f);
        add(fadedGroup, inFaded, { 4, 4, 12, 12 });
        add(holder, nest, { 92, 72, 16, 16 });
        add(nest, nestInner, { 1, 1, 12, 12 });
        add(nestInner, nestLeaf, { 1, 1, 8, 8 });
        add(nestInner, nestOver, { 5, 5, 6, 6 });
        add(holder, veil, { 0, 0, 110, 90 });
        if (walk)
            korvalund::SubtreePainter::install(holder, *walk);
        // What is drawn faded hides nothing: a correct tree claims no opacity there, and the walk,
        // given the claims, must paint as the framework paints the tree without them.
        else
            for (auto* fadedPart : { &faded, &inFaded })
                fadedPart->setOpaque(false);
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
    Fill inTop { juce::Colours::navy, true };
    Framed framed;
    Fill inFrame { juce::Colours::darkgreen, true };
    juce::Component fadedGroup;
    Fill inFaded { juce::Colours::magenta, true };
    Framed nest;
    juce::Component nestInner;
    Fill nestLeaf { juce::Colours::orange, true };
    Fill nestOver { juce::Colours::white.withAlpha(0.5f), false };
    Fill veil { juce::Colours::white.withAlpha(0.2f), false };
    // Not in the tree until a test puts it there.
    Fill spare { juce::Colours::lime.withAlpha(0.3f), false };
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
    Scene framework(std::nullopt);
    Scene walked(korvalund::SubtreePainter::Walk::wholeClip);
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
    Scene walked(korvalund::SubtreePainter::Walk::wholeClip);
    walked.holder.setPaintingIsUnclipped(true);
    walked.back.setBounds(-5, -5, 120, 100);
    Scene framework(std::nullopt);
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

bool areNearlyEqual(juce::Colour a, juce::Colour b)
{
    const auto near = [](juce::uint8 x, juce::uint8 y) { return std::abs(int(x) - int(y)) <= 2; };
    return near(a.getAlpha(), b.getAlpha()) && near(a.getRed(), b.getRed()) && near(a.getGreen(), b.getGreen())
        && near(a.getBlue(), b.getBlue());
}

// The rotated child fills its clip's bounds, turned: where the clip's rectangles end inside it, its
// anti-aliased edge falls a level or two apart. A pixel painted twice over a translucent fill is
// tens of levels off.
void expectNearlyTheSame(const juce::Image& actual, const juce::Image& expected)
{
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            ASSERT_TRUE(areNearlyEqual(actual.getPixelAt(x, y), expected.getPixelAt(x, y)))
                << x << ", " << y << ": " << actual.getPixelAt(x, y).toString() << " for "
                << expected.getPixelAt(x, y).toString();
}

// A walk area by area paints what the framework paints over the same clip, where the areas
// repainted overlap, where the clip holds more than them or not all of them, and after the whole
// was repainted, where the bounds of one way's areas hold another's, and where one area's cover lies
// inside another's; the translucent fill shows a pixel painted twice.
TEST(SubtreePainter, AWalkAreaByAreaPaintsWhatTheFrameworkPaints)
{
    using Part = juce::Component& (*)(Scene&);
    struct Repaint
    {
        Part component;
        juce::Rectangle<int> area;
        bool quick;
    };
    struct Case
    {
        const char* name;
        std::vector<Repaint> repaints;
        // Added to the clip, and taken from it.
        juce::RectangleList<int> alsoInClip;
        juce::Rectangle<int> notInClip;
    };
    const Part barFill = [](Scene& scene) -> juce::Component& { return scene.barFill; };
    const Part green = [](Scene& scene) -> juce::Component& { return scene.green; };
    const Part holder = [](Scene& scene) -> juce::Component& { return scene.holder; };
    const Part faded = [](Scene& scene) -> juce::Component& { return scene.faded; };
    const Part inFrame = [](Scene& scene) -> juce::Component& { return scene.inFrame; };
    const Part blue = [](Scene& scene) -> juce::Component& { return scene.blue; };
    const Part top = [](Scene& scene) -> juce::Component& { return scene.top; };
    const Part inTop = [](Scene& scene) -> juce::Component& { return scene.inTop; };
    const Part nestLeaf = [](Scene& scene) -> juce::Component& { return scene.nestLeaf; };
    const Case cases[] = {
        { "rows of the bar and of the translucent fill",
            { { barFill, { 0, 15, 10, 3 }, true }, { green, { 2, 2, 10, 3 }, true },
                { green, { 2, 12, 10, 3 }, false } },
            {}, {} },
        { "areas that overlap", { { holder, { 20, 20, 30, 15 }, false }, { green, { 0, 0, 30, 20 }, true } }, {}, {} },
        { "a clip beyond the areas, over the faded ones",
            { { barFill, { 0, 40, 10, 2 }, true }, { faded, { 0, 0, 30, 5 }, true } }, areas({ { 0, 72, 60, 18 } }),
            {} },
        { "an area the clip leaves out",
            { { green, { 0, 0, 10, 2 }, true }, { green, { 0, 10, 10, 2 }, true }, { barFill, { 0, 0, 10, 5 }, true } },
            {}, { 70, 0, 50, 100 } },
        { "inside opaque parts, under later siblings and a frame drawn over children",
            { { inFrame, { 0, 0, 16, 3 }, true }, { blue, { 8, 10, 10, 4 }, true } }, {}, {} },
        { "bounds of one way's areas around another's, a cover inside a cover",
            { { blue, { 1, 1, 18, 2 }, true }, { blue, { 1, 10, 18, 2 }, true }, { top, { 2, 8, 3, 2 }, true },
                { inTop, { 1, 0, 2, 2 }, true } },
            {}, {} },
        { "one area", { { green, { 0, 0, 10, 2 }, true } }, {}, {} },
        { "a way alone from where the ways part, down to a cover under a later sibling and a frame",
            { { nestLeaf, { 0, 0, 8, 6 }, true }, { blue, { 8, 10, 10, 4 }, true } }, {}, {} },
    };
    for (const auto wholeRepainted : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.name) + (wholeRepainted ? ", after a repaint of the whole" : ""));
            Scene framework(std::nullopt);
            Scene walked(korvalund::SubtreePainter::Walk::areaByArea);
            // As a window paints the whole once it shows.
            walked.paint(areas({ { 0, 0, 120, 100 } }));
            auto clip = c.alsoInClip;
            if (wholeRepainted)
                walked.holder.repaint();
            for (const auto& repaint : c.repaints)
            {
                auto& component = repaint.component(walked);
                if (repaint.quick)
                    korvalund::repaintArea(component, repaint.area);
                else
                    component.repaint(repaint.area);
                clip.add(
                    walked.root.getLocalArea(&component, repaint.area.getIntersection(component.getLocalBounds())));
            }
            clip.subtract(c.notInClip);
            const auto expected = framework.paint(clip);
            const auto actual = walked.paint(clip);
            expectNearlyTheSame(actual, expected);
        }
    }
}

// A walk area by area starts from the ways it found at its last paint: after a change of the tree
// it still paints what the framework paints.
TEST(SubtreePainter, AWalkAreaByAreaFollowsTheTreeAsItChanges)
{
    struct Case
    {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        { "the cover hidden", [](Scene& scene) { scene.barFill.setVisible(false); } },
        { "the cover moved", [](Scene& scene) { scene.bar.setBounds(60, 20, 10, 60); } },
        { "the cover taken away", [](Scene& scene) { scene.bar.removeChildComponent(&scene.barFill); } },
        { "another in the cover's place",
            [](Scene& scene)
            {
                scene.bar.removeChildComponent(&scene.barFill);
                Scene::add(scene.bar, scene.spare, { 0, 0, 10, 80 });
            } },
        { "the cover no longer opaque",
            [](Scene& scene)
            {
                scene.inTop.colour = juce::Colours::navy.withAlpha(0.5f);
                scene.inTop.setOpaque(false);
            } },
        { "a parent faded", [](Scene& scene) { scene.group.setAlpha(0.5f); } },
        { "a parent turned",
            [](Scene& scene) { scene.group.setTransform(juce::AffineTransform::rotation(0.2f, 20.0f, 20.0f)); } },
        { "an opaque one shown in front", [](Scene& scene) { scene.hidden.setVisible(true); } },
    };
    const auto repaintAreas = [](Scene& scene)
    {
        juce::RectangleList<int> clip;
        const std::pair<juce::Component*, juce::Rectangle<int>> repaints[] = {
            { &scene.bar, { 0, 40, 10, 3 } },
            { &scene.blue, { 2, 2, 10, 3 } },
            { &scene.inTop, { 1, 1, 2, 2 } },
            { &scene.inFrame, { 0, 5, 16, 3 } },
        };
        for (const auto& [component, area] : repaints)
        {
            korvalund::repaintArea(*component, area);
            clip.add(scene.root.getLocalArea(component, area));
        }
        return clip;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene framework(std::nullopt);
        Scene walked(korvalund::SubtreePainter::Walk::areaByArea);
        walked.paint(areas({ { 0, 0, 120, 100 } }));
        walked.paint(repaintAreas(walked));
        c.change(framework);
        c.change(walked);
        const auto clip = repaintAreas(walked);
        expectNearlyTheSame(walked.paint(clip), framework.paint(clip));
    }
}

// A component drawn faded, itself or inside a faded parent, hides nothing, whatever its opaque flag
// says. The framework leaves what lies behind such a one unpainted (its parent's fill, an earlier
// sibling), and the window's cleared pixels show through the fading; the walk paints what lies
// behind, as the tree looks with nothing taken for opaque.
TEST(SubtreePainter, TakesNoFadedComponentForOpaque)
{
    juce::Component root;
    Fill holder { juce::Colours::darkgrey, true };
    Fill back { juce::Colours::green.withAlpha(0.5f), false };
    Fill fadedOpaque { juce::Colours::blue, true };
    juce::Component fadedBox;
    Fill inFadedBox { juce::Colours::red, true };
    root.setBounds(0, 0, 60, 40);
    Scene::add(root, holder, root.getLocalBounds());
    Scene::add(holder, back, holder.getLocalBounds());
    Scene::add(holder, fadedOpaque, { 5, 5, 20, 20 });
    fadedOpaque.setAlpha(0.5f);
    Scene::add(holder, fadedBox, { 32, 5, 20, 20 });
    fadedBox.setAlpha(0.5f);
    Scene::add(fadedBox, inFadedBox, { 2, 2, 16, 16 });
    const auto expected = korvalund::testsupport::PaintedWindow::paintEverythingOnce(root, 1.0f);
    for (const auto walk : { korvalund::SubtreePainter::Walk::wholeClip, korvalund::SubtreePainter::Walk::areaByArea })
    {
        SCOPED_TRACE(walk == korvalund::SubtreePainter::Walk::wholeClip ? "the whole clip" : "area by area");
        korvalund::SubtreePainter::install(holder, walk);
        korvalund::testsupport::PaintedWindow window(root, 1.0f);
        window.paintWhole();
        auto difference = korvalund::testsupport::describeFirstDifference(window.getImage(), expected);
        EXPECT_FALSE(difference.has_value()) << "painted whole: " << *difference;
        korvalund::repaintArea(fadedOpaque, { 2, 2, 10, 4 });
        korvalund::repaintArea(inFadedBox, { 2, 8, 10, 4 });
        window.paintFrame();
        // A frame's clip composes the translucent parts a level apart.
        difference = korvalund::testsupport::describeFirstDifference(window.getImage(), expected, 2);
        EXPECT_FALSE(difference.has_value()) << "painted in parts: " << *difference;
    }
}

// A paint on the way may change the tree the walk has planned its ways through: take a child
// away, delete one, or move one among its siblings. The walk never follows a way to a child that
// went, and over the areas it paints after the change it paints what the framework paints over
// the tree as the change left it.
TEST(SubtreePainter, AWalkAreaByAreaSurvivesAPaintThatChangesTheTree)
{
    // The holder's children, back to front: an opaque back, the component whose paint makes the
    // change, a container of a cover repainted in two areas, a container of a cover repainted in
    // one, and a translucent veil over all.
    struct Tree
    {
        explicit Tree(bool walked)
        {
            root.setBounds(0, 0, 60, 40);
            root.setVisible(true);
            holder.setBounds(root.getLocalBounds());
            root.addAndMakeVisible(holder);
            Scene::add(holder, back, holder.getLocalBounds());
            Scene::add(holder, changer, { 2, 2, 10, 10 });
            changer.setOpaque(true);
            changer.setPaintFunction(
                [this](juce::Graphics& g)
                {
                    if (const auto change = std::exchange(changeWhilePainting, nullptr))
                        change();
                    g.fillAll(juce::Colours::teal);
                });
            Scene::add(holder, *box, { 15, 5, 25, 30 });
            Scene::add(*box, *cover, { 5, 5, 15, 20 });
            Scene::add(holder, *frame, { 45, 5, 12, 12 });
            Scene::add(*frame, *lonelyCover, { 2, 2, 8, 8 });
            Scene::add(holder, veil, holder.getLocalBounds());
            if (walked)
                korvalund::SubtreePainter::install(holder, korvalund::SubtreePainter::Walk::areaByArea);
        }

        // Paints the whole, then the changer and areas of the covers, made with the change done by
        // the changer's paint or before the paint.
        juce::Image paintChanged(const std::function<void(Tree&)>& change, bool duringThePaint)
        {
            korvalund::testsupport::PaintedWindow window(root, 1.0f);
            window.paintWhole();
            korvalund::repaintArea(changer, { 0, 0, 4, 4 });
            korvalund::repaintArea(*cover, { 2, 2, 6, 3 });
            korvalund::repaintArea(*cover, { 2, 12, 6, 3 });
            korvalund::repaintArea(*lonelyCover, { 1, 1, 3, 3 });
            if (duringThePaint)
                changeWhilePainting = [this, change] { change(*this); };
            else
                change(*this);
            window.paintFrame();
            return window.getImage();
        }

        juce::Component root;
        juce::Component holder;
        Fill back { juce::Colours::darkblue, true };
        korvalund::Canvas changer;
        std::unique_ptr<juce::Component> box = std::make_unique<juce::Component>();
        std::unique_ptr<Fill> cover = std::make_unique<Fill>(juce::Colours::orange, true);
        std::unique_ptr<juce::Component> frame = std::make_unique<juce::Component>();
        std::unique_ptr<Fill> lonelyCover = std::make_unique<Fill>(juce::Colours::red, true);
        Fill veil { juce::Colours::white.withAlpha(0.25f), false };
        std::function<void()> changeWhilePainting;
    };
    struct Case
    {
        const char* name;
        std::function<void(Tree&)> change;
    };
    const Case cases[] = {
        { "a container on a shared way deleted", [](Tree& tree) { tree.box.reset(); } },
        { "a cover on a shared way deleted", [](Tree& tree) { tree.cover.reset(); } },
        { "a cover on a way of its own deleted", [](Tree& tree) { tree.lonelyCover.reset(); } },
        { "a container taken away", [](Tree& tree) { tree.holder.removeChildComponent(tree.box.get()); } },
        { "an earlier child taken away", [](Tree& tree) { tree.holder.removeChildComponent(&tree.back); } },
        { "the changer moved to the front", [](Tree& tree) { tree.changer.toFront(false); } },
    };
    // Where the covers were repainted: the changer's own area was painted before it made the change.
    const juce::Rectangle<int> compared[] = { { 22, 12, 6, 3 }, { 22, 22, 6, 3 }, { 48, 8, 3, 3 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tree walked(true);
        Tree framework(false);
        const auto actual = walked.paintChanged(c.change, true);
        const auto expected = framework.paintChanged(c.change, false);
        for (const auto& area : compared)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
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

// A page fills its background and a panel as large as most of it, kept as an image, covers that:
// the page's own painting leaves out what the panel's image covers all below it, wherever the panel
// is drawn plainly, and every frame looks as the framework's.
TEST(SubtreePainter, APageLeavesOutOfItsOwnPaintingWhatALargeKeptImageInsideItCovers)
{
    struct Page : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            g.fillAll(juce::Colours::teal);
            paintedUnderPanel = g.clipRegionIntersects({ 300, 200, 1, 1 });
        }
        bool paintedUnderPanel = false;
    };
    struct Case
    {
        const char* name;
        std::function<void(juce::Component& layer, juce::Component& panel)> prepare;
        bool pagePaintsUnderPanel;
    };
    const Case cases[] = {
        { "drawn plainly", [](juce::Component&, juce::Component&) {}, false },
        { "inside a faded layer", [](juce::Component& layer, juce::Component&) { layer.setAlpha(0.5f); }, true },
        { "faded itself", [](juce::Component&, juce::Component& panel) { panel.setAlpha(0.7f); }, true },
        { "hidden", [](juce::Component&, juce::Component& panel) { panel.setVisible(false); }, true },
    };
    struct Scene
    {
        juce::Component root;
        Page page;
        juce::Component layer;
        korvalund::Canvas panel;

        explicit Scene(std::optional<korvalund::SubtreePainter::Walk> walk)
        {
            root.setBounds(0, 0, 620, 420);
            page.setBounds(10, 10, 600, 400);
            layer.setBounds(page.getLocalBounds());
            panel.setBounds(20, 20, 560, 360);
            root.addAndMakeVisible(page);
            page.addAndMakeVisible(layer);
            layer.addAndMakeVisible(panel);
            panel.setPaintFunction(
                [](juce::Graphics& g)
                {
                    g.setColour(juce::Colours::darkgrey);
                    g.fillRoundedRectangle(0.0f, 0.0f, 560.0f, 360.0f, 12.0f);
                    g.setGradientFill(juce::ColourGradient(
                        juce::Colours::darkred, 0.0f, 0.0f, juce::Colours::navy, 560.0f, 0.0f, false));
                    g.fillRect(40, 100, 480, 30);
                    g.setColour(juce::Colours::white.withAlpha(0.4f));
                    g.fillRect(60, 250, 200, 20);
                });
            if (walk)
            {
                panel.setCachedComponentImage(new korvalund::BackdropImage(panel));
                korvalund::SubtreePainter::install(page, *walk);
            }
            else
            {
                panel.setBufferedToImage(true);
            }
        }
    };
    for (const auto walk : { korvalund::SubtreePainter::Walk::wholeClip, korvalund::SubtreePainter::Walk::areaByArea })
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.name) + (walk == korvalund::SubtreePainter::Walk::wholeClip ? "" : ", area by area"));
            Scene framework(std::nullopt);
            Scene walked(walk);
            c.prepare(framework.layer, framework.panel);
            c.prepare(walked.layer, walked.panel);
            // The first frame makes the image; the later ones find it made.
            for (const auto& area : { walked.root.getLocalBounds(), juce::Rectangle<int>(15, 25, 600, 60),
                     juce::Rectangle<int>(0, 0, 400, 330), walked.root.getLocalBounds() })
            {
                SCOPED_TRACE(area.toString());
                const auto expected = korvalund::testing::paintOver(framework.root, juce::Colours::black, 620, 420, area);
                const auto actual = korvalund::testing::paintOver(walked.root, juce::Colours::black, 620, 420, area);
                for (int y = 0; y < expected.getHeight(); ++y)
                    for (int x = 0; x < expected.getWidth(); ++x)
                        ASSERT_EQ(actual.getPixelAt(x, y), expected.getPixelAt(x, y)) << x << ", " << y;
            }
            EXPECT_EQ(walked.page.paintedUnderPanel, c.pagePaintsUnderPanel);
        }
}

} // namespace

} // namespace subtreePainterTests
