/*
 * Reads back alpha values and snapshot pixels to pin how disabled components fade, how a canvas
 * paints through its function and how icons are tinted. The disabled alpha comes from the kit's
 * look and feel, so a component dims once it can reach that object, through its parent or by its
 * own setting. Components do not own their look and feel, so the tests clear it before it goes out
 * of scope.
 */
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/LookAndFeel.h"

#include <gtest/gtest.h>

namespace dimmingTests
{

namespace
{

// Member order matters: the child is destroyed first, then the parent, and the look and feel they
// draw with last.
struct DimmingFixture : testing::Test
{
    korvalund::LookAndFeel lookAndFeel;
    korvalund::DimmableComponent parent;
    korvalund::Canvas child;

    DimmingFixture()
    {
        lookAndFeel.setDisabledAlpha(0.25f);
        parent.setLookAndFeel(&lookAndFeel);
        parent.addAndMakeVisible(child);
    }
    ~DimmingFixture() override { parent.setLookAndFeel(nullptr); }
};

TEST_F(DimmingFixture, DisabledComponentsDrawAtTheDisabledAlphaOnce)
{
    child.setEnabled(false);
    // A component keeps its alpha in 8 bits: 0.25 * 255 is 63.75, which has to become a whole
    // step, so the comparison allows one step of 1/255.
    EXPECT_NEAR(child.getAlpha(), 0.25f, 1.0f / 255);
    child.setEnabled(true);
    EXPECT_NEAR(child.getAlpha(), 1.0f, 1.0f / 255);

    // A dimmed parent already fades its children: they are not faded again.
    parent.setEnabled(false);
    EXPECT_NEAR(parent.getAlpha(), 0.25f, 1.0f / 255);
    // The child counts as disabled through its parent; fading it as well would show it at 0.25 *
    // 0.25 = 0.0625.
    EXPECT_NEAR(child.getAlpha(), 1.0f, 1.0f / 255);
    parent.setEnabled(true);

    child.getProperties().set(korvalund::shouldDimProperty, false);
    child.setEnabled(false);
    EXPECT_NEAR(child.getAlpha(), 1.0f, 1.0f / 255);
}

TEST_F(DimmingFixture, ANewParentOrLookAndFeelAppliesTheDimmingAgain)
{
    korvalund::Canvas orphan;
    orphan.setEnabled(false);
    EXPECT_NEAR(orphan.getAlpha(), 1.0f, 1.0f / 255); // the default look and feel is not the kit's
    // Joining the parent brings the kit's look and feel within reach, and the dimming follows
    // without another setEnabled call.
    parent.addAndMakeVisible(orphan);
    EXPECT_NEAR(orphan.getAlpha(), 0.25f, 1.0f / 255);
    parent.removeChildComponent(&orphan);

    juce::LookAndFeel_V4 plain;
    korvalund::Canvas other;
    other.setLookAndFeel(&plain);
    other.setEnabled(false);
    EXPECT_NEAR(other.getAlpha(), 1.0f, 1.0f / 255);
    other.setLookAndFeel(&lookAndFeel);
    EXPECT_NEAR(other.getAlpha(), 0.25f, 1.0f / 255);
    other.setLookAndFeel(nullptr);
}

TEST(Canvas, PaintsThroughItsFunction)
{
    korvalund::Canvas canvas;
    canvas.setSize(4, 4);
    auto blank = canvas.createComponentSnapshot(canvas.getLocalBounds());
    EXPECT_EQ(blank.getPixelAt(1, 1).getAlpha(), 0);
    canvas.setPaintFunction([](juce::Graphics& g) { g.fillAll(juce::Colours::red); });
    EXPECT_EQ(canvas.createComponentSnapshot(canvas.getLocalBounds()).getPixelAt(1, 1), juce::Colours::red);
}

const char* const blackSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
<rect x="0" y="0" width="10" height="10" fill="#000000"/></svg>)";

// The point (10, 10) is the middle of the 20 by 20 bounds that both icon tests set.
juce::Colour centreOf(korvalund::Icon& icon)
{
    return icon.createComponentSnapshot(icon.getLocalBounds()).getPixelAt(10, 10);
}

TEST(Icon, TintsBlackInkAndFadesByTheColoursAlpha)
{
    korvalund::LookAndFeel lookAndFeel;
    juce::Component parent;
    parent.setLookAndFeel(&lookAndFeel);
    korvalund::Icon icon(blackSquare, static_cast<int>(std::strlen(blackSquare)));
    parent.addAndMakeVisible(icon);
    icon.setBounds(0, 0, 20, 20);
    EXPECT_EQ(icon.getNaturalWidth(), 10);
    EXPECT_EQ(icon.getNaturalHeight(), 10);
    EXPECT_FALSE(icon.isAccessible());

    // Set on the parent, not on the icon: the icon finds its colour through the component
    // hierarchy.
    parent.setColour(korvalund::iconColourId, juce::Colours::red.withAlpha(0.5f));
    // The 10 by 10 picture covers 5 to 15 on both axes, so the centre lies in the ink and the
    // point (2, 2) checked below lies outside it.
    const auto tinted = centreOf(icon);
    EXPECT_EQ(tinted.withAlpha(1.0f), juce::Colours::red);
    EXPECT_NEAR(tinted.getFloatAlpha(), 0.5f, 0.01f);
    // The picture is drawn centred at its own size.
    EXPECT_EQ(icon.createComponentSnapshot(icon.getLocalBounds()).getPixelAt(2, 2).getAlpha(), 0);

    // A disabled icon takes the disabled id even though the enabled one is set.
    icon.setEnabled(false);
    parent.setColour(korvalund::disabledIconColourId, juce::Colours::blue);
    EXPECT_EQ(centreOf(icon), juce::Colours::blue);
    parent.setLookAndFeel(nullptr);
}

TEST(Icon, AnSvgThatDoesNotParsePaintsNothingAndHasNoSize)
{
    const char* const broken = "<<svg";
    // Malformed text and a null pointer with size 0 must end alike: no size, no drawable and a
    // transparent snapshot.
    for (const auto& [data, size] :
        { std::pair { broken, static_cast<int>(std::strlen(broken)) }, std::pair<const char*, int> { nullptr, 0 } })
    {
        korvalund::Icon icon(data, size);
        icon.setBounds(0, 0, 20, 20);
        EXPECT_EQ(icon.getNaturalWidth(), 0);
        EXPECT_EQ(icon.getNaturalHeight(), 0);
        EXPECT_EQ(icon.createIcon(), nullptr);
        EXPECT_EQ(centreOf(icon).getAlpha(), 0);
    }
}

} // namespace

} // namespace dimmingTests
