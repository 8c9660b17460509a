/*
 * Checks the drop, inner and component shadows mostly by the pixels they paint, and a key mapper
 * by the keys it consumes. Shadows are rendered into blank images, and their alpha is compared
 * between points, with a slow reference blur, or with the same scene painted by plain framework
 * components. The fixture tests then change a target component's bounds, visibility, parent or
 * order and check that its shadow follows. Render counts show when a blur was reused or skipped.
 */
#include "korvalund/testsupport/PaintedWindow.h"
#include "korvalund/widgets/BackdropImage.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/KeyMapper.h"
#include "korvalund/widgets/ShadowComponent.h"

#include "PaintedScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace shadowTests
{

namespace
{

juce::Path square(float x, float y, float size)
{
    juce::Path path;
    path.addRectangle(x, y, size, size);
    return path;
}

// The shadow of the path drawn on a transparent image; returns the alpha channel's image.
juce::Image renderShadow(korvalund::DropShadow& shadow, const juce::Path& path)
{
    juce::Image image(juce::Image::ARGB, 120, 120, true);
    juce::Graphics g(image);
    shadow.render(g, path);
    return image;
}

int alphaAt(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getAlpha();
}

TEST(DropShadow, FadesWithDistanceFollowsTheOffsetAndCachesItsRender)
{
    // The values in braces are the colour, the radius, the offset and a last value left at 0
    // throughout.
    korvalund::DropShadow shadow({ { juce::Colours::black, 12, {}, 0 } });
    const auto path = square(40, 40, 40);
    const auto image = renderShadow(shadow, path);

    // Moving out from the square's right edge at x = 80, the shadow gets lighter and ends.
    EXPECT_GT(alphaAt(image, 60, 60), 200);
    // The square's last column is x = 79. By the reference blur below, radius 12 means three box
    // passes of radius 4, which reach at most 12 pixels out: x = 88, the ninth pixel outside,
    // still gets a little, and x = 110 nothing.
    EXPECT_GT(alphaAt(image, 79, 60), alphaAt(image, 84, 60));
    EXPECT_GT(alphaAt(image, 84, 60), alphaAt(image, 88, 60));
    EXPECT_GT(alphaAt(image, 88, 60), 0);
    EXPECT_EQ(alphaAt(image, 110, 60), 0);
    // Symmetric about the square's centre without an offset.
    EXPECT_NEAR(alphaAt(image, 36, 60), alphaAt(image, 83, 60), 2);

    // Each call draws into a new image, so a count that stays at 1 means the blur was kept by the
    // shadow itself. A path of another size then needs a second one.
    renderShadow(shadow, path);
    EXPECT_EQ(shadow.getNumberOfRenders(), 1);
    renderShadow(shadow, square(40, 40, 30));
    EXPECT_EQ(shadow.getNumberOfRenders(), 2);

    korvalund::DropShadow moved({ { juce::Colours::black, 12, { 10, 0 }, 0 } });
    const auto movedImage = renderShadow(moved, path);
    // Points on both sides of the square. The offset is a whole 10 pixels, so the values must
    // match exactly: x = 40 in the moved image equals x = 30 in the first.
    for (const auto x : { 30, 36, 84, 88 })
    {
        SCOPED_TRACE(x);
        EXPECT_EQ(alphaAt(movedImage, x + 10, 60), alphaAt(image, x, 60));
    }

    // An empty path must leave the image blank and cost no blur at all.
    korvalund::DropShadow empty({ { juce::Colours::black, 12, {}, 0 } });
    const auto blank = renderShadow(empty, juce::Path());
    for (int y = 0; y < blank.getHeight(); y += 7)
        for (int x = 0; x < blank.getWidth(); x += 7)
            ASSERT_EQ(alphaAt(blank, x, y), 0);
    EXPECT_EQ(empty.getNumberOfRenders(), 0);
}

// The blur as three box passes along the rows and then the columns, each a window of 2r + 1 pixels
// averaged with nothing beyond the edges, over every pixel: what a shadow's pixels must be however
// the blur comes to them.
juce::Image blurredPixelByPixel(const juce::Image& mask, int radius)
{
    // A JUCE image is a handle to shared pixels, so a real copy is needed: the caller still has to
    // blur the untouched mask.
    auto image = mask.createCopy();
    // Integer division, never below 1: radius 14 gives box radius 4 and a window of 9, while
    // radius 1 would give 0 and is raised to 1, a window of 3.
    const auto boxRadius = juce::jmax(1, radius / 3);
    const auto window = 2 * boxRadius + 1;
    const auto pass = [&](bool alongRows)
    {
        const auto length = alongRows ? image.getWidth() : image.getHeight();
        const auto count = alongRows ? image.getHeight() : image.getWidth();
        for (int line = 0; line < count; ++line)
        {
            // The line is read in full before any of it is written; reading from the image while
            // writing would feed already blurred pixels into the next windows.
            std::vector<int> values;
            for (int i = 0; i < length; ++i)
                values.push_back(alongRows ? image.getPixelAt(i, line).getAlpha() : image.getPixelAt(line, i).getAlpha());
            for (int i = 0; i < length; ++i)
            {
                int sum = 0;
                // The window is cut at the ends of the line but the sum is still divided by its
                // full size, so what lies beyond counts as zero. With box radius 4 on a fully
                // opaque line, the first pixel sums five values, 1275, and becomes 1275 / 9 = 141.
                for (int j = std::max(0, i - boxRadius); j <= std::min(length - 1, i + boxRadius); ++j)
                    sum += values[static_cast<std::size_t>(j)];
                const auto level = juce::Colours::white.withAlpha(static_cast<juce::uint8>(sum / window));
                alongRows ? image.setPixelAt(i, line, level) : image.setPixelAt(line, i, level);
            }
        }
    };
    // Each pass rounds down, so the order of rows and columns is part of the expected result.
    for (int i = 0; i < 3; ++i)
    {
        pass(true);
        pass(false);
    }
    return image;
}

// A card's shadow is mostly rows alike, and is blurred as such; its pixels are those of the whole
// blur wherever the rows alike lie and however far the blur reaches.
TEST(ShadowBlur, GivesEveryPixelOfTheWholeBlurWhereManyRowsAreAlike)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<float> card;
        float corner;
        int radius;
        juce::Rectangle<int> mask;
    };
    // The cases vary where the rows alike begin and end. Fractional edges give partly covered
    // border rows; a card from y = 0, or down to 20 + 300 = 320, the mask's height, has no empty
    // rows on that side, so the blur loses weight at the image's edge. Radius 40 gives box radius
    // 13, a reach of 39 pixels, and radius 1 tests the lower limit of the box. The last case
    // leaves the mask empty.
    const Case cases[] = {
        { "a tall card", { 20.0f, 20.0f, 60.0f, 400.0f }, 6.0f, 14, { 0, 0, 100, 440 } },
        { "edges inside pixels", { 20.3f, 19.6f, 60.5f, 400.2f }, 6.0f, 14, { 0, 0, 100, 440 } },
        { "from the top edge down", { 10.0f, 0.0f, 30.0f, 300.0f }, 0.0f, 6, { 0, 0, 50, 320 } },
        { "to the bottom edge", { 10.0f, 20.0f, 30.0f, 300.0f }, 0.0f, 6, { 0, 0, 50, 320 } },
        { "a wide blur", { 40.0f, 40.0f, 40.0f, 300.0f }, 12.0f, 40, { 0, 0, 120, 380 } },
        { "the least blur", { 5.0f, 5.0f, 10.0f, 200.0f }, 2.0f, 1, { 0, 0, 20, 210 } },
        { "too short for rows alike", { 10.0f, 10.0f, 20.0f, 40.0f }, 4.0f, 14, { 0, 0, 40, 60 } },
        { "nothing drawn", {}, 0.0f, 8, { 0, 0, 30, 200 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::Image mask(juce::Image::SingleChannel, c.mask.getWidth(), c.mask.getHeight(), true);
        if (! c.card.isEmpty())
        {
            juce::Graphics g(mask);
            g.setColour(juce::Colours::white);
            g.fillRoundedRectangle(c.card, c.corner);
        }
        // The reference must come first, because blurAlphaChannel changes the mask in place.
        const auto expected = blurredPixelByPixel(mask, c.radius);
        korvalund::blurAlphaChannel(mask, c.radius);
        for (int y = 0; y < mask.getHeight(); ++y)
            for (int x = 0; x < mask.getWidth(); ++x)
                ASSERT_EQ(mask.getPixelAt(x, y).getAlpha(), expected.getPixelAt(x, y).getAlpha()) << x << ", " << y;
    }
}

// The shadow drawn at the display's scale into an image of the size it takes there.
juce::Image drawnAtScale(korvalund::DropShadow& shadow, const juce::Path& path, float scale)
{
    // At scale 1.5 the image is 180 pixels wide and high; the transform below keeps the path in
    // unscaled coordinates.
    juce::Image image(juce::Image::ARGB, juce::roundToInt(120 * scale), juce::roundToInt(120 * scale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    shadow.render(g, path);
    return image;
}

// A control keeps its shadow's blur while nothing about it changes; given another colour (a theme
// changed) or drawn at another display scale (its window moved to another screen), it draws what a
// shadow made for them draws.
TEST(DropShadow, AKeptShadowDrawsAsANewOneOnceItsColourOrTheDisplayScaleChanged)
{
    struct Case
    {
        const char* name;
        juce::Colour before;
        float scaleBefore;
        juce::Colour after;
        float scaleAfter;
    };
    const auto dark = juce::Colours::black.withAlpha(0.6f);
    const auto glow = juce::Colours::orange.withAlpha(0.8f);
    // Each case changes either the colour or the scale and keeps the other, so a stale blur or a
    // stale tint shows up by itself.
    const Case cases[] = {
        { "another colour", dark, 1.0f, glow, 1.0f },
        { "another colour at twice the scale", dark, 2.0f, glow, 2.0f },
        { "from one to twice the scale", dark, 1.0f, dark, 2.0f },
        { "from twice to one and a half", dark, 2.0f, dark, 1.5f },
    };
    const auto path = square(40, 40, 30);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Drawn once with the old settings and the image discarded, only so that the shadow has
        // something kept that could wrongly be used again.
        korvalund::DropShadow kept({ { c.before, 8, { 1, 3 }, 0 } });
        (void)drawnAtScale(kept, path, c.scaleBefore);
        // The parameters are replaced on the same object, and the next drawing has to match that
        // of a shadow which never had the old ones.
        kept.setParameters({ { c.after, 8, { 1, 3 }, 0 } });
        korvalund::DropShadow made({ { c.after, 8, { 1, 3 }, 0 } });
        const auto difference = korvalund::testsupport::describeFirstDifference(
            drawnAtScale(kept, path, c.scaleAfter), drawnAtScale(made, path, c.scaleAfter));
        // The message is built only when the check fails, and then the difference holds a value,
        // so reading it here is valid.
        EXPECT_FALSE(difference.has_value()) << *difference;
    }
}

// What the framework paints for a shadow: all of it, whatever is drawn after it.
struct ShadowDrawnInFull : juce::Component
{
    void paint(juce::Graphics& g) override
    {
        g.setOrigin(margin, margin);
        shadow.render(g, path);
    }

    korvalund::DropShadow shadow;
    juce::Path path;
    int margin = 0;
};

// A card's shadow reaches under a knob drawn after the card, and a knob is round: it covers the
// shadow only where it, its kept image or an opaque part inside it does, and the shadow shows in
// its corners as the framework paints it, the shadow drawn in full and the knob over it.
TEST(OuterShadowComponent, UnderALaterSiblingThatIsNotOpaqueItPaintsAsTheFrameworksShadowDrawnInFull)
{
    // One variant of the later sibling. It is prepared once in each scene, and the kit flag tells
    // the two apart where the kit and the framework have different means to the same end.
    struct Knob
    {
        const char* name;
        std::function<void(korvalund::Canvas& knob, juce::Component& cap, bool kit)> prepare;
    };
    const Knob knobs[] = {
        { "round", [](korvalund::Canvas&, juce::Component&, bool) {} },
        { "round, kept as an image",
            [](korvalund::Canvas& knob, juce::Component&, bool kit)
            {
                // Both branches keep the knob's painting as an image, the kit's in one scene and
                // JUCE's own buffering in the other.
                if (kit)
                    korvalund::keepAsImage(knob);
                else
                    knob.setBufferedToImage(true);
            } },
        { "holding an opaque cap",
            [](korvalund::Canvas& knob, juce::Component& cap, bool)
            {
                // The cap joins the tree only in this case. It lies well inside the knob's circle
                // and fills its own bounds, as its opaque flag promises.
                cap.setOpaque(true);
                knob.addAndMakeVisible(cap);
            } },
    };
    const korvalund::ShadowParameters parameters { juce::Colours::black.withAlpha(0.7f), 10, { 2, 4 }, 0 };
    struct Scene
    {
        // Members are destroyed in reverse order, so the shadow goes before the card it was made
        // for, and the root goes last.
        juce::Component root;
        korvalund::Canvas card;
        std::unique_ptr<korvalund::OuterShadowComponent> shadow;
        ShadowDrawnInFull shadowInFull;
        korvalund::Canvas knob;
        korvalund::Canvas cap;

        // Builds the same picture twice over: the kit's shadow component for the card, or a plain
        // component that draws the shadow without leaving anything out. Card, knob and cap are
        // alike in both.
        Scene(bool kit, const korvalund::ShadowParameters& parameters)
        {
            root.setBounds(0, 0, 160, 120);
            card.setBounds(30, 30, 80, 60);
            card.setPaintFunction([](juce::Graphics& g) { g.fillAll(juce::Colours::darkgrey); });
            knob.setBounds(96, 40, 40, 40);
            knob.setPaintFunction(
                [](juce::Graphics& g)
                {
                    g.setColour(juce::Colours::lightgrey);
                    g.fillEllipse(0.0f, 0.0f, 40.0f, 40.0f);
                });
            cap.setBounds(14, 14, 12, 12);
            cap.setPaintFunction([](juce::Graphics& g) { g.fillAll(juce::Colours::white); });
            root.addAndMakeVisible(card);
            juce::Path outline;
            outline.addRectangle(card.getLocalBounds().toFloat());
            if (kit)
            {
                shadow = std::make_unique<korvalund::OuterShadowComponent>(card);
                korvalund::testing::castShadow(*shadow, parameters, outline);
            }
            else
            {
                shadowInFull.shadow.setParameters({ parameters });
                shadowInFull.margin = parameters.radius;
                shadowInFull.path = outline;
                // The card at (30, 30, 80, 60), moved by (2, 4) and widened by 10 on every side,
                // gives (22, 24, 100, 80). Its right edge at 122 runs under the knob, which starts
                // at x = 96.
                shadowInFull.setBounds(
                    card.getBounds().translated(parameters.offset.x, parameters.offset.y).expanded(parameters.radius));
                // Index 0 puts the plain shadow behind the card, where an outer shadow belongs.
                root.addAndMakeVisible(shadowInFull, 0);
            }
            // Added last, so the knob is drawn after both the card and its shadow.
            root.addAndMakeVisible(knob);
        }
    };
    for (const auto& knob : knobs)
        for (const auto scale : { 1.0f, 2.0f })
        {
            // New scenes for each knob and scale, so no image kept at one scale is carried into
            // the next.
            Scene kit(true, parameters);
            Scene framework(false, parameters);
            knob.prepare(kit.knob, kit.cap, true);
            knob.prepare(framework.knob, framework.cap, false);
            // Preconditions of the comparison: both shadows take the same area, and the kit's lies
            // behind the knob. Otherwise the pixels could differ, or agree, for reasons unrelated
            // to covering.
            ASSERT_EQ(kit.shadow->getBounds(), framework.shadowInFull.getBounds());
            ASSERT_LT(
                kit.root.getIndexOfChildComponent(kit.shadow.get()), kit.root.getIndexOfChildComponent(&kit.knob));
            // The first frame makes a kept image; the second finds it made.
            for (const auto frame : { 1, 2 })
            {
                SCOPED_TRACE(juce::String(knob.name) + " at " + juce::String(scale) + ", frame " + juce::String(frame));
                const auto difference = korvalund::testsupport::describeFirstDifference(
                    korvalund::testing::paintOverAtScale(
                        kit.root, juce::Colours::lightyellow, scale, kit.root.getLocalBounds()),
                    korvalund::testing::paintOverAtScale(
                        framework.root, juce::Colours::lightyellow, scale, framework.root.getLocalBounds()));
                EXPECT_FALSE(difference.has_value()) << *difference;
            }
        }
}

TEST(InnerShadow, DarkensInsideTheEdgeOnly)
{
    korvalund::InnerShadow shadow({ { juce::Colours::black, 8, {}, 0 } });
    juce::Image image(juce::Image::ARGB, 120, 120, true);
    {
        // The graphics context ends with this block, before the pixels are read.
        juce::Graphics g(image);
        shadow.render(g, square(20, 20, 80));
    }
    // The square spans 20 to 99. Its shadow fades from the left edge inwards, is gone at the
    // middle, 40 pixels in, and never shows outside at x = 10.
    EXPECT_GT(alphaAt(image, 21, 60), alphaAt(image, 26, 60));
    EXPECT_EQ(alphaAt(image, 60, 60), 0);
    EXPECT_EQ(alphaAt(image, 10, 60), 0);
}

// A target in a parent with an outer shadow attached. The shadow is declared after the target it
// refers to and so is destroyed before it. Its settings are plain fields, so the constructor calls
// shadowChanged and updateVisibility once they are set; tests that alter a field later do the
// same.
struct ShadowFixture : testing::Test
{
    juce::Component parent;
    juce::Component target;
    korvalund::OuterShadowComponent shadow { target };

    ShadowFixture()
    {
        parent.setBounds(0, 0, 300, 300);
        parent.addAndMakeVisible(target);
        shadow.margin = 20;
        shadow.offset = { 2, 4 };
        shadow.path = square(0, 0, 10);
        shadow.shadowChanged();
        shadow.updateVisibility();
    }
};

TEST_F(ShadowFixture, FollowsItsTargetsBoundsVisibilityAndParent)
{
    target.setBounds(100, 50, 10, 10);
    EXPECT_EQ(shadow.getParentComponent(), &parent);
    // The target's corner plus the offset less the margin: 100 + 2 - 20 = 82 and 50 + 4 - 20 = 34.
    // The size is 10 plus the margin on both sides, 50.
    EXPECT_EQ(shadow.getBounds(), juce::Rectangle<int>(82, 34, 50, 50));
    EXPECT_TRUE(shadow.isVisible());
    EXPECT_LT(parent.getIndexOfChildComponent(&shadow), parent.getIndexOfChildComponent(&target));

    target.setVisible(false);
    EXPECT_FALSE(shadow.isVisible());
    // Showing the shadow directly must not work while its target is hidden; it returns only with
    // the target.
    shadow.setVisible(true);
    EXPECT_FALSE(shadow.isVisible());
    target.setVisible(true);
    EXPECT_TRUE(shadow.isVisible());

    juce::Component other;
    // Adding the target to another parent takes it out of the first, and the shadow has to leave
    // with it and settle behind it again.
    other.addAndMakeVisible(target);
    EXPECT_EQ(shadow.getParentComponent(), &other);
    EXPECT_EQ(parent.getIndexOfChildComponent(&shadow), -1);
    EXPECT_LT(other.getIndexOfChildComponent(&shadow), other.getIndexOfChildComponent(&target));

    // With the target last among the children, the shadow is next to last, directly behind it.
    target.toFront(false);
    EXPECT_EQ(other.getIndexOfChildComponent(&shadow), other.getNumChildComponents() - 2);
    // A target without a parent leaves its shadow without one too.
    other.removeChildComponent(&target);
    EXPECT_EQ(shadow.getParentComponent(), nullptr);
}

// A page attached again changes its cards' ancestors, not their parents: the shadow stays where it
// is, its parent's children unchanged.
TEST_F(ShadowFixture, StaysPutWhenOnlyItsTargetsAncestorsChange)
{
    // Counts changes to the parent's list of children. Comparing places alone would miss a shadow
    // that was taken out and put back at the same index.
    struct ChildrenWatch : juce::ComponentListener
    {
        int changes = 0;
        void componentChildrenChanged(juce::Component&) override { ++changes; }
    } watch;
    juce::Component window;
    window.addAndMakeVisible(parent);
    const auto place = parent.getIndexOfChildComponent(&shadow);
    parent.addComponentListener(&watch);
    window.removeChildComponent(&parent);
    window.addAndMakeVisible(parent);
    // The parent belongs to the fixture and outlives this local listener, so the listener has to
    // be removed before the test ends.
    parent.removeComponentListener(&watch);
    EXPECT_EQ(watch.changes, 0);
    EXPECT_EQ(shadow.getParentComponent(), &parent);
    EXPECT_EQ(parent.getIndexOfChildComponent(&shadow), place);
}

TEST_F(ShadowFixture, NeverPaintsWhereAnOpaquePartOfItsTargetCoversIt)
{
    target.setBounds(100, 50, 10, 10);
    struct Opaque : juce::Component
    {
        Opaque() { setOpaque(true); }
    };
    // The card is not opaque but holds the opaque bar, so the cover has to be found two levels
    // below the target.
    juce::Component card;
    Opaque bar;
    card.setBounds(target.getLocalBounds());
    bar.setBounds(2, 2, 4, 6);
    target.addAndMakeVisible(card);
    card.addAndMakeVisible(bar);

    shadow.shadow.setParameters({ { juce::Colours::black, 8, {}, 0 } });

    // Whether the shadow shows at the middle of the area when that is all that is repainted.
    const auto paintsWithin = [&](juce::Rectangle<int> clip)
    {
        // Calls the shadow's paint directly on a transparent image, so no parent clips it and
        // nothing covers the result: an alpha of 0 means that the shadow itself left the place
        // out.
        juce::Image image(juce::Image::ARGB, shadow.getWidth(), shadow.getHeight(), true);
        {
            juce::Graphics g(image);
            g.reduceClipRegion(clip);
            shadow.paint(g);
        }
        return image.getPixelAt(clip.getCentreX(), clip.getCentreY()).getAlpha() > 0;
    };
    // The bar in the shadow's own coordinates: it lies at (102, 52) in the parent and the shadow
    // at (82, 34), so the area is (20, 18, 4, 6).
    const auto underBar = shadow.getLocalArea(&bar, bar.getLocalBounds());
    EXPECT_FALSE(paintsWithin(underBar)) << "the bar paints over it";
    // Has to be checked before the next steps, which make the shadow paint and so render.
    EXPECT_EQ(shadow.shadow.getNumberOfRenders(), 0) << "not even blurred";
    bar.setAlpha(0.5f);
    EXPECT_TRUE(paintsWithin(underBar)) << "a faded bar lets it show";
    bar.setAlpha(1.0f);
    // Fully visible again but no longer claiming to be opaque: the flag alone decides here.
    bar.setOpaque(false);
    EXPECT_TRUE(paintsWithin(underBar));

    // A card beside the target covers the shadow where it is drawn after it, plainly.
    Opaque neighbour;
    // Four pixels right of the target, at x = 114, and so within the shadow's margin.
    neighbour.setBounds(target.getRight() + 4, target.getY(), 10, 10);
    parent.addAndMakeVisible(neighbour);
    // Cut to the two columns nearest the target, (32, 16, 2, 10) in the shadow's coordinates. The
    // middle of the neighbour's full width would lie further out, where the blur has faded away
    // and the later checks could not see it.
    const auto underNeighbour = shadow.getLocalArea(&parent, neighbour.getBounds().withWidth(2));
    EXPECT_FALSE(paintsWithin(underNeighbour)) << "drawn after it";
    neighbour.setAlpha(0.5f);
    EXPECT_TRUE(paintsWithin(underNeighbour)) << "faded";
    neighbour.setAlpha(1.0f);
    // Behind all its siblings it is drawn before the shadow and can no longer cover it, opaque or
    // not.
    neighbour.toBack();
    EXPECT_TRUE(paintsWithin(underNeighbour)) << "drawn before it";
    parent.removeChildComponent(&neighbour);
}

TEST_F(ShadowFixture, StaysHiddenWithoutAPathAndCanSitBehindAllSiblings)
{
    // With no path there is nothing to cast, so a request to show the shadow is refused. Setting
    // the path again is not noticed by itself; updateVisibility applies it.
    shadow.path.clear();
    shadow.setVisible(true);
    EXPECT_FALSE(shadow.isVisible());
    shadow.path = square(0, 0, 10);
    shadow.updateVisibility();
    EXPECT_TRUE(shadow.isVisible());

    // The target has been empty from the start, yet the fixture's margin and offset gave the
    // shadow (-18, -16, 40, 40). With both at zero and shadowChanged called, it shrinks to the
    // target's empty bounds.
    target.setBounds(0, 0, 0, 0);
    shadow.margin = 0;
    shadow.offset = {};
    shadow.shadowChanged();
    EXPECT_EQ(shadow.getBounds(), juce::Rectangle<int>(0, 0, 0, 0));

    juce::Component sibling;
    // Inserted at index 0, behind the shadow, so the shadow has to pass it to become the rearmost
    // child.
    parent.addAndMakeVisible(sibling, 0);
    shadow.behindAllSiblings = true;
    shadow.updateZOrder();
    EXPECT_EQ(parent.getIndexOfChildComponent(&shadow), 0);

    // Without a parent there is no order to change, and the call must simply do nothing.
    juce::Component lone;
    korvalund::OuterShadowComponent orphan(lone);
    orphan.behindAllSiblings = true;
    orphan.updateZOrder();
    EXPECT_EQ(orphan.getParentComponent(), nullptr);
}

TEST(InnerShadowComponent, SitsDirectlyInFrontOfItsTargetOverTheSameArea)
{
    juce::Component parent;
    juce::Component below, target, above;
    parent.setBounds(0, 0, 200, 200);
    for (auto* child : { &below, &target, &above })
        parent.addAndMakeVisible(child);
    // Made once the target has siblings on both sides, so a place in front of the target differs
    // from the front of all.
    korvalund::InnerShadowComponent shadow { target };
    shadow.shadow = korvalund::InnerShadow({ { juce::Colours::black, 4, { 2, 2 }, 0 } });
    shadow.path = square(0, 0, 40);
    shadow.shadowChanged();
    shadow.updateVisibility();

    target.setBounds(30, 40, 40, 40);
    // Unlike the outer shadow, it has no margin or offset in its bounds, even though its
    // parameters hold an offset of (2, 2).
    EXPECT_EQ(shadow.getBounds(), target.getBounds());
    EXPECT_EQ(parent.getIndexOfChildComponent(&shadow), parent.getIndexOfChildComponent(&target) + 1);
    EXPECT_LT(parent.getIndexOfChildComponent(&shadow), parent.getIndexOfChildComponent(&above));
    EXPECT_TRUE(shadow.isVisible());

    // JUCE tells listeners of a lightweight component's move to the front only with focus.
    target.toFront(true);
    // Of four children the target moves to index 2 and the shadow to 3: once the target is raised,
    // the shadow has to pass it again.
    EXPECT_EQ(parent.getIndexOfChildComponent(&shadow), parent.getNumChildComponents() - 1);
    EXPECT_EQ(parent.getIndexOfChildComponent(&target), parent.getNumChildComponents() - 2);
}

TEST(KeyMapper, ConsumesMappedKeysOfItsOwnComponentOnly)
{
    juce::Component component;
    juce::Component other;
    korvalund::KeyMapper mapper(component);
    int presses = 0;
    mapper.addMapping(juce::KeyPress(juce::KeyPress::returnKey), [&] { ++presses; });
    // A key mapped to an empty function is still consumed; the mapper must not try to call it.
    mapper.addMapping(juce::KeyPress(juce::KeyPress::spaceKey), {});

    struct Case
    {
        juce::KeyPress key;
        juce::Component* origin;
        bool consumed;
        int presses;
    };
    // The presses are a running total. Only the first case adds one, so the others expect 1 as
    // well: the space key has no action, another origin is ignored, Ctrl makes it a different key
    // press, and 'a' is not mapped.
    const Case cases[] = {
        { juce::KeyPress(juce::KeyPress::returnKey), &component, true, 1 },
        { juce::KeyPress(juce::KeyPress::spaceKey), &component, true, 1 },
        { juce::KeyPress(juce::KeyPress::returnKey), &other, false, 1 },
        { juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0), &component, false, 1 },
        { juce::KeyPress('a'), &component, false, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key.getTextDescription());
        // A plain component consumes no keys itself, so the result is the mapper's answer.
        EXPECT_EQ(component.keyPressed(c.key) || mapper.keyPressed(c.key, c.origin), c.consumed);
        EXPECT_EQ(presses, c.presses);
    }
}

} // namespace

} // namespace shadowTests
