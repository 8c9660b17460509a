/*
 * Exercises callouts, progress and navigation bars, scroll containers, drop-down buttons and
 * status indicators against exact pixel values and state changes. Tests that just measure or lay
 * out a control place it in a themed window that stays off the desktop; those that need a native
 * window or keyboard focus put that window on the desktop first. Fades, timers, clicks and focus
 * reports arrive through the message loop, so such tests run or drain it before they look at the
 * result. The last test draws several controls together into a screenshot.
 */
#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"
#include "ui/menus/CalloutWindow.h"
#include "ui/look/ColourId.h"
#include "ui/menus/DropDownButtons.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/navigation/ScrollContainer.h"
#include "ui/StatusIndicator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace containerControlTests
{

namespace
{

using namespace tamberly;
using namespace std::chrono_literals;

struct Themed : test::ThemedWindow
{
    // The bounds are set before the native window is created, so it opens in its final place.
    // Keyboard focus and screen positions depend on this call; tests that just measure controls
    // leave it out.
    void putOnDesktop(juce::Rectangle<int> bounds)
    {
        setBounds(bounds);
        addToDesktop(0);
        setVisible(true);
    }
};

// The placement is set directly, so neither the callout nor its control has to be on the desktop.
TEST(CalloutWindow, ArrowPointsAtTheControlFromEachSide)
{
    Themed themed;
    juce::Component control;
    themed.addAndMakeVisible(control);
    CalloutWindow callout(control);
    callout.setValueText("-10.5 dB");
    struct Case
    {
        CalloutWindow::Placement placement;
        // The tip as fractions of the window's width and height.
        float x, y;
        // True where the arrow sits at the left or right edge and its 8 px add to the width;
        // otherwise they add to the height.
        bool arrowInWidth;
    };
    // The tip lies on the side facing the control: a bubble above it points down from the middle
    // of its bottom edge, which is (0.5, 1).
    const Case cases[] = {
        { CalloutWindow::Placement::above, 0.5f, 1.0f, false },
        { CalloutWindow::Placement::right, 0.0f, 0.5f, true },
        { CalloutWindow::Placement::below, 0.5f, 0.0f, false },
        { CalloutWindow::Placement::left, 1.0f, 0.5f, true },
    };
    const auto contentWidth = callout.getContent().getMinimumWidth();
    const auto contentHeight = callout.getContent().getMinimumHeight();
    // If the content measured as empty, the size checks below could pass on the arrow's 8 px
    // alone.
    ASSERT_GT(contentWidth, 16.0f);
    for (const auto& [placement, x, y, arrowInWidth] : cases)
    {
        SCOPED_TRACE(static_cast<int>(placement));
        callout.setPlacement(placement);
        // Rounded up after the arrow is added, not before. A content 50.3 wide gives 59 with the
        // arrow in the width and 51 without it.
        EXPECT_EQ(callout.getWidth(), static_cast<int>(std::ceil(contentWidth + (arrowInWidth ? 8.0f : 0.0f))));
        EXPECT_EQ(callout.getHeight(), static_cast<int>(std::ceil(contentHeight + (arrowInWidth ? 0.0f : 8.0f))));
        // The border's half-width keeps the tip inside the window.
        const auto tip = callout.getArrowTip();
        // For a window 60 wide, w is 59 and the tip lies between 0.5 and 59.5.
        const auto w = static_cast<float>(callout.getWidth()) - 1.0f;
        const auto h = static_cast<float>(callout.getHeight()) - 1.0f;
        EXPECT_FLOAT_EQ(tip.x, 0.5f + x * w);
        EXPECT_FLOAT_EQ(tip.y, 0.5f + y * h);
    }
}

// Goes through the callout's states in order, each step starting from the one before: held open,
// hidden, shown for a time, and wanted but without room.
TEST(CalloutWindow, ShowHoldsItOpenAndShowForFadesItOut)
{
    Themed window;
    window.putOnDesktop({ 100, 100, 300, 200 });
    juce::Component control;
    window.addAndMakeVisible(control);
    control.setBounds(120, 120, 40, 40);
    CalloutWindow callout(control);
    callout.setValueText("12 dB");

    // A desktop window of its own, above the control, inside the application window.
    callout.showFor(2s);
    callout.show();
    // Stops the test here if there is no native window, as the peer is dereferenced below.
    ASSERT_TRUE(callout.isOnDesktop());
    EXPECT_NE(callout.getPeer(), window.getPeer());
    // The mask leaves out flags the peer may carry beyond those in windowFlags.
    EXPECT_EQ(callout.getPeer()->getStyleFlags() & CalloutWindow::windowFlags, CalloutWindow::windowFlags);
    // A gap of 4 px: the window is at y 100 and the control at 120 within it, so its top is at 220
    // and the bubble ends at 216.
    EXPECT_EQ(callout.getScreenBounds().getBottom() + 4, control.getScreenBounds().getY());
    EXPECT_EQ(callout.getScreenBounds().getCentreX(), control.getScreenBounds().getCentreX());
    callout.setTitleText("Gain");
    EXPECT_TRUE(testsupport::saveScreenshot(callout, juce::File("callout.png")));
    // The pending timer of showFor finds a bubble held open by show.
    callout.autoHide();
    EXPECT_TRUE(callout.isShown());

    callout.hide();
    // Hiding fades the bubble out, so it leaves the desktop only after the message loop has run
    // for a while.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! callout.isOnDesktop(); }));
    callout.showFor(20ms);
    // Checked before the loop runs again, so the 20 ms timer can't have fired yet.
    EXPECT_TRUE(callout.isOnDesktop());
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! callout.isOnDesktop(); }));
    EXPECT_FALSE(callout.isShown());

    // Near the edge the bubble would stick out of the window: none is shown, the timer still runs.
    control.setBounds(120, 0, 40, 40);
    // With the control at the window's top edge there is no room above it. isShown() tells that
    // the callout is wanted, isOnDesktop() whether there is a window for it, and here the two
    // differ.
    callout.showFor(1s);
    EXPECT_FALSE(callout.isOnDesktop());
    EXPECT_TRUE(callout.isShown());
}

TEST(ProgressBar, PerpetualAnimationCreepsTowardsItsTargetWithoutReachingIt)
{
    // The bar reads this variable through its clock function, so the test moves time by assigning
    // to it and doesn't wait. It must outlive the bar. Months count from 0, so this is January.
    auto now = juce::Time(2026, 0, 1, 12, 0);
    ProgressBar bar([&] { return now; });
    bar.animatePerpetuallyTo(0.5f, 2s);
    EXPECT_EQ(bar.getNormalisedProgress(), 0.0f);
    struct Case
    {
        int milliseconds;
        float expected;
    };
    // The 2 s given above are not an end. At that point the bar is expected 0.003 short of 0.5,
    // five times the tolerance, and after 4 s it is within the tolerance of the target.
    for (const auto& [ms, expected] : { Case { 0, 0.0f }, Case { 2000, 0.497f }, Case { 4000, 0.5f } })
    {
        now = juce::Time(2026, 0, 1, 12, 0) + juce::RelativeTime::milliseconds(ms);
        bar.updatePerpetualProgress();
        EXPECT_NEAR(bar.getNormalisedProgress(), expected, 0.0006f) << ms;
        // Equality is allowed, since a float this close to the target may round to it.
        EXPECT_LE(bar.getNormalisedProgress(), 0.5f);
    }
    EXPECT_TRUE(bar.isAnimatingPerpetually());
    bar.stopPerpetualAnimation();
    EXPECT_FALSE(bar.isAnimatingPerpetually());
    // A duration of 0 has no fraction of time to compute, so the target itself is expected.
    EXPECT_EQ(ProgressBar::getPerpetualProgress(1.0, 0.0, 0.5f), 0.5f);
}

TEST(NavigationBar, KeepsItemsInOrderAndSelectsById)
{
    Themed themed;
    NavigationBar bar;
    themed.addAndMakeVisible(bar);
    // An empty bar keeps its minimum width of 72 although its content has none, and the lookups
    // give null.
    EXPECT_EQ(bar.getMinimumWidth(), 72.0f);
    EXPECT_EQ(bar.getContentWidth(), 0.0f);
    EXPECT_EQ(bar.findSelectedItem(), nullptr);
    EXPECT_EQ(bar.findFirstItem(), nullptr);

    for (const auto* id : { "inputs", "mixer", "routing" })
    {
        // The bar takes over the item, so the test reaches it through the bar from then on. The
        // component ID is what selection goes by and has to be set on the item.
        auto item = std::make_unique<NavigationItem>(juce::String(id), icons::mixer);
        item->setComponentID(id);
        bar.addItem(std::move(item));
    }
    EXPECT_EQ(bar.findFirstItem()->getComponentID(), "inputs");
    EXPECT_EQ(bar.getItem(2)->getComponentID(), "routing");

    struct Case
    {
        const char* select;
        const char* selected;
    };
    // The order matters: no item is called "settings", so that case expects the selection of the
    // case before it to stay.
    for (const auto& [select, selected] :
        { Case { "mixer", "mixer" }, Case { "settings", "mixer" }, Case { "routing", "routing" } })
    {
        bar.setSelectedItem(select);
        ASSERT_NE(bar.findSelectedItem(), nullptr);
        EXPECT_EQ(bar.findSelectedItem()->getComponentID(), selected) << select;
    }

    // Items get their positions when the bar is sized, so this comes before they are compared.
    bar.setSize(static_cast<int>(bar.getMinimumWidth()), 400);
    const auto* first = bar.getItem(0);
    const auto* second = bar.getItem(1);
    EXPECT_EQ(second->getY(), first->getBottom() + 2);
    EXPECT_GE(first->getHeight(), static_cast<int>(first->getMinimumHeight()));

    NavigationItem horizontal("Inputs", icons::mixer);
    themed.addAndMakeVisible(horizontal);
    horizontal.setLayout(NavigationItem::Layout::horizontal);
    const auto iconSize = 24.0f;
    // The label's width is rounded up by itself: 37.2 counts as 38, giving 24 + 16 + 8 + 38 = 86.
    EXPECT_FLOAT_EQ(
        horizontal.getMinimumWidth(), iconSize + 16.0f + 8.0f + std::ceil(horizontal.getLabel().getMinimumWidth()));
}

// A viewport over a tall column, with one control to focus.
struct ScrollFixture
{
    Themed window;
    ScrollContainer container;
    juce::Component content;
    juce::TextButton control { "Focus me" };

    // The content is 1000 high in a view of 200, so it can scroll down, and narrower than the
    // container. Passing false leaves the content owned by this fixture.
    ScrollFixture()
    {
        window.putOnDesktop({ 50, 50, 300, 200 });
        window.addAndMakeVisible(container);
        container.setBounds(0, 0, 300, 200);
        content.setSize(280, 1000);
        content.addAndMakeVisible(control);
        container.setViewedComponent(&content, false);
    }
};

TEST(ScrollContainer, PadsItsBarsAndKeepsTheFocusedControlInView)
{
    ScrollFixture f;
    f.container.setScrollBarThickness(10);
    f.container.setScrollBarPadding(8, 16);
    // The paddings come off the two ends: 300 - 8 - 16 = 276 wide here and 200 - 8 - 16 = 176 high
    // below. The thickness of 10 puts this bar at y 190.
    EXPECT_EQ(f.container.getHorizontalScrollBar().getBounds(), juce::Rectangle<int>(8, 190, 276, 10));
    EXPECT_EQ(f.container.getVerticalScrollBar().getBounds(), juce::Rectangle<int>(0, 8, 10, 176));

    // 10 px below the visible area: scrolled by 10 and the 4 px margin.
    // The desktop tells focus listeners asynchronously.
    f.control.setBounds(10, 190, 100, 20);
    f.control.grabKeyboardFocus();
    ASSERT_TRUE(f.control.hasKeyboardFocus(false));
    // Waits for any movement and checks the exact offset afterwards, so a wrong offset is reported
    // as a number and not as a timeout.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return f.container.getViewPositionY() != 0; }));
    EXPECT_EQ(f.container.getViewPositionY(), 14);
    // Already in view: nothing moves.
    f.control.setBounds(10, 50, 100, 20);
    // Focus goes elsewhere first, as a control that already has it would report no change when
    // asked again.
    f.window.grabKeyboardFocus();
    f.control.grabKeyboardFocus();
    testsupport::drainMessageLoop();
    EXPECT_EQ(f.container.getViewPositionY(), 14);

    int scrolled = 0;
    f.container.onScrolled = [&] { ++scrolled; };
    f.control.setBounds(10, 600, 100, 20);
    makeAutoScrollAccessibilityAction(f.control)();
    // The control ends at 620, plus the margin of 4, less the view's height of 200: 424. The
    // action scrolls at once, without the message loop.
    EXPECT_EQ(f.container.getViewPositionY(), 624 - 200);
    EXPECT_GE(scrolled, 1);
}

TEST(ScrollBar, ThumbFollowsTheVisibleRangeAndHidesForAnEmptyRange)
{
    Themed themed;
    ScrollBar bar(true);
    themed.addAndMakeVisible(bar);
    bar.setBounds(0, 0, 10, 200);
    bar.setRangeLimits(0.0, 100.0);
    bar.setCurrentRange(50.0, 25.0);
    bar.updateThumbPosition();
    // The range starts at 50 of 100 and is 25 long, so on 200 px the thumb starts at 100 and is 50
    // high.
    EXPECT_EQ(bar.getThumbPanel().getBounds(), juce::Rectangle<int>(0, 100, 10, 50));

    // Content of height 0: no thumb and nothing undefined.
    bar.setRangeLimits(0.0, 0.0);
    bar.updateThumbPosition();
    EXPECT_TRUE(bar.getThumbPanel().getBounds().isEmpty());
    // Dividing by a total range of 0 would give NaN, which would then pass into the painting
    // below. That step has no pixel check; it shows that painting such a bar runs through.
    const auto proportion = getScrollBarThumbProportion(bar);
    EXPECT_FALSE(std::isnan(proportion.size.y));
    juce::Image image(juce::Image::ARGB, 10, 200, true);
    juce::Graphics g(image);
    bar.paintEntireComponent(g, true);
}

TEST(DropDownToggleButton, ShowsItsChevronWithItemsAndReportsMenuChoicesOnly)
{
    Themed themed;
    DropDownToggleButton button("Console", "Console options");
    themed.addAndMakeVisible(button);
    const auto textOnly = button.getMinimumWidth();
    EXPECT_FALSE(button.getRadioList().isVisible());
    button.addDropDownItem(1, std::make_unique<MenuItem>("Vintage", RadioPopupMenu::defaultStyle()));
    button.addDropDownItem(2, std::make_unique<MenuItem>("Modern", RadioPopupMenu::defaultStyle()));
    EXPECT_TRUE(button.getRadioList().isVisible());
    EXPECT_FLOAT_EQ(button.getMinimumWidth(), textOnly + button.getRadioList().getMinimumWidth());

    std::vector<int> chosen;
    button.onDropDownItemSelected = [&](int id) { chosen.push_back(id); };
    // Selecting from code stays silent, while the same list with sendNotification, as for a menu
    // choice, reports the id. Item 1 is chosen next because item 2 is already selected.
    button.setSelectedDropDownItem(2);
    EXPECT_TRUE(chosen.empty());
    button.getRadioList().selectItem(1, juce::sendNotification);
    EXPECT_EQ(chosen, std::vector<int> { 1 });

    // The chevron follows the main part's toggle state.
    auto& list = button.getRadioList();
    EXPECT_EQ(list.findColour(iconButtonIconColourId), themed.findColour(dropDownIconColourId));
    // triggerClick() posts a message, so the toggle state changes once the loop is drained.
    button.triggerClick();
    testsupport::drainMessageLoop();
    EXPECT_TRUE(button.getToggleState());
    EXPECT_EQ(list.findColour(iconButtonIconColourId), themed.findColour(dropDownIconToggledColourId));
    EXPECT_EQ(list.findColour(iconButtonHoveredBackgroundColourId),
        themed.findColour(dropDownToggledHoveredBackgroundColourId));

    // A disabled chevron is outside the button; a narrow button gives the chevron its whole width.
    button.setSize(120, 28);
    // Two pixels inside the chevron's left edge, a point that belongs to the button just as long
    // as the chevron is enabled.
    const auto chevronX = list.getX() + 2;
    EXPECT_TRUE(button.hitTest(chevronX, 10));
    button.setDropDownEnabled(false);
    EXPECT_FALSE(button.hitTest(chevronX, 10));
    EXPECT_TRUE(button.hitTest(10, 10));
    button.setSize(10, 28);
    EXPECT_EQ(list.getWidth(), 10);

    // Too narrow for its text, the text ends before the chevron, never under it.
    for (const auto width : { 56, 70, 120 })
    {
        SCOPED_TRACE(width);
        button.setSize(width, 28);
        EXPECT_LE(button.getLabel().getRight(), list.getX());
    }
}

// The numbers checked here are few; the look itself is judged from the saved image.
TEST(NavigationGallery, BarAndStatusIndicatorsLookRight)
{
    Themed themed;
    themed.setSize(360, 280);
    NavigationBar bar;
    for (const auto& [id, icon] : { std::pair { "Mixer", &icons::mixer }, std::pair { "Settings", &icons::settings } })
    {
        auto item = std::make_unique<NavigationItem>(juce::String(id), *icon);
        item->setComponentID(id);
        bar.addItem(std::move(item));
    }
    bar.setSelectedItem("Mixer");
    themed.addAndMakeVisible(bar);
    bar.setBounds(8, 8, static_cast<int>(bar.getMinimumWidth()), 200);

    const auto scheme = LookAndFeel::getColourScheme(themed);
    StatusIndicator red, amber, green;
    const std::tuple<StatusIndicator*, const char*, juce::Colour> indicators[] = {
        { &red, "Disconnected", scheme.meterHigh },
        { &amber, "48.0 kHz", scheme.meterMid },
        { &green, "Connected", scheme.meterLow },
    };
    // The rows start at 16, 52 and 88, which leaves y at 124 for the controls below. The last
    // button then ends at 124 + 68 + 28 = 220, inside the height of 280.
    int y = 16;
    for (const auto& [indicator, text, colour] : indicators)
    {
        themed.addAndMakeVisible(*indicator);
        indicator->setText(text);
        indicator->setColour(statusIndicatorDotColourId, colour);
        indicator->setBounds(140, y, static_cast<int>(std::ceil(indicator->getMinimumWidth())), 24);
        y += 36;
    }
    // The fixed parts add up to 40, so more than that means the text is counted too.
    EXPECT_GT(red.getMinimumWidth(), 12.0f + 12.0f + 8.0f + 8.0f);

    ProgressBar progress;
    themed.addAndMakeVisible(progress);
    progress.setBounds(140, y + 8, 180, 8);
    progress.setNormalisedProgress(0.6f);

    DropDownToggleButton console("Console", "Console options");
    console.addDropDownItem(1, std::make_unique<MenuItem>("Vintage", RadioPopupMenu::defaultStyle()));
    console.setToggleState(true, juce::sendNotification);
    DropDownActionButton autoGain("Auto Gain", "Multi Auto Gain");
    themed.addAndMakeVisible(console);
    themed.addAndMakeVisible(autoGain);
    console.setBounds(140, y + 32, static_cast<int>(std::ceil(console.getMinimumWidth())) + 8, 28);
    autoGain.setBounds(140, y + 68, static_cast<int>(std::ceil(autoGain.getMinimumWidth())) + 32, 28);
    EXPECT_TRUE(testsupport::saveScreenshot(themed, juce::File("navigation-gallery.png")));
}

} // namespace

} // namespace containerControlTests
