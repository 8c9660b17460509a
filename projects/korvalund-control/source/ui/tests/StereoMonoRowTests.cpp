/*
 * Drives a row that shows one stereo line or, once split, a left and a right line with a divider
 * between them. A click on its button flips the state and starts a 0.15 second animation, which
 * the tests step by hand by calling the timer callback with times counted from the click. The
 * fixture plays the owner: it records each height change and answers it by resizing the row. A
 * test that clicks a second time has to move the clock first, because the new animation starts
 * from the time it reads.
 */
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/routing/StereoMonoRow.h"

#include <gtest/gtest.h>

namespace stereoMonoRowTests
{

namespace
{

using namespace tamberly;

// A line of the smallest kind a row accepts.
struct PlainLine : juce::Component
{
    explicit PlainLine(float widthToClaim)
        : minimumWidth(widthToClaim)
    {
    }

    float getMinimumWidth() const { return minimumWidth; }
    // All expected heights build on this 32: one line when joined, and 32 + 1 + 32 = 65 when
    // split, the 1 being the divider.
    float getMinimumHeight() const { return 32.0f; }

    float minimumWidth;
};

using Row = StereoMonoRow<PlainLine>;

// A three-line row in a window on the display, sized by its owner as a list does: after every
// height change it gets the height it asks for. The split animation reads the test's clock.
class StereoMonoRowFixture : public ::testing::Test
{
protected:
    StereoMonoRowFixture()
    {
        // Stereo, left, right. The widest is not the stereo line, so the minimum width test can
        // tell whether the hidden lines count too.
        row = std::make_unique<Row>(std::make_unique<PlainLine>(120.0f), std::make_unique<PlainLine>(90.0f),
            std::make_unique<PlainLine>(150.0f));
        row->getSplitTransition().setClock([this] { return now; });
        row->onHeightChanged = [this]
        {
            heights.push_back(row->currentHeight);
            // getRowHeight() is already rounded up to whole pixels, so the cast cuts nothing off:
            // a height of 40.2 makes the row 41 high.
            row->setSize(row->getWidth(), static_cast<int>(row->getRowHeight()));
        };
        row->onSplitStateChanged = [this](bool split) { splitCalls.push_back(split); };
        window.setBounds(0, 0, 400, 200);
        window.addAndMakeVisible(*row);
        row->setBounds(0, 0, 400, static_cast<int>(row->getRowHeight()));
        window.addToDesktop(0);
        window.setVisible(true);
    }

    ~StereoMonoRowFixture() override
    {
        window.removeFromDesktop();
        window.removeAllChildren();
        // The row's callbacks write to heights and splitCalls, which are declared after the row
        // and would be destroyed before it. Destroying the row here keeps both alive for as long
        // as it can call.
        row.reset();
    }

    void clickButton() { ASSERT_TRUE(testsupport::clickAt(window, row->stereoMonoButton.getBounds().getCentre())); }

    // One tick of the animation timer, the given time after the click.
    void stepTo(double seconds)
    {
        row->getSplitTransition().onTimerCallback(clicked + juce::RelativeTime::seconds(seconds));
    }

    struct EndState
    {
        bool stereoVisible, leftVisible, rightVisible, dividerVisible;
        float leftAlpha;
    };

    void expectEndState(const EndState& expected) const
    {
        EXPECT_EQ(row->stereoRow->isVisible(), expected.stereoVisible);
        EXPECT_EQ(row->leftRow->isVisible(), expected.leftVisible);
        EXPECT_EQ(row->rightRow->isVisible(), expected.rightVisible);
        EXPECT_EQ(row->divider.isVisible(), expected.dividerVisible);
        EXPECT_FLOAT_EQ(row->leftRow->getAlpha(), expected.leftAlpha);
    }

    // The row's clock reads this, and it stands still until a test moves it. clicked has to move
    // with it, as stepTo() counts from there.
    juce::Time now = juce::Time(2026, 0, 1, 12, 0);
    juce::Time clicked = now;
    test::ThemedWindow window;
    std::unique_ptr<Row> row;
    std::vector<float> heights;
    std::vector<bool> splitCalls;
};

TEST_F(StereoMonoRowFixture, BuiltJoinedWithTheSplitButton)
{
    EXPECT_FALSE(row->isSplit);
    EXPECT_FLOAT_EQ(row->currentHeight, 32.0f);
    EXPECT_EQ(row->getRowHeight(), 32.0f);
    EXPECT_EQ(row->stereoMonoButton.getComponentID(), "stereoMonoButton");
    EXPECT_EQ(row->stereoMonoButton.getTitle(), "Split to mono");
    EXPECT_TRUE(row->stereoMonoButton.isEnabled());
    // The left line already waits at alpha 0, so that a split can fade it in from nothing.
    expectEndState({ true, false, false, false, 0.0f });
    EXPECT_FLOAT_EQ(row->getMinimumWidth(), row->stereoMonoButton.getMinimumWidth() + 8.0f + 150.0f)
        << "the widest of the three lines counts";
    EXPECT_TRUE(row->isFocusContainer());
}

TEST_F(StereoMonoRowFixture, SingleRowFormCannotSplit)
{
    Row single(std::make_unique<PlainLine>(70.0f));
    auto calls = 0;
    single.onHeightChanged = [&] { ++calls; };
    EXPECT_FALSE(single.stereoMonoButton.isEnabled());
    EXPECT_TRUE(single.stereoMonoButton.getComponentID().isEmpty());
    EXPECT_TRUE(single.stereoMonoButton.getTitle().isEmpty());
    EXPECT_FALSE(single.canSplit());

    // Forced on to show that a row without a left and a right line ignores it: neither update
    // calls back or starts the animation, and the height stays at its initial 0.
    single.isSplit = true;
    single.updateSplitState();
    single.updateSplitStateWithoutTransition();
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(single.currentHeight, 0.0f);
    EXPECT_FALSE(single.getSplitTransition().isRunning());
    EXPECT_EQ(single.getRowHeight(), std::ceil(single.stereoMonoButton.getMinimumHeight()))
        << "the owner gives it the button's height";
    EXPECT_FLOAT_EQ(single.getMinimumWidth(), single.stereoMonoButton.getMinimumWidth() + 8.0f + 70.0f);

    single.setBounds(0, 0, 300, 32);
    // The line gets what is left after the button and a gap of 8: with a button ending at 32 it
    // would start at 40 and be 260 wide.
    EXPECT_EQ(single.stereoRow->getBounds(),
        juce::Rectangle<int>(
            single.stereoMonoButton.getRight() + 8, 0, 300 - single.stereoMonoButton.getRight() - 8, 32));
}

TEST_F(StereoMonoRowFixture, AClickSplitsOverTheAnimationAndTellsTheOwnerOnce)
{
    clickButton();
    ASSERT_EQ(splitCalls, std::vector<bool> { true });
    EXPECT_TRUE(row->isSplit);
    EXPECT_EQ(row->stereoMonoButton.getTitle(), "Combine to stereo");
    EXPECT_FLOAT_EQ(row->startHeight, 32.0f);
    EXPECT_FLOAT_EQ(row->targetHeight, 65.0f);
    // Accessibility switches with the click, while the lines on screen change over the animation.
    EXPECT_FALSE(row->stereoRow->isAccessible());
    EXPECT_TRUE(row->leftRow->isAccessible());
    EXPECT_TRUE(row->rightRow->isAccessible());

    heights.clear();
    auto previous = 32.0f;
    // All before the end at 0.15. Opacity follows the height: at 48.5, half of the 33 pixels to
    // gain, the left line must be at 0.5.
    for (const auto seconds : { 0.03, 0.06, 0.09, 0.12 })
    {
        SCOPED_TRACE(seconds);
        const auto before = heights.size();
        stepTo(seconds);
        ASSERT_EQ(heights.size(), before + 1) << "one call per step";
        EXPECT_GT(heights.back(), previous);
        EXPECT_LT(heights.back(), 65.0f);
        previous = heights.back();
        EXPECT_EQ(row->getHeight(), static_cast<int>(std::ceil(heights.back())));
        // A component keeps its alpha in 8 bits.
        EXPECT_NEAR(row->leftRow->getAlpha(), (heights.back() - 32.0f) / 33.0f, 1.0 / 255.0)
            << "the left line fades in";
        EXPECT_TRUE(row->stereoRow->isVisible()) << "the stereo line stays under the fading left line";
        EXPECT_TRUE(row->leftRow->isVisible());
        EXPECT_TRUE(row->rightRow->isVisible());
    }

    const auto before = heights.size();
    stepTo(0.15);
    EXPECT_EQ(heights.size(), before + 2) << "the last step and the end";
    EXPECT_FLOAT_EQ(heights.back(), 65.0f);
    EXPECT_EQ(row->getHeight(), 65);
    expectEndState({ false, true, true, true, 1.0f });
    EXPECT_EQ(row->leftRow->getBounds().getY(), row->stereoRow->getBounds().getY());
    EXPECT_EQ(row->divider.getBounds().getY(), 32);
    EXPECT_EQ(row->rightRow->getBounds().getY(), 33);
    EXPECT_EQ(splitCalls.size(), 1u) << "the animation never reports the toggle again";
}

TEST_F(StereoMonoRowFixture, ASecondClickMidWayJoinsFromTheHeightReached)
{
    clickButton();
    stepTo(0.075);
    const auto reached = row->getHeight();
    ASSERT_GT(reached, 32);
    ASSERT_LT(reached, 65);
    // The right line is anchored to the bottom and cut to the room there is.
    EXPECT_EQ(row->rightRow->getBounds().getBottom(), reached);

    // Moves the clock to the time the first animation had reached, so the second one starts there
    // and later steps count from the second click.
    now = clicked = clicked + juce::RelativeTime::seconds(0.075);
    clickButton();
    EXPECT_EQ(splitCalls, (std::vector<bool> { true, false }));
    EXPECT_FALSE(row->isSplit);
    EXPECT_EQ(row->stereoMonoButton.getTitle(), "Split to mono");
    // The join starts from the row's whole-pixel height as shown, not from the fractional height
    // the animation had worked out.
    EXPECT_FLOAT_EQ(row->startHeight, static_cast<float>(reached));
    EXPECT_FLOAT_EQ(row->targetHeight, 32.0f);
    EXPECT_TRUE(row->stereoRow->isAccessible());
    EXPECT_FALSE(row->leftRow->isAccessible());

    stepTo(0.05);
    EXPECT_LT(row->currentHeight, static_cast<float>(reached));

    stepTo(0.15);
    EXPECT_FLOAT_EQ(row->currentHeight, 32.0f);
    EXPECT_EQ(row->getHeight(), 32);
    expectEndState({ true, false, false, false, 0.0f });
}

TEST_F(StereoMonoRowFixture, AJoinShowsOnlyTheFadingLeftLineUntilItEnds)
{
    row->isSplit = true;
    // Brings the row to the split end state without an animation and without telling the owner:
    // the click below gives the only entry in splitCalls.
    row->updateSplitStateWithoutTransition();
    clickButton();
    ASSERT_EQ(splitCalls, std::vector<bool> { false });
    EXPECT_FLOAT_EQ(row->startHeight, 65.0f);
    stepTo(0.075);
    EXPECT_FALSE(row->stereoRow->isVisible()) << "the stereo line waits for the end";
    EXPECT_TRUE(row->leftRow->isVisible());
    EXPECT_TRUE(row->rightRow->isVisible());
    EXPECT_GT(row->leftRow->getAlpha(), 0.0f);
    EXPECT_LT(row->leftRow->getAlpha(), 1.0f);
    stepTo(0.15);
    expectEndState({ true, false, false, false, 0.0f });
    EXPECT_EQ(row->getHeight(), 32);
}

TEST_F(StereoMonoRowFixture, ImmediateUpdatesReachTheEndStateAtOnce)
{
    heights.clear();
    row->isSplit = true;
    row->updateSplitStateWithoutTransition();
    // One call only, where an animation makes one for each step and one more at its end.
    EXPECT_EQ(heights, std::vector<float> { 65.0f });
    expectEndState({ false, true, true, true, 1.0f });
    EXPECT_EQ(row->stereoMonoButton.getTitle(), "Combine to stereo");
    EXPECT_FALSE(row->getSplitTransition().isRunning());

    row->isSplit = false;
    row->updateSplitStateWithoutTransition();
    EXPECT_EQ(heights.back(), 32.0f);
    expectEndState({ true, false, false, false, 0.0f });
}

TEST_F(StereoMonoRowFixture, AnEmptySizeLaysNothingOut)
{
    // Either side being zero is enough for the row to leave its children without bounds, so no
    // line gets a size worked out from an empty area.
    for (const auto size : { juce::Rectangle<int>(0, 0, 0, 32), juce::Rectangle<int>(0, 0, 400, 0) })
    {
        Row fresh(
            std::make_unique<PlainLine>(10.0f), std::make_unique<PlainLine>(10.0f), std::make_unique<PlainLine>(10.0f));
        fresh.setBounds(size);
        EXPECT_TRUE(fresh.stereoMonoButton.getBounds().isEmpty());
        EXPECT_TRUE(fresh.stereoRow->getBounds().isEmpty());
        EXPECT_TRUE(fresh.rightRow->getBounds().isEmpty());
    }
}

} // namespace

} // namespace stereoMonoRowTests
