#include "korvalund/testsupport/PaintedWindow.h"
#include "korvalund/widgets/BackdropImage.h"
#include "korvalund/widgets/SubtreePainter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace generatedScenePaintingTests
{

namespace
{

using korvalund::testsupport::PaintedWindow;

// What a generated component draws. Every one keeps to its bounds.
enum class Kind
{
    fill,  // its bounds in one colour
    shape, // a shape with a mark inside, both with edges inside pixels
    bar,   // a level bar: rows from its top filled, above them a backdrop or nothing
    group, // a container that may fill itself and draw a frame over its children
};

// How the kit paints a component of the walked scene. The framework's scene paints every one
// itself.
enum class Kit
{
    none,
    keptImage,
    backdrop,
    subtreePainter,
};

struct NodeSpec
{
    int parent; // index of an earlier node, or -1 for the content
    Kind kind;
    juce::Rectangle<int> bounds;
    juce::Colour colour;
    // Whether the drawing covers the bounds in opaque colours: such a component is flagged opaque
    // while it is drawn at full opacity.
    bool paintsOpaque;
    float alpha;
    bool visible;
    bool unclipped;
    bool frameOverChildren;
    Kit kit;
};

struct Change
{
    enum class What
    {
        recolour,
        level,
        mark,
        fade,
        visibility,
        move,
    };
    What what;
    int node;
    int value;
    bool quickRepaint;
};

struct SceneSpec
{
    bool contentOpaque;
    std::vector<NodeSpec> nodes;
    std::vector<std::vector<Change>> frames;
};

constexpr int sceneWidth = 64;
constexpr int sceneHeight = 48;

juce::Colour colourFor(int value, bool opaque)
{
    const auto hue = static_cast<float>(value % 12) / 12.0f;
    const auto alpha = opaque ? 1.0f : 0.25f + 0.15f * static_cast<float>(value % 4);
    return juce::Colour::fromHSV(hue, 0.7f, 0.4f + 0.1f * static_cast<float>(value % 5), alpha);
}

struct Node : juce::Component
{
    explicit Node(const NodeSpec& spec)
        : kind(spec.kind)
        , colour(spec.colour)
        , paintsOpaque(spec.paintsOpaque)
        , frameOverChildren(spec.frameOverChildren)
    {
        setBounds(spec.bounds);
        setAlpha(spec.alpha);
        setVisible(spec.visible);
        setPaintingIsUnclipped(spec.unclipped);
        top = getHeight() / 2;
        mark = markAt(2, 2);
        updateOpacity();
    }

    // Opaque only while what it draws reaches the window unfaded, as every component of a correct
    // tree is: the framework takes a faded opaque component, or one inside a faded parent, for one
    // that hides what lies behind it.
    void updateOpacity()
    {
        auto unfaded = true;
        for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
            unfaded = unfaded && c->getAlpha() >= 1.0f;
        setOpaque(paintsOpaque && unfaded);
    }

    // Up to four pixels square, inside the bounds.
    juce::Rectangle<int> markAt(int x, int y) const
    {
        const auto width = std::min(4, getWidth());
        const auto height = std::min(4, getHeight());
        return { x % (getWidth() - width + 1), y % (getHeight() - height + 1), width, height };
    }

    void paint(juce::Graphics& g) override
    {
        const auto bounds = getLocalBounds();
        switch (kind)
        {
            case Kind::fill:
                g.setColour(colour);
                g.fillRect(bounds);
                break;
            case Kind::shape:
            {
                // Straight edges between pixels: at a scale above one the framework flattens a
                // curve a little differently at another origin, and a kept image is made at its
                // own.
                g.setColour(colour);
                g.fillRect(bounds.toFloat().reduced(0.3f, 0.6f));
                juce::Path triangle;
                const auto m = mark.toFloat();
                triangle.addTriangle(m.getX() + 0.2f, m.getBottom() - 0.4f, m.getCentreX() + 0.3f, m.getY() + 0.1f,
                    m.getRight() - 0.1f, m.getBottom() - 0.7f);
                g.setColour(juce::Colours::white.withAlpha(0.6f));
                g.fillPath(triangle);
                break;
            }
            case Kind::bar:
                if (paintsOpaque)
                {
                    g.setColour(juce::Colours::darkgrey);
                    g.fillRect(bounds.withBottom(top));
                }
                g.setColour(colour);
                g.fillRect(bounds.withTop(top));
                break;
            case Kind::group:
                if (! colour.isTransparent())
                {
                    g.setColour(colour);
                    g.fillRect(bounds);
                }
                break;
        }
    }

    void paintOverChildren(juce::Graphics& g) override
    {
        if (! frameOverChildren)
            return;
        g.setColour(juce::Colours::white.withAlpha(0.4f));
        g.drawRect(getLocalBounds(), 1);
    }

    Kind kind;
    juce::Colour colour;
    bool paintsOpaque;
    bool frameOverChildren;
    int top = 0;
    juce::Rectangle<int> mark;
};

// Scenes a window of the application might hold: plain, opaque, translucent, faded and hidden
// components, nested, with the kit's painters and kept images where the application puts them,
// and frames of changes that repaint all or part of a component.
SceneSpec generateScene(unsigned seed)
{
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto chance = [&](int percent) { return below(100) < percent; };

    SceneSpec scene;
    scene.contentOpaque = chance(50);
    std::vector<juce::Rectangle<int>> sizes;
    const auto count = 6 + below(10);
    for (int index = 0; index < count; ++index)
    {
        NodeSpec node {};
        // Containers take the children that come after them.
        std::vector<int> groups;
        for (int earlier = 0; earlier < index; ++earlier)
            if (scene.nodes[static_cast<std::size_t>(earlier)].kind == Kind::group)
                groups.push_back(earlier);
        node.parent = groups.empty() || chance(35) ? -1 : groups[static_cast<std::size_t>(below(static_cast<int>(groups.size())))];
        const auto space = node.parent < 0 ? juce::Rectangle<int>(sceneWidth, sceneHeight)
                                           : scene.nodes[static_cast<std::size_t>(node.parent)].bounds.withZeroOrigin();
        const auto roll = below(100);
        node.kind = roll < 25 ? Kind::fill : roll < 45 ? Kind::shape : roll < 70 ? Kind::bar : Kind::group;
        // Some reach past their parent, which clips them.
        const auto width = std::max(3, below(std::max(4, space.getWidth() * 3 / 4)) + 3);
        const auto height = std::max(3, below(std::max(4, space.getHeight() * 3 / 4)) + 3);
        node.bounds = { below(std::max(1, space.getWidth() - width / 2)) - 1,
            below(std::max(1, space.getHeight() - height / 2)) - 1, width, height };
        node.paintsOpaque = node.kind != Kind::shape && chance(55);
        node.colour = node.kind == Kind::group && chance(40) ? juce::Colours::transparentBlack
                                                             : colourFor(below(60), node.paintsOpaque);
        if (node.colour.isTransparent())
            node.paintsOpaque = false;
        node.alpha = chance(80) ? 1.0f : (chance(50) ? 0.5f : 0.3f);
        node.visible = chance(90);
        // Only a leaf that lies inside its parent paints unclipped: one that reaches past it would
        // paint where its repaints, cut to the parent, never reach.
        node.unclipped = node.kind != Kind::group && space.contains(node.bounds) && chance(25);
        node.frameOverChildren = node.kind == Kind::group && chance(40);
        const auto kitRoll = below(100);
        if (node.kind == Kind::group)
            node.kit = kitRoll < 25 ? Kit::subtreePainter : kitRoll < 40 ? Kit::keptImage : Kit::none;
        else
            node.kit = kitRoll < 15 ? Kit::keptImage : Kit::none;
        scene.nodes.push_back(node);
        // A backdrop first inside some containers: a translucent panel as large as its parent,
        // drawn again only where nothing opaque in front covers it.
        if (node.kind == Kind::group && chance(40))
        {
            NodeSpec backdrop {};
            backdrop.parent = index;
            backdrop.kind = Kind::shape;
            backdrop.bounds = node.bounds.withZeroOrigin();
            backdrop.colour = colourFor(below(60), false);
            backdrop.alpha = 1.0f;
            backdrop.visible = true;
            backdrop.unclipped = chance(50);
            backdrop.kit = Kit::backdrop;
            scene.nodes.push_back(backdrop);
            ++index;
        }
    }

    const auto numNodes = static_cast<int>(scene.nodes.size());
    for (int frame = 0; frame < 8; ++frame)
    {
        std::vector<Change> changes;
        const auto numChanges = 1 + below(3);
        for (int n = 0; n < numChanges; ++n)
        {
            Change change {};
            change.node = below(numNodes);
            const auto& node = scene.nodes[static_cast<std::size_t>(change.node)];
            const auto roll = below(100);
            if (node.kind == Kind::bar && roll < 60)
                change.what = Change::What::level;
            else if (node.kind == Kind::shape && node.kit != Kit::backdrop && roll < 50)
                change.what = Change::What::mark;
            else if (roll < 60)
                change.what = Change::What::recolour;
            else if (roll < 75)
                change.what = Change::What::fade;
            else if (roll < 88 || node.unclipped)
                change.what = Change::What::visibility;
            else
                change.what = Change::What::move;
            change.value = below(1000);
            change.quickRepaint = chance(50);
            changes.push_back(change);
        }
        scene.frames.push_back(std::move(changes));
    }
    return scene;
}

struct Content : juce::Component
{
    void paint(juce::Graphics& g) override
    {
        if (isOpaque())
            g.fillAll(juce::Colours::darkslategrey);
    }
};

struct Scene
{
    Scene(const SceneSpec& spec, bool withKit)
    {
        root.setBounds(0, 0, sceneWidth, sceneHeight);
        content.setBounds(root.getLocalBounds());
        content.setOpaque(spec.contentOpaque);
        root.addAndMakeVisible(content);
        for (const auto& nodeSpec : spec.nodes)
        {
            auto& node = *nodes.emplace_back(std::make_unique<Node>(nodeSpec));
            auto& parent = nodeSpec.parent < 0 ? static_cast<juce::Component&>(content)
                                               : *nodes[static_cast<std::size_t>(nodeSpec.parent)];
            parent.addChildComponent(node);
            node.updateOpacity();
            if (! withKit)
                continue;
            switch (nodeSpec.kit)
            {
                case Kit::none:
                    break;
                case Kit::keptImage:
                    korvalund::keepAsImage(node);
                    break;
                case Kit::backdrop:
                    node.setCachedComponentImage(new korvalund::BackdropImage(node));
                    break;
                case Kit::subtreePainter:
                    korvalund::SubtreePainter::install(node);
                    break;
            }
        }
        if (withKit)
            korvalund::SubtreePainter::install(content, korvalund::SubtreePainter::Walk::areaByArea);
    }

    // The change, and the repaint it asks for as a component of the application would ask for it.
    void apply(const Change& change)
    {
        auto& node = *nodes[static_cast<std::size_t>(change.node)];
        const auto repaint = [&](juce::Component& component, juce::Rectangle<int> area)
        {
            if (change.quickRepaint)
                korvalund::repaintArea(component, area);
            else
                component.repaint(area);
        };
        switch (change.what)
        {
            case Change::What::recolour:
                node.colour = colourFor(change.value, node.paintsOpaque);
                repaint(node, node.getLocalBounds());
                break;
            case Change::What::level:
            {
                const auto newTop = change.value % (node.getHeight() + 1);
                const auto changed = juce::Rectangle<int>(0, std::min(node.top, newTop), node.getWidth(),
                    std::abs(node.top - newTop));
                node.top = newTop;
                repaint(node, changed);
                break;
            }
            case Change::What::mark:
            {
                const auto old = node.mark;
                node.mark = node.markAt(change.value, change.value / 7);
                repaint(node, old);
                repaint(node, node.mark);
                break;
            }
            case Change::What::fade:
                node.setAlpha(node.getAlpha() < 1.0f ? 1.0f : (change.value % 2 == 0 ? 0.5f : 0.3f));
                for (auto& each : nodes)
                    each->updateOpacity();
                break;
            case Change::What::visibility:
                node.setVisible(! node.isVisible());
                break;
            case Change::What::move:
            {
                // A window that shows the tree repaints both places itself; this one is not shown.
                const auto old = node.getBounds();
                node.setTopLeftPosition(old.getPosition() + juce::Point<int>(change.value % 5 - 2, change.value / 5 % 5 - 2));
                if (auto* parent = node.getParentComponent())
                    parent->repaint(old.getUnion(node.getBounds()));
                break;
            }
        }
    }

    juce::Component root;
    Content content;
    std::vector<std::unique_ptr<Node>> nodes;
};

// The walk and the kept images, painting frame after frame only what the repaints asked for over
// what the window cleared, leave the window as the framework leaves it painting the same scene in
// the same frames, at scales of whole and of fractional pixels. Their parts are composed in
// another order than the framework's, a few levels apart where they are translucent (at most 3 in
// 2,400 scenes); a stale, misplaced or twice-painted part is tens of levels off.
TEST(GeneratedScenePainting, FramesOfTheWalkPaintWhatTheFrameworkPaints)
{
    constexpr unsigned numScenes = 64;
    constexpr int tolerance = 3;
    for (const auto scale : { 1.0f, 1.25f, 1.5f, 2.0f })
        for (unsigned seed = 1; seed <= numScenes; ++seed)
        {
            SCOPED_TRACE("scene " + std::to_string(seed) + " at scale " + std::to_string(scale));
            const auto spec = generateScene(seed);
            Scene framework(spec, false);
            Scene walked(spec, true);
            PaintedWindow frameworkWindow(framework.root, scale);
            PaintedWindow walkedWindow(walked.root, scale);
            frameworkWindow.paintWhole();
            walkedWindow.paintWhole();
            for (std::size_t frame = 0; frame <= spec.frames.size(); ++frame)
            {
                SCOPED_TRACE("frame " + std::to_string(frame));
                if (frame > 0)
                {
                    for (const auto& change : spec.frames[frame - 1])
                    {
                        framework.apply(change);
                        walked.apply(change);
                    }
                    frameworkWindow.paintFrame();
                    walkedWindow.paintFrame();
                }
                const auto difference = korvalund::testsupport::describeFirstDifference(
                    walkedWindow.getImage(), frameworkWindow.getImage(), tolerance);
                ASSERT_FALSE(difference.has_value()) << *difference;
            }
        }
}

} // namespace

} // namespace generatedScenePaintingTests
