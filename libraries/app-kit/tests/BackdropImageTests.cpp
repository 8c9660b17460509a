#include "korvalund/widgets/BackdropImage.h"
#include "korvalund/widgets/Canvas.h"

#include <gtest/gtest.h>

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
    Scene()
    {
        root.setBounds(0, 0, 100, 100);
        backdrop.setPaintFunction([](juce::Graphics& g) { g.fillAll(juce::Colours::red); });
        backdrop.setCachedComponentImage(new korvalund::BackdropImage(backdrop));
        backdrop.setBounds(root.getLocalBounds());
        layer.setBounds(root.getLocalBounds());
        open.setBounds(10, 10, 20, 20);
        view.setBounds(50, 50, 20, 20);
        inView.setBounds(0, 0, 50, 50);
        faded.setBounds(10, 60, 20, 20);
        faded.setAlpha(0.5f);
        root.addAndMakeVisible(backdrop);
        root.addAndMakeVisible(layer);
        layer.addAndMakeVisible(open);
        layer.addAndMakeVisible(view);
        layer.addAndMakeVisible(faded);
        view.addAndMakeVisible(inView);
    }

    // The scene painted over blue, as a window paints the area a repaint asks for.
    juce::Image paint(juce::Rectangle<int> area)
    {
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        g.fillAll(juce::Colours::blue);
        g.reduceClipRegion(area);
        root.paintEntireComponent(g, true);
        return image;
    }

    juce::Component root;
    korvalund::Canvas backdrop;
    juce::Component layer;
    OpaqueHole open;
    juce::Component view;
    OpaqueHole inView;
    OpaqueHole faded;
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
    };
    Scene scene;
    for (const auto& area : { juce::Rectangle<int>(0, 0, 100, 100), juce::Rectangle<int>(5, 5, 80, 80) })
    {
        const auto image = scene.paint(area);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(image.getPixelAt(c.pixel.x, c.pixel.y), c.expected);
        }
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

} // namespace

} // namespace backdropImageTests
