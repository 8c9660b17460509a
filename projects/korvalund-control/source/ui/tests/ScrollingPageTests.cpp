/*
 * Checks how a scrolling page places its container and content, using a page whose content height
 * depends on the width it was given. Each test lays the page out in an on-screen window and
 * compares the container with the page's safe area less the padding. One test makes the content
 * far taller than the page and turns the wheel over it.
 */
#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"
#include "ui/routing/ScrollingPage.h"

#include <gtest/gtest.h>

namespace scrollingPageTests
{

namespace
{

using namespace tamberly;

// Content whose height shrinks as it widens, as wrapped rows do: a fixed area spread over the
// width it is given, so a page that asked for the height before setting the width is found out.
class AreaPage : public ScrollingPage
{
public:
    // The odd half makes the height a fraction at the widths used: 120000.5 / 600 is just over
    // 200, so a page that rounded down or to nearest would give 200 instead of 201.
    float area = 120000.5f;

    float getContentHeight() const override
    {
        const auto width = getContentComponent().getWidth();
        // Before the first layout the width is 0, and the division would give infinity.
        return width > 0 ? area / static_cast<float>(width) : 0.0f;
    }

    float getMinimumHeight() const override { return 100.0f; }
};

class ScrollingPageTest : public testing::Test
{
protected:
    test::ThemedWindow window;
    AreaPage page;

    void layOut(int width, int height)
    {
        window.setSize(width, height);
        window.addAndMakeVisible(page);
        page.setBounds(window.getLocalBounds());
        window.putOnScreen();
        testsupport::drainMessageLoop();
    }
};

TEST_F(ScrollingPageTest, ContainerFillsSafeAreaLessPaddingAndContentTakesItsWidthAndRoundedUpHeight)
{
    struct Case
    {
        int width;
        juce::BorderSize<int> padding;
    };
    // The border order is top, left, bottom, right. The last case takes one pixel off the left of
    // 301, so a safe area of full width leaves 300 and a height of 401.
    const Case cases[] = {
        { 600, {} },
        { 600, { 4, 16, 8, 32 } },
        { 301, { 0, 1, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        page.setPadding(c.padding);
        layOut(c.width, 400);

        const auto expected = c.padding.subtractedFrom(page.getSafeArea());
        EXPECT_EQ(page.getScrollContainer().getBounds(), expected);
        EXPECT_EQ(page.getContentComponent().getWidth(), expected.getWidth());
        EXPECT_EQ(page.getContentComponent().getHeight(),
            static_cast<int>(std::ceil(page.area / static_cast<float>(expected.getWidth()))));
    }
}

TEST_F(ScrollingPageTest, PaddingChangedLaysThePageOutAgain)
{
    layOut(600, 400);
    page.setPadding({ 10, 20, 30, 40 });
    EXPECT_EQ(page.getScrollContainer().getBounds(),
        page.getSafeArea().withTrimmedTop(10).withTrimmedLeft(20).withTrimmedBottom(30).withTrimmedRight(40));
}

TEST_F(ScrollingPageTest, WheelOverTallContentScrollsIt)
{
    // 600 x 2000 gives a height of 2000 at a width of 600, far more than the 400 of the page.
    page.area = 600.0f * 2000.0f;
    layOut(600, 400);
    ASSERT_GT(page.getContentComponent().getHeight(), page.getScrollContainer().getHeight());

    // A negative wheel amount moves the view down, towards larger y.
    ASSERT_TRUE(testsupport::scrollAt(window, page.getScrollContainer().getBounds().getCentre(), -1.0f));
    testsupport::drainMessageLoop();
    EXPECT_GT(page.getScrollContainer().getViewPositionY(), 0);
}

} // namespace

} // namespace scrollingPageTests
