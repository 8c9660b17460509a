#include "korvalund/testsupport/PaintedWindow.h"
#include "korvalund/widgets/BackdropImage.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/ShadowComponent.h"
#include "korvalund/widgets/SubtreePainter.h"

#include "PaintedScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace backdropImageTests
{

namespace
{

// Claims to be opaque and paints nothing: whatever the image held before shows where the backdrop
// was left out under it.
struct OpaqueHole : juce::Component
{
    OpaqueHole() { setOpaque(true); }
    void paint(juce::Graphics&) override { }
};

// A red backdrop behind a transparent layer holding opaque holes: one in the open, one inside a
// small view that shows only part of it (as a scrolled view does), and one faded.
struct Scene
{
    explicit Scene(bool unclipped = false)
    {
        root.setBounds(0, 0, 100, 100);
        backdrop.setPaintFunction([](juce::Graphics& g) { g.fillAll(juce::Colours::red); });
        backdrop.setCachedComponentImage(new korvalund::BackdropImage(backdrop));
        backdrop.setPaintingIsUnclipped(unclipped);
        backdrop.setBounds(root.getLocalBounds());
        layer.setBounds(root.getLocalBounds());
        open.setBounds(10, 10, 20, 20);
        view.setBounds(50, 50, 20, 20);
        inView.setBounds(0, 0, 50, 50);
        faded.setBounds(10, 60, 20, 20);
        faded.setAlpha(0.5f);
        front.setBounds(70, 10, 20, 20);
        root.addAndMakeVisible(backdrop);
        root.addAndMakeVisible(layer);
        root.addAndMakeVisible(front);
        layer.addAndMakeVisible(open);
        layer.addAndMakeVisible(view);
        layer.addAndMakeVisible(faded);
        view.addAndMakeVisible(inView);
    }

    // The scene painted over blue, as a window paints the area a repaint asks for.
    juce::Image paint(juce::Rectangle<int> area)
    {
        return korvalund::testing::paintOver(root, juce::Colours::blue, 100, 100, area);
    }

    juce::Component root;
    korvalund::Canvas backdrop;
    juce::Component layer;
    OpaqueHole open;
    juce::Component view;
    OpaqueHole inView;
    OpaqueHole faded;
    OpaqueHole front;
};

TEST(BackdropImage, IsDrawnOnlyWhereNothingOpaqueInFrontCoversIt)
{
    struct Case
    {
        const char* name;
        juce::Point<int> pixel;
        juce::Colour expected;
    };
    const Case cases[] = {
        { "in the open", { 5, 5 }, juce::Colours::red },
        { "under an opaque component", { 15, 15 }, juce::Colours::blue },
        { "under the shown part of one in a view", { 55, 55 }, juce::Colours::blue },
        { "under the part a view hides", { 80, 80 }, juce::Colours::red },
        { "under a faded one", { 15, 65 }, juce::Colours::red },
        { "under an opaque sibling", { 75, 15 }, juce::Colours::blue },
    };
    // A backdrop that paints unclipped has its opaque siblings left out by itself, not by the
    // framework.
    for (const auto unclipped : { false, true })
    {
        Scene scene(unclipped);
        for (const auto& area : { juce::Rectangle<int>(0, 0, 100, 100), juce::Rectangle<int>(5, 5, 80, 80) })
        {
            const auto image = scene.paint(area);
            for (const auto& c : cases)
            {
                SCOPED_TRACE(juce::String(c.name) + (unclipped ? ", unclipped" : ""));
                EXPECT_EQ(image.getPixelAt(c.pixel.x, c.pixel.y), c.expected);
            }
        }
    }
}

// A kept image is drawn where the clip needs it as the framework's own kept image is drawn
// everywhere, at a display scale of one and of two, faded or not: a small label, and an image
// mostly clear with a few marks scattered over it, on both sides of the places where a clear part
// of the image may be left out.
TEST(BackdropImage, AKeptImageLooksAsTheFrameworksDoes)
{
    struct Look
    {
        const char* what;
        juce::Rectangle<int> bounds;
        std::function<void(juce::Graphics&)> paint;
    };
    const Look looks[] = {
        { "a label", { 10, 10, 40, 20 },
            [](juce::Graphics& g)
            {
                g.setColour(juce::Colours::orange.withAlpha(0.7f));
                g.fillEllipse(2.0f, 3.0f, 30.0f, 14.0f);
                g.setColour(juce::Colours::white);
                g.drawText("12", 0, 0, 40, 20, juce::Justification::centred);
            } },
        { "scattered marks", { 3, 5, 230, 150 },
            [](juce::Graphics& g)
            {
                g.setColour(juce::Colours::orange.withAlpha(0.7f));
                g.fillEllipse(30.5f, 29.5f, 4.0f, 5.0f);
                g.fillRect(juce::Rectangle<float>(95.3f, 0.0f, 0.6f, 150.0f));
                g.setColour(juce::Colours::white);
                g.drawText("-12", 150, 60, 40, 20, juce::Justification::centred);
                g.setColour(juce::Colours::lightgreen.withAlpha(0.01f));
                g.fillRect(juce::Rectangle<float>(0.0f, 127.8f, 230.0f, 0.4f));
                g.fillRect(juce::Rectangle<float>(229.0f, 0.0f, 1.0f, 1.0f));
            } },
    };
    const auto paint = [](juce::Component& root, float scale, juce::Rectangle<int> area)
    { return korvalund::testing::paintOverAtScale(root, juce::Colours::darkblue, scale, area); };
    for (const auto& look : looks)
    {
        SCOPED_TRACE(look.what);
        juce::Component kept;
        juce::Component framework;
        korvalund::Canvas keptLabel;
        korvalund::Canvas frameworkLabel;
        for (auto* label : { &keptLabel, &frameworkLabel })
        {
            label->setPaintFunction(look.paint);
            label->setBounds(look.bounds);
        }
        korvalund::keepAsImage(keptLabel);
        frameworkLabel.setBufferedToImage(true);
        for (auto* root : { &kept, &framework })
            root->setBounds(0, 0, look.bounds.getRight() + 10, look.bounds.getBottom() + 10);
        kept.addAndMakeVisible(keptLabel);
        framework.addAndMakeVisible(frameworkLabel);
        for (const auto alpha : { 1.0f, 0.6f })
        {
            keptLabel.setAlpha(alpha);
            frameworkLabel.setAlpha(alpha);
            for (const auto scale : { 1.0f, 2.0f })
                for (const auto& area : { kept.getLocalBounds(), juce::Rectangle<int>(14, 12, 5, 3),
                         juce::Rectangle<int>(40, 25, 15, 10), juce::Rectangle<int>(20, 20, 180, 120) })
                {
                    SCOPED_TRACE(area.toString() + " at " + juce::String(scale) + ", alpha " + juce::String(alpha));
                    const auto expected = paint(framework, scale, area);
                    const auto actual = paint(kept, scale, area);
                    for (int y = 0; y < expected.getHeight(); ++y)
                        for (int x = 0; x < expected.getWidth(); ++x)
                            ASSERT_EQ(actual.getPixelAt(x, y), expected.getPixelAt(x, y)) << x << ", " << y;
                }
        }
    }
}

// A page's panel behind a card with rounded corners and its shadow, both kept as images: once the
// card's image is made, what it covers entirely is left out of the panel and the shadow below it,
// the flat parts of the card are filled with their colour, and every frame looks as the
// framework's own kept images paint it, at a display scale of one and of two, where a repaint
// reaches across the card's edge or lies inside it. The cards: of one flat colour; of one colour
// but for a single pixel, scattered dots and a translucent spot; and of more flat
// colours than are filled (the rest drawn from the image).
TEST(BackdropImage, WhereAKeptImageInFrontCoversAllBelowItTheFramesLookAsTheFrameworksDo)
{
    const auto flatCard = [](juce::Graphics& g)
    {
        g.setColour(juce::Colours::darkgrey);
        g.fillRoundedRectangle(0.0f, 0.0f, 90.0f, 110.0f, 9.0f);
        g.setColour(juce::Colours::white.withAlpha(0.5f));
        g.drawRoundedRectangle(0.5f, 0.5f, 89.0f, 109.0f, 9.0f, 1.0f);
    };
    struct Look
    {
        const char* what;
        std::function<void(juce::Graphics&)> paint;
    };
    const Look cards[] = {
        { "flat", flatCard },
        { "flat but for a pixel, dots and a spot",
            [flatCard](juce::Graphics& g)
            {
                flatCard(g);
                // One step apart from the card's colour.
                g.setColour(juce::Colour(0xff565555));
                g.fillRect(45, 60, 1, 1);
                // Dots apart from one another, at every distance from wherever a flat area ends.
                for (int x = 16; x < 80; x += 23)
                    for (int y = 20; y < 105; y += 27)
                        g.fillRect(x, y, 1, 1);
                g.setColour(juce::Colours::yellow.withAlpha(0.3f));
                g.fillRect(33, 80, 2, 2);
            } },
        { "narrow frames, as a meter's, on a flat card",
            [flatCard](juce::Graphics& g)
            {
                flatCard(g);
                for (const auto [x, width] : { std::pair { 9, 12 }, std::pair { 30, 17 }, std::pair { 55, 5 } })
                {
                    g.setColour(juce::Colours::black);
                    g.fillRoundedRectangle(float(x), 6.0f, float(width), 98.0f, 2.0f);
                    g.setColour(juce::Colours::grey.withAlpha(0.6f));
                    g.drawRoundedRectangle(float(x) + 0.5f, 6.5f, float(width) - 1.0f, 97.0f, 2.0f, 1.0f);
                }
            } },
        { "stripes of many flat colours",
            [](juce::Graphics& g)
            {
                for (int stripe = 0; stripe < 6; ++stripe)
                {
                    g.setColour(juce::Colour::fromHSV(float(stripe) / 6.0f, 0.6f, 0.5f, 1.0f));
                    g.fillRect(stripe * 16, 0, 16, 110);
                }
            } },
    };
    struct Page
    {
        juce::Component root;
        korvalund::Canvas panel;
        juce::Component layer;
        korvalund::Canvas card;
        korvalund::OuterShadowComponent shadow { card };
        // Drawn after the card, over a part of its shadow.
        korvalund::Canvas neighbour;

        Page(bool framework, const std::function<void(juce::Graphics&)>& paintCard)
        {
            root.setBounds(0, 0, 200, 150);
            panel.setPaintFunction(
                [](juce::Graphics& g)
                {
                    g.setGradientFill(juce::ColourGradient(juce::Colours::darkred, 0.0f, 0.0f,
                        juce::Colours::navy.withAlpha(0.6f), 200.0f, 150.0f, false));
                    g.fillRoundedRectangle(2.0f, 2.0f, 196.0f, 146.0f, 8.0f);
                });
            card.setPaintFunction(paintCard);
            neighbour.setPaintFunction(
                [](juce::Graphics& g)
                {
                    g.setColour(juce::Colours::darkolivegreen);
                    g.fillRoundedRectangle(0.0f, 0.0f, 60.0f, 100.0f, 6.0f);
                });
            for (auto* kept : { static_cast<juce::Component*>(&panel), static_cast<juce::Component*>(&card),
                     static_cast<juce::Component*>(&neighbour) })
            {
                if (framework)
                    kept->setBufferedToImage(true);
                else
                    kept->setCachedComponentImage(new korvalund::BackdropImage(*kept));
            }
            panel.setBounds(root.getLocalBounds());
            layer.setBounds(root.getLocalBounds());
            card.setBounds(37, 21, 90, 110);
            neighbour.setBounds(132, 30, 60, 100);
            root.addAndMakeVisible(panel);
            root.addAndMakeVisible(layer);
            layer.addAndMakeVisible(card);
            layer.addAndMakeVisible(neighbour);
            shadow.shadow.setParameters({ { juce::Colours::black.withAlpha(0.7f), 10, { 2, 4 }, 0 } });
            shadow.margin = 12;
            shadow.offset = { 2, 4 };
            shadow.path.addRoundedRectangle(0.0f, 0.0f, 90.0f, 110.0f, 9.0f);
            shadow.shadowChanged();
            shadow.updateVisibility();
        }
    };
    const auto paint = [](juce::Component& root, float scale, juce::Rectangle<int> area)
    { return korvalund::testing::paintOverAtScale(root, juce::Colours::lightyellow, scale, area); };
    for (const auto& look : cards)
        for (const auto scale : { 1.0f, 2.0f })
        {
            Page kept(false, look.paint);
            Page framework(true, look.paint);
            // The first frame makes the images; the later ones find the card's made.
            for (const auto& area :
                { kept.root.getLocalBounds(), kept.root.getLocalBounds(), juce::Rectangle<int>(30, 15, 60, 40),
                    juce::Rectangle<int>(50, 40, 50, 60), juce::Rectangle<int>(100, 100, 60, 45) })
            {
                SCOPED_TRACE(juce::String(look.what) + ", " + area.toString() + " at " + juce::String(scale));
                const auto expected = paint(framework.root, scale, area);
                const auto actual = paint(kept.root, scale, area);
                for (int y = 0; y < expected.getHeight(); ++y)
                    for (int x = 0; x < expected.getWidth(); ++x)
                        ASSERT_EQ(actual.getPixelAt(x, y), expected.getPixelAt(x, y)) << x << ", " << y;
            }
        }
}

// What a kept image covers is asked before it is drawn, by the page that fills behind it and by
// the shadow under it. Once its component has changed, all or in part, the picture it holds tells
// nothing: what it covered is painted again until it is made anew. A panel as large as most of the
// page and a card on it, each leaving a hole where it covered all before, look as the framework's
// in the next frame of the window.
TEST(BackdropImage, WhatAKeptImageCoveredIsPaintedAgainOnceItsComponentChanged)
{
    struct Page : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::teal); }
    };
    struct Scene
    {
        juce::Component root;
        Page page;
        korvalund::Canvas panel;
        korvalund::Canvas card;
        korvalund::OuterShadowComponent shadow { card };
        std::optional<juce::Rectangle<int>> panelHole;
        std::optional<juce::Rectangle<int>> cardHole;

        explicit Scene(bool kit)
        {
            root.setBounds(0, 0, 620, 420);
            page.setBounds(10, 10, 600, 400);
            panel.setBounds(20, 20, 560, 360);
            card.setBounds(300, 150, 200, 150);
            const auto paintWithHole = [](juce::Colour colour, const std::optional<juce::Rectangle<int>>& hole)
            {
                return [colour, &hole](juce::Graphics& g)
                {
                    if (hole)
                        g.excludeClipRegion(*hole);
                    g.fillAll(colour);
                };
            };
            panel.setPaintFunction(paintWithHole(juce::Colours::darkgrey, panelHole));
            card.setPaintFunction(paintWithHole(juce::Colours::slategrey, cardHole));
            root.addAndMakeVisible(page);
            page.addAndMakeVisible(panel);
            page.addAndMakeVisible(card);
            juce::Path outline;
            outline.addRectangle(card.getLocalBounds().toFloat());
            korvalund::testing::castShadow(shadow, { juce::Colours::black.withAlpha(0.7f), 10, { 2, 4 }, 0 }, outline);
            for (auto* kept : { static_cast<juce::Component*>(&panel), static_cast<juce::Component*>(&card) })
            {
                if (kit)
                    kept->setCachedComponentImage(new korvalund::BackdropImage(*kept));
                else
                    kept->setBufferedToImage(true);
            }
            if (kit)
                korvalund::SubtreePainter::install(page);
        }
    };
    struct Case
    {
        const char* name;
        bool card;
        bool onlyTheHoleRepainted;
    };
    const Case cases[] = {
        { "the panel, repainted whole", false, false },
        { "the panel, its hole repainted", false, true },
        { "the card, repainted whole", true, false },
        { "the card, its hole repainted", true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene kit(true);
        Scene framework(false);
        const auto paint = [](Scene& scene, juce::Rectangle<int> area)
        { return korvalund::testing::paintOver(scene.root, juce::Colours::black, 620, 420, area); };
        // The first frame makes the images; the second finds them made.
        for (auto* scene : { &kit, &framework })
            for (int frame = 0; frame < 2; ++frame)
                (void)paint(*scene, scene->root.getLocalBounds());
        for (auto* scene : { &kit, &framework })
        {
            auto& changed = c.card ? static_cast<juce::Component&>(scene->card) : scene->panel;
            const auto hole = juce::Rectangle<int>(40, 30, 110, 80);
            (c.card ? scene->cardHole : scene->panelHole) = hole;
            changed.repaint(c.onlyTheHoleRepainted ? hole : changed.getLocalBounds());
        }
        const auto difference = korvalund::testsupport::describeFirstDifference(
            paint(kit, kit.root.getLocalBounds()), paint(framework, framework.root.getLocalBounds()));
        EXPECT_FALSE(difference.has_value()) << *difference;
    }
}

// Nothing tells a kept image of a child moved, resized or taken away while its page is hidden: a
// move or a removal repaints only where something shows. The framework's kept image is let go of
// as its page is hidden; this one, held a while, shows its children where they are now when the
// page comes back, and covers only what it covers now (a card's shadow shows where a child left).
TEST(BackdropImage, AKeptImageShowsWhatBecameOfItsChildrenWhileItsPageWasHidden)
{
    struct Scene
    {
        juce::Component root;
        juce::Component page;
        korvalund::Canvas card;
        korvalund::OuterShadowComponent shadow { card };
        // Opaque in colour, over tiles of the card's image that it covers whole.
        korvalund::Canvas badge;
        juce::Component holder;
        korvalund::Canvas dot;

        explicit Scene(bool kit)
        {
            root.setBounds(0, 0, 170, 130);
            page.setBounds(root.getLocalBounds());
            card.setBounds(20, 15, 120, 90);
            card.setPaintFunction(
                [](juce::Graphics& g)
                {
                    g.setColour(juce::Colours::slategrey.withAlpha(0.5f));
                    g.fillRoundedRectangle(0.0f, 0.0f, 120.0f, 90.0f, 8.0f);
                });
            badge.setBounds(8, 0, 40, 64);
            badge.setPaintFunction([](juce::Graphics& g) { g.fillAll(juce::Colours::orange); });
            holder.setBounds(64, 10, 40, 40);
            dot.setBounds(5, 5, 12, 12);
            dot.setPaintFunction(
                [](juce::Graphics& g)
                {
                    g.setColour(juce::Colours::white);
                    g.fillEllipse(0.0f, 0.0f, 12.0f, 12.0f);
                });
            root.addAndMakeVisible(page);
            page.addAndMakeVisible(card);
            card.addAndMakeVisible(badge);
            card.addAndMakeVisible(holder);
            holder.addAndMakeVisible(dot);
            juce::Path outline;
            outline.addRoundedRectangle(0.0f, 0.0f, 120.0f, 90.0f, 8.0f);
            korvalund::testing::castShadow(shadow, { juce::Colours::black.withAlpha(0.8f), 8, { 2, 3 }, 0 }, outline);
            if (kit)
                korvalund::keepAsImage(card);
            else
                card.setBufferedToImage(true);
        }
    };
    struct Case
    {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        { "a child moved", [](Scene& scene) { scene.badge.setTopLeftPosition(60, 40); } },
        { "a child resized", [](Scene& scene) { scene.badge.setSize(20, 30); } },
        { "a child taken away", [](Scene& scene) { scene.card.removeChildComponent(&scene.badge); } },
        { "a child's child moved", [](Scene& scene) { scene.dot.setTopLeftPosition(22, 20); } },
        // The image is let go of a second time, the child already moved.
        { "a child moved, then the page taken out and put back",
            [](Scene& scene)
            {
                scene.badge.setTopLeftPosition(60, 40);
                scene.root.removeChildComponent(&scene.page);
                scene.root.addChildComponent(scene.page);
            } },
    };
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.name) + " at " + juce::String(scale));
            Scene kit(true);
            Scene framework(false);
            const auto paint = [scale](Scene& scene)
            {
                return korvalund::testing::paintOverAtScale(
                    scene.root, juce::Colours::lightyellow, scale, scene.root.getLocalBounds());
            };
            // Shown twice, the second time from the image made the first.
            for (auto* scene : { &kit, &framework })
                for (int frame = 0; frame < 2; ++frame)
                    (void)paint(*scene);
            for (auto* scene : { &kit, &framework })
            {
                scene->page.setVisible(false);
                c.change(*scene);
                scene->page.setVisible(true);
            }
            const auto difference = korvalund::testsupport::describeFirstDifference(paint(kit), paint(framework));
            EXPECT_FALSE(difference.has_value()) << *difference;
        }
}

// At a display scale of fractional pixels a component's edges fall inside physical pixels, in a way
// that depends on where it lies in the window: kept as an image, backdrop or not, faded or not, it
// must paint as it paints itself there.
TEST(BackdropImage, AtAFractionalScaleAKeptImagePaintsAsItsComponentWhereverItLies)
{
    struct Case
    {
        float scale;
        juce::Point<int> position;
        bool backdrop;
        float alpha;
    };
    const Case cases[] = {
        { 1.5f, { 3, 7 }, false, 1.0f },
        { 1.5f, { 4, 8 }, true, 1.0f },
        { 1.25f, { 3, 5 }, false, 0.6f },
        { 1.25f, { 1, 3 }, true, 1.0f },
    };
    // A meter's frame: a rounded fill with a one-pixel border.
    const auto makeFrame = []
    {
        auto frame = std::make_unique<korvalund::Canvas>();
        frame->setPaintFunction(
            [frame = frame.get()](juce::Graphics& g)
            {
                const auto area = frame->getLocalBounds().toFloat().reduced(0.5f);
                g.setColour(juce::Colours::darkgrey);
                g.fillRoundedRectangle(area, 4.0f);
                g.setColour(juce::Colours::white.withAlpha(0.4f));
                g.drawRoundedRectangle(area, 4.0f, 1.0f);
            });
        return frame;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.scale) + " at " + c.position.toString() + (c.backdrop ? ", a backdrop" : ""));
        juce::Component keptRoot;
        juce::Component plainRoot;
        const auto kept = makeFrame();
        const auto plain = makeFrame();
        for (auto [root, frame] : { std::pair { &keptRoot, kept.get() }, std::pair { &plainRoot, plain.get() } })
        {
            root->setBounds(0, 0, 40, 40);
            root->addAndMakeVisible(*frame);
            frame->setBounds(juce::Rectangle<int>(24, 21).withPosition(c.position));
            frame->setAlpha(c.alpha);
        }
        if (c.backdrop)
            kept->setCachedComponentImage(new korvalund::BackdropImage(*kept));
        else
            korvalund::keepAsImage(*kept);
        const auto difference = korvalund::testsupport::describeFirstDifference(
            korvalund::testsupport::PaintedWindow::paintWholeOnce(keptRoot, c.scale),
            korvalund::testsupport::PaintedWindow::paintWholeOnce(plainRoot, c.scale));
        EXPECT_FALSE(difference.has_value()) << *difference;
        keptRoot.removeAllChildren();
        plainRoot.removeAllChildren();
    }
}

TEST(BackdropImage, PaintsTheBackdropOnceUntilItChanges)
{
    Scene scene;
    auto paints = 0;
    auto colour = juce::Colours::red;
    scene.backdrop.setPaintFunction(
        [&](juce::Graphics& g)
        {
            ++paints;
            g.fillAll(colour);
        });
    (void)scene.paint(scene.root.getLocalBounds());
    (void)scene.paint({ 0, 0, 8, 8 });
    EXPECT_EQ(paints, 1);

    colour = juce::Colours::green;
    scene.backdrop.repaint();
    EXPECT_EQ(scene.paint(scene.root.getLocalBounds()).getPixelAt(5, 5), juce::Colours::green);
    EXPECT_EQ(paints, 2);
}

// A page left behind is hidden and shown again as the user goes back and forth: its backdrop is
// not painted anew each time it comes back, and a change made while it was hidden still shows.
TEST(BackdropImage, ABackdropOfAPageHiddenAndShownAgainKeepsItsImageAndItsChanges)
{
    Scene scene;
    auto paints = 0;
    auto colour = juce::Colours::red;
    scene.backdrop.setPaintFunction(
        [&](juce::Graphics& g)
        {
            ++paints;
            g.fillAll(colour);
        });
    juce::Component page;
    page.setBounds(scene.root.getBounds());
    page.addAndMakeVisible(scene.root);
    page.setVisible(true);
    const auto paintPage
        = [&] { return korvalund::testing::paintOver(page, juce::Colours::blue, 100, 100, page.getLocalBounds()); };
    (void)paintPage();
    page.setVisible(false);
    page.setVisible(true);
    (void)paintPage();
    EXPECT_EQ(paints, 1);

    page.setVisible(false);
    colour = juce::Colours::green;
    scene.backdrop.repaint();
    page.setVisible(true);
    EXPECT_EQ(paintPage().getPixelAt(5, 5), juce::Colours::green);
    EXPECT_EQ(paints, 2);
    page.removeAllChildren();
}

} // namespace

} // namespace backdropImageTests
