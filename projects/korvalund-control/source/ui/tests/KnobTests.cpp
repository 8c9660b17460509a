/*
 * Checks a rotary control from its number to its pixels: a value becomes a ring fill from 0.003 to
 * 1, the same fill turns the cap, and the fill decides which end marker lights. Geometry and
 * shadow tests set bounds and read the children back; tests of presses, drags and the wheel first
 * put the window on the desktop. Input is either a made-up event handed straight to a mouse
 * handler or one sent through the window. Its effects can arrive later, so those tests run the
 * message loop until the expected state shows.
 */
#include "ThemedWindow.h"

#include "korvalund/widgets/FocusOutline.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"
#include "ui/sliders/HorizontalSlider.h"
#include "ui/sliders/Knob.h"
#include "ui/sliders/LevelSlider.h"
#include "ui/look/ColourId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/sliders/PanSlider.h"
#include "ui/sliders/Thumb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace knobTests
{

namespace
{

using namespace tamberly;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

using Themed = test::ThemedWindow;

// Builds a left-button event for calling a mouse handler directly, without a peer. The component
// is both target and originator, so the position is in its own coordinates; the press position
// equals the current one and the dragged flag is false, so it reads as a press in place.
juce::MouseEvent mouseEvent(juce::Component& component, juce::Point<float> position, int clicks = 1)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
        &component, juce::Time::getCurrentTime(), position, juce::Time::getCurrentTime(), clicks, false);
}

// The expected fills fit 0.003 + 0.997 * p, where p is the value's place in the range. For -24 in
// -60..12, p is 36 / 72 = 0.5 and the fill 0.003 + 0.4985 = 0.5015, so the minimum is a rescaling
// and not just a floor under p. A value below the range, -500, counts as the bottom.
TEST(Knob, RingFillAndCapRotationSpanTheRangeWithoutEverBeingEmpty)
{
    Knob knob(juce::NormalisableRange<double>(-60.0, 12.0, 0.0));
    struct Case
    {
        double value;
        float fill;
    };
    for (const auto& [value, fill] :
        { Case { -60.0, 0.003f }, Case { -24.0, 0.5015f }, Case { 12.0, 1.0f }, Case { -500.0, 0.003f } })
    {
        SCOPED_TRACE(value);
        knob.setValue(value, Slider::CalloutBehaviour::noCallout);
        EXPECT_FLOAT_EQ(knob.getRing().getFillAmount(), fill);
        EXPECT_FLOAT_EQ(knob.getCap().getRotation(), fill * twoPi);
    }

    // A range change moves the ring, even with the value itself unchanged.
    knob.setValue(0.0, Slider::CalloutBehaviour::noCallout);
    // Under the old range 0 sits at 60 / 72, a fill of about 0.834; with the top moved down to 0
    // the same value fills the ring.
    knob.setNormalisableRange(juce::NormalisableRange<double>(-60.0, 0.0, 0.0));
    EXPECT_FLOAT_EQ(knob.getRing().getFillAmount(), 1.0f);

    // A zero-width range has no proportion to show: the empty ring, not NaN.
    knob.setNormalisableRange(juce::NormalisableRange<double>(5.0, 5.0, 0.0));
    EXPECT_FLOAT_EQ(knob.getRing().getFillAmount(), 0.003f);
}

TEST(Knob, MinimumSizeLeavesRoomForTheGlowAndTheCapShadow)
{
    Themed window;
    Knob knob(juce::NormalisableRange<double>(0.0, 69.0, 1.0));
    window.addAndMakeVisible(knob);
    knob.setBounds(0, 0, 122, 122);
    // The 48 pixel cap is centred in the knob: (122 - 48) / 2 = 37.
    EXPECT_EQ(knob.getCap().getBounds(), juce::Rectangle<int>(37, 37, 48, 48));
    EXPECT_EQ(knob.getCap().getExtraWidthForShadow(), 36.0f);
    EXPECT_EQ(knob.getCap().getExtraHeightForShadow(), 38.0f);
    EXPECT_EQ(knob.getMinimumWidth(), 122.0f);
    EXPECT_EQ(knob.getMinimumHeight(), 122.0f);
    const auto margin = knob.getShadowCompensationMargin();
    EXPECT_EQ(margin.left, -29.0f);
    EXPECT_EQ(margin.top, -29.0f);
    EXPECT_EQ(knob.getRing().getComponentID(), Knob::ChildComponentIds::knobLumbrelId);
}

TEST(Lumbrel, TicksLightOnlyAtTheEndsAndOnlyWhenAsked)
{
    Themed window;
    Lumbrel ring;
    window.addAndMakeVisible(ring);
    ring.setBounds(0, 0, 122, 122);
    struct Case
    {
        bool markers;
        float fill;
        bool start, end;
    };
    // The lowest fill a knob produces is 0.003, so the start marker has to light there and not
    // just at exactly 0. With the markers turned off, both ends stay dark at the same fills.
    const Case cases[] = {
        { true, 0.003f, true, false },
        { true, 0.5f, false, false },
        { true, 1.0f, false, true },
        { false, 0.003f, false, false },
        { false, 1.0f, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.markers << " " << c.fill);
        ring.setShouldShowStartEndMarkers(c.markers);
        ring.setFillAmount(c.fill);
        EXPECT_EQ(ring.getStartMarker().isVisible(), c.start);
        EXPECT_EQ(ring.getEndMarker().isVisible(), c.end);
    }
    EXPECT_EQ(ring.getStartMarker().getComponentID(), Lumbrel::ChildComponentIds::lumbrelStartMarkerId);
    EXPECT_EQ(ring.getEndMarker().getComponentID(), Lumbrel::ChildComponentIds::lumbrelEndMarkerId);
}

TEST(Lumbrel, RingKeepsItsDiameterCentredAndItsGapAtTheBottom)
{
    Themed window;
    Lumbrel ring;
    window.addAndMakeVisible(ring);
    ring.setBounds(0, 0, 200, 150);
    // Track and markers keep their size and are centred in these uneven bounds: (200 - 64) / 2 =
    // 68 and (150 - 64) / 2 = 43 for the track, (200 - 78) / 2 = 61 and (150 - 78) / 2 = 36 for
    // the marker, which therefore reaches 7 pixels past the track on each side.
    EXPECT_EQ(ring.getTrack().getBounds(), juce::Rectangle<int>(68, 43, 64, 64));
    EXPECT_EQ(ring.getStartMarker().getBounds(), juce::Rectangle<int>(61, 36, 78, 78));
    EXPECT_EQ(ring.getExtraWidthForGlow(), 50.0f);
    EXPECT_EQ(ring.getExtraHeightForGlow(), 50.0f);

    // The full ring starts at 216 degrees (lower left) and ends at 144 (lower right), whatever
    // the size; nothing of it crosses the bottom.
    for (const auto size : { 64, 200 })
    {
        SCOPED_TRACE(size);
        const juce::Rectangle<int> box { 0, 0, size, size };
        const auto centre = box.toFloat().getCentre();
        const auto path = Lumbrel::getFillPath(1.0f, box);
        juce::Path::Iterator it(path);
        ASSERT_TRUE(it.next());
        // Angles run clockwise from twelve o'clock: passing x first to atan2 and flipping y gives
        // 0 straight up and a quarter turn to the right. The result lies between -180 and 180
        // degrees, which is why 216 is compared as 216 - 360 = -144.
        const auto angleOf = [&](juce::Point<float> p) { return std::atan2(p.x - centre.x, centre.y - p.y); };
        EXPECT_NEAR(angleOf({ it.x1, it.y1 }), juce::degreesToRadians(216.0f) - twoPi, 1e-3);
        EXPECT_GT(path.getBounds().getBottom(), centre.y);
        // Probes the gap straight below the centre, from 2 pixels under it to 1 past the box; for
        // size 64 that is x = 32, y from 34 to 65. The arc leaves 216 - 144 = 72 degrees open
        // there.
        EXPECT_FALSE(path.intersectsLine({ centre.x, centre.y + 2.0f, centre.x, static_cast<float>(size) + 1.0f }));
        const auto end = path.getPointAlongPath(path.getLength());
        EXPECT_NEAR(angleOf(end), juce::degreesToRadians(144.0f), 1e-2);
    }

    // Fills outside 0..1 from an owner draw as the ends, never as a broken arc.
    const juce::Rectangle<int> box { 0, 0, 64, 64 };
    EXPECT_EQ(Lumbrel::getFillPath(1.7f, box).getBounds(), Lumbrel::getFillPath(1.0f, box).getBounds());
    EXPECT_TRUE(Lumbrel::getFillPath(-0.4f, box).isEmpty());
    // NaN compares false with both limits, so a plain clamp to 0..1 would pass it on; it has to be
    // caught on its own and give no arc.
    EXPECT_TRUE(Lumbrel::getFillPath(std::nanf(""), box).isEmpty());
    EXPECT_TRUE(Lumbrel::getFillPath(0.0f, box).isEmpty());
}

// Counts layouts so that a test can tell whether a style change was carried out or skipped. The
// base call must stay, since the cap's own layout happens there.
struct CountingCap : Cap
{
    int layouts = 0;
    void resized() override
    {
        ++layouts;
        Cap::resized();
    }
};

TEST(Cap, ADisabledCapCastsNoShadowAndTheSamePicturesLoadOnce)
{
    Themed window;
    CountingCap cap;
    window.addAndMakeVisible(cap);
    cap.setBounds(10, 10, 48, 48);
    EXPECT_TRUE(cap.getDistantShadow().isVisible());
    EXPECT_TRUE(cap.getInnerShadow().isVisible());
    EXPECT_EQ(cap.getExtraWidthForShadow(), 36.0f);

    cap.setEnabled(false);
    EXPECT_EQ(cap.getExtraWidthForShadow(), 0.0f);
    EXPECT_EQ(cap.getExtraHeightForShadow(), 0.0f);
    EXPECT_FALSE(cap.getDistantShadow().isVisible());
    EXPECT_FALSE(cap.getCloseShadow().isVisible());
    EXPECT_FALSE(cap.getInnerShadow().isVisible());
    cap.setEnabled(true);
    EXPECT_EQ(cap.getExtraHeightForShadow(), 38.0f);
    EXPECT_TRUE(cap.getCloseShadow().isVisible());

    juce::Image base(juce::Image::ARGB, 96, 96, true);
    juce::Image overlay(juce::Image::ARGB, 96, 96, true);
    // Both Image styles hold handles to the same pixel data, since copying a juce::Image shares
    // its pixels, so the second call brings nothing new. The four setStyle calls thus add two
    // layouts: one for the pictures, one for the procedural body.
    const auto layoutsBefore = cap.layouts;
    cap.setStyle(knobStyle::Image { base, overlay });
    cap.setStyle(knobStyle::Image { base, overlay });
    EXPECT_EQ(cap.layouts, layoutsBefore + 1);
    EXPECT_TRUE(cap.getBaseImage().isVisible());
    EXPECT_FALSE(cap.getBody().isVisible());
    cap.setStyle(knobStyle::Procedural {});
    cap.setStyle(knobStyle::Procedural {});
    EXPECT_EQ(cap.layouts, layoutsBefore + 2);
    EXPECT_TRUE(cap.getBody().isVisible());
}

// A page is detached and attached again at each switch to it, and its controls are given their
// shadows again then: the shadows blurred before are drawn again as they were, not blurred anew.
TEST(ControlShadows, AControlAttachedAgainDrawsTheSameShadowsWithoutBlurringThemAgain)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Component>()> make;
        std::function<std::vector<const korvalund::DropShadow*>(const juce::Component&)> shadows;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        { "cap", [] { return std::make_unique<Cap>(); },
            [](const juce::Component& control)
            {
                const auto& cap = dynamic_cast<const Cap&>(control);
                return std::vector<const korvalund::DropShadow*> { &cap.getDistantShadow().shadow,
                    &cap.getCloseShadow().shadow, &cap.getInnerShadow().shadow };
            },
            { 30, 30, 48, 48 } },
        { "fader thumb", [] { return std::make_unique<Thumb>(); },
            [](const juce::Component& control)
            {
                const auto& thumb = dynamic_cast<const Thumb&>(control);
                return std::vector<const korvalund::DropShadow*> { &thumb.getDistantShadow().shadow,
                    &thumb.getCloseShadow().shadow };
            },
            { 40, 30, 18, 31 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Themed window;
        window.setBounds(0, 0, 120, 120);
        juce::Component page;
        page.setBounds(window.getLocalBounds());
        window.addAndMakeVisible(page);
        const auto control = c.make();
        page.addAndMakeVisible(*control);
        control->setBounds(c.bounds);
        const auto renders = [&]
        {
            std::vector<int> counts;
            for (const auto* shadow : c.shadows(*control))
                counts.push_back(shadow->getNumberOfRenders());
            return counts;
        };
        const auto before = window.createComponentSnapshot(window.getLocalBounds());
        const auto blurred = renders();
        ASSERT_EQ(blurred, std::vector<int>(blurred.size(), 1));

        window.removeChildComponent(&page);
        window.addAndMakeVisible(page);
        // Checked twice: here for a blur started by attaching, and after the next snapshot for one
        // started by painting.
        EXPECT_EQ(renders(), blurred);
        const auto after = window.createComponentSnapshot(window.getLocalBounds());
        EXPECT_EQ(renders(), blurred);
        // An unchanged count could also mean that a shadow is no longer drawn, so the pixels are
        // compared as well. ASSERT stops at the first difference instead of reporting up to 120 *
        // 120 = 14400 of them.
        for (int y = 0; y < before.getHeight(); ++y)
            for (int x = 0; x < before.getWidth(); ++x)
                ASSERT_EQ(after.getPixelAt(x, y), before.getPixelAt(x, y)) << x << ", " << y;
    }
}

TEST(Knob, OnlyTheCapTakesThePressAndItsCalloutShowsAboveIt)
{
    Themed window;
    window.setBounds(100, 100, 300, 300);
    window.addToDesktop(0);
    window.setVisible(true);
    Knob knob(juce::NormalisableRange<double>(0.0, 69.0, 1.0));
    knob.setCalloutTitle("Gain");
    window.addAndMakeVisible(knob);
    knob.setBounds(89, 120, 122, 122);

    const auto capCentre = knob.getCap().getBounds().getCentre() + knob.getPosition();
    // Cap and ring share the centre (61, 61). Thirty pixels up is past the cap's radius of 24 but
    // within the ring's 32, so the point is on the ring alone and has to fall through to the
    // window.
    const auto onRing = knob.getPosition() + juce::Point<int>(61, 61 - 30);
    // The hit goes to the knob and not to its cap, so the cap lets the mouse through and the
    // knob's own handlers get the press.
    EXPECT_EQ(window.getComponentAt(capCentre), &knob);
    EXPECT_EQ(window.getComponentAt(onRing), &window);

    auto& callout = knob.getCallout();
    knob.mouseDown(mouseEvent(knob, knob.getCap().getBounds().getCentre().toFloat()));
    ASSERT_TRUE(callout.isOnDesktop());
    EXPECT_NE(callout.getPeer(), window.getPeer());
    EXPECT_LT(callout.getScreenBounds().getBottom(), knob.getCap().getScreenBounds().getY());
    EXPECT_EQ(callout.getScreenBounds().getCentreX(), knob.getCap().getScreenBounds().getCentreX());
    EXPECT_EQ(knob.determineCurrentOverlayVisibility(), Slider::OverlayVisibility::pressed);
    knob.mouseUp(mouseEvent(knob, knob.getCap().getBounds().getCentre().toFloat()));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! callout.isOnDesktop(); }));

    // A double-click holds it up for a second, then it fades by itself.
    knob.mouseDoubleClick(mouseEvent(knob, knob.getCap().getBounds().getCentre().toFloat(), 2));
    EXPECT_TRUE(callout.isOnDesktop());
    EXPECT_FALSE(callout.isHeldOpen());
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! callout.isOnDesktop(); }));
}

// What the display itself shows of the callout while a knob is dragged: without a compositor a
// window's transparent pixels show black, so the bubble must paint every pixel of its window and
// its text must be there on screen, not only in a snapshot of the component.
TEST(Knob, TheCalloutShowsItsValueOnADisplayWithoutACompositor)
{
    Themed window;
    window.setBounds(100, 100, 300, 300);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    Knob knob(juce::NormalisableRange<double>(0.0, 69.0, 1.0));
    knob.setValue(20.0, Slider::CalloutBehaviour::noCallout);
    knob.setCalloutTitle("Gain");
    window.addAndMakeVisible(knob);
    knob.setBounds(89, 120, 122, 122);

    // Pressed and dragged up through the window's peer, and held while the screen is read.
    const auto start = knob.getPosition() + knob.getCap().getBounds().getCentre();
    // The button stays down until release() near the end; letting go sooner would let the callout
    // close while the screen is still being read.
    testsupport::HeldDrag drag(window, start);
    ASSERT_TRUE(drag.isHeld());
    ASSERT_TRUE(drag.moveTo(start.translated(0, -24)));
    ASSERT_GT(knob.getValue(), 20.0);
    auto& callout = knob.getCallout();
    ASSERT_TRUE(callout.isOnDesktop());

    // The window's area of the screen, with the callout over it above the knob.
    const auto bounds = window.getScreenBounds();
    // Converts from screen to shot coordinates: the shot is cut at the window's origin, so a
    // bubble at screen (200, 150) would be at (100, 50) in it. Positions are used as pixel
    // indices, which needs one unit to be one screen pixel.
    const auto bubble = callout.getScreenBounds() - bounds.getPosition();
    const auto shot = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getNonexistentChildFile("knob-callout-on-screen", ".png");
    const auto background = callout.findColour(calloutBackgroundColourId, true);
    juce::Image screen;
    // The display paints the window some time after it is mapped: read it until the bubble's
    // colour is there, or give up.
    const auto painted = testsupport::runMessageLoopUntil(
        [&]
        {
            // Gives width, height, x and y, here 300x300+100+100, for cutting the window's area
            // out of the root window. A shot of the root holds what is stacked on top, so the
            // callout's separate window is in it too.
            const auto geometry = juce::String(bounds.getWidth()) + "x" + juce::String(bounds.getHeight()) + "+"
                + juce::String(bounds.getX()) + "+" + juce::String(bounds.getY());
            const auto result = testsupport::runProcess(
                { "import", "-window", "root", "-crop", geometry.toStdString(), shot.getFullPathName().toStdString() });
            if (result.exitCode != 0)
                return false;
            screen = juce::ImageFileFormat::loadFrom(shot);
            // The body's rectangle is relative to the callout, so the bubble's offset is added
            // before sampling 3 pixels inside its left edge.
            const auto body = callout.getContent().getBounds() + bubble.getPosition();
            return screen.isValid() && screen.getPixelAt(body.getX() + 3, body.getCentreY()) == background;
        },
        std::chrono::seconds(3));
    EXPECT_TRUE(painted) << "the callout's body is not its background colour on the display";
    ASSERT_TRUE(screen.isValid());

    // Every corner is opaque, and the value's text is drawn: some pixels of the value's area are
    // far lighter than the bubble.
    const auto black = juce::Colours::black;
    // Right and bottom are one past the last pixel of a rectangle, so those corners are moved in
    // by 1 to land on the bubble.
    for (const auto& corner : { bubble.getTopLeft(), bubble.getTopRight().translated(-1, 0),
             bubble.getBottomLeft().translated(0, -1), bubble.getBottomRight().translated(-1, -1) })
        EXPECT_NE(screen.getPixelAt(corner.x, corner.y), black) << corner.toString();
    const auto value = bubble.getPosition() + callout.getContent().getBounds().getPosition()
        + callout.getContent().valueLabel.getBounds().getPosition();
    const auto valueArea = callout.getContent().valueLabel.getLocalBounds() + value;
    // The test for lighter pixels assumes light text on a darker bubble. More than 10 are required
    // so that a few stray ones do not pass for text.
    auto textPixels = 0;
    for (auto y = valueArea.getY(); y < valueArea.getBottom(); ++y)
        for (auto x = valueArea.getX(); x < valueArea.getRight(); ++x)
            if (screen.getPixelAt(x, y).getBrightness() > background.getBrightness() + 0.3f)
                ++textPixels;
    EXPECT_GT(textPixels, 10);
    if (const auto dir = juce::SystemStats::getEnvironmentVariable("KC_SCREENSHOT_DIR", {}); dir.isNotEmpty())
        shot.moveFileTo(juce::File(dir).getChildFile("knob-callout-on-screen.png"));
    else
        shot.deleteFile();

    ASSERT_TRUE(drag.release());
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! callout.isOnDesktop(); }));
    window.removeChildComponent(&knob);
}

// The wheel over the cap steps the knob as the arrow keys do, reaching it through the window as a
// real wheel does; a disabled knob stays where it is.
TEST(Knob, TheWheelStepsTheValueByItsInterval)
{
    Themed window;
    window.setBounds(100, 100, 300, 300);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    Knob knob(juce::NormalisableRange<double>(0.0, 69.0, 1.0));
    knob.setValue(20.0, Slider::CalloutBehaviour::noCallout);
    std::vector<double> changes;
    knob.onValueChange = [&](double value) { changes.push_back(value); };
    window.addAndMakeVisible(knob);
    knob.setBounds(89, 120, 122, 122);
    const auto cap = knob.getPosition() + knob.getCap().getBounds().getCentre();

    struct Case
    {
        const char* name;
        float deltaY;
        float deltaX;
        double expected;
    };
    // The rows build on each other from 20, so their order matters: 21, 22, 21, 22. A delta's size
    // does not count, as 0.25 and 0.1 both move one interval of 1; its sign gives the direction,
    // and a negative deltaX steps up.
    const Case cases[] = {
        { "up", 0.25f, 0.0f, 21.0 },
        { "up again", 0.1f, 0.0f, 22.0 },
        { "down", -0.25f, 0.0f, 21.0 },
        { "sideways to the right", 0.0f, -0.25f, 22.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::scrollAt(window, cap, c.deltaY, c.deltaX));
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return knob.getValue() == c.expected; }));
    }
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! changes.empty() && changes.back() == 22.0; }));

    knob.setEnabled(false);
    // Had the knob reacted, this would make it 23. There is no change to wait for, so the loop is
    // drained before the value is read.
    testsupport::scrollAt(window, cap, 0.25f);
    testsupport::drainMessageLoop();
    EXPECT_EQ(knob.getValue(), 22.0);
    window.removeChildComponent(&knob);
}

// What a new user sees first: knobs at the bottom, middle and top, a fader, two pan positions
// and a slider with the keyboard focus.
TEST(ControlGallery, ShowsKnobsFadersAndPanSliders)
{
    Themed gallery;
    gallery.setBounds(0, 0, 560, 260);
    gallery.addToDesktop(0);
    gallery.setVisible(true);

    // Components cannot be copied, so the array works only because each Knob is built directly in
    // its element.
    Knob knobs[] = { Knob(juce::NormalisableRange<double>(-128.0, 0.0, 1.0)),
        Knob(juce::NormalisableRange<double>(-128.0, 0.0, 1.0)),
        Knob(juce::NormalisableRange<double>(0.0, 69.0, 1.0)) };
    knobs[0].setValue(-128.0, Slider::CalloutBehaviour::noCallout);
    knobs[1].setValue(-40.0, Slider::CalloutBehaviour::noCallout);
    knobs[2].setValue(69.0, Slider::CalloutBehaviour::noCallout);
    for (int i = 0; i < 3; ++i)
    {
        gallery.addAndMakeVisible(knobs[i]);
        knobs[i].setBounds(10 + i * 125, 10, 122, 122);
    }
    // The last range argument is a skew of 3: -10.5 lies 117.5 / 134 = 0.877 along the range, and
    // 0.877 cubed is about 0.67, so the range gives it a place two thirds up, with the top values
    // spread out.
    LevelSlider fader(juce::NormalisableRange<double>(-128.0, 6.0, 0.5, 3.0));
    fader.setValue(-10.5, Slider::CalloutBehaviour::noCallout);
    gallery.addAndMakeVisible(fader);
    fader.setBounds(400, 10, 40, 131);
    PanSlider centre;
    PanSlider left;
    left.setValue(-35.0, Slider::CalloutBehaviour::noCallout);
    HorizontalSlider focused(juce::NormalisableRange<double>(0.0, 100.0, 1.0));
    focused.setValue(60.0, Slider::CalloutBehaviour::noCallout);
    focused.setFocusOutlineBehaviour(korvalund::FocusOutline::Target::FocusOutlineBehaviour::show);
    int y = 160;
    for (auto* slider : { static_cast<HorizontalSlider*>(&centre), static_cast<HorizontalSlider*>(&left), &focused })
    {
        gallery.addAndMakeVisible(*slider);
        slider->setTrackLength(120.0f);
        slider->setBounds(40, y, 128, 18);
        y += 30;
    }
    korvalund::FocusOutline outline;
    gallery.addAndMakeVisible(outline);
    outline.setBounds(gallery.getLocalBounds());
    outline.setOffset(3.0f);
    outline.setCornerRadius(4.0f);
    // The focus change is handed over by hand, so the picture does not depend on the desktop
    // giving this window the keyboard.
    outline.globalFocusChanged(&focused.getInnerSlider());
    EXPECT_TRUE(outline.isOutlineShowing());

    EXPECT_TRUE(knobs[0].getRing().getStartMarker().isVisible());
    EXPECT_TRUE(knobs[2].getRing().getEndMarker().isVisible());
    EXPECT_TRUE(knobs[2].getRing().getFillWideGlow().isVisible());
    EXPECT_TRUE(testsupport::saveScreenshot(gallery, juce::File("slider-gallery.png")));
    gallery.removeAllChildren();
}

} // namespace

} // namespace knobTests
