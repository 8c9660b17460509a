#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/FocusOutline.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/WindowManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace focusTests
{

namespace
{

using Behaviour = korvalund::FocusOutline::Target::FocusOutlineBehaviour;

struct TargetComponent : juce::Component, korvalund::FocusOutline::Target
{
    Behaviour behaviour;
    bool inside = false;
    explicit TargetComponent(Behaviour behaviour)
        : behaviour(behaviour)
    {
        setWantsKeyboardFocus(true);
    }
    Behaviour getFocusOutlineBehaviour() const override { return behaviour; }
    bool isFocusOutlineInside() const override { return inside; }
};

// A window's content: an outlined slider, a text field that asks for no outline and a plain
// component, under one outline.
struct OutlinedContent
{
    juce::Component content;
    TargetComponent slider { Behaviour::show };
    TargetComponent textField { Behaviour::hide };
    juce::Component button;
    korvalund::FocusOutline outline;

    OutlinedContent()
    {
        content.setBounds(0, 0, 300, 200);
        slider.setBounds(20, 30, 100, 40);
        textField.setBounds(150, 30, 100, 40);
        button.setBounds(20, 120, 60, 30);
        for (auto* child : { static_cast<juce::Component*>(&slider), static_cast<juce::Component*>(&textField), &button,
                 static_cast<juce::Component*>(&outline) })
            content.addAndMakeVisible(child);
        outline.setBounds(content.getLocalBounds());
        outline.setCornerRadius(6.0f);
        outline.setOffset(1.0f);
        outline.setStrokeType(juce::PathStrokeType(1.0f));
    }

    void press(juce::Point<int> contentPosition)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto position = contentPosition.toFloat();
        const juce::MouseEvent event(source, position, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &content, &content,
            juce::Time::getCurrentTime(), position, juce::Time::getCurrentTime(), 1, false);
        outline.mouseDown(event);
    }
};

struct OutlineFixture : testing::Test, OutlinedContent
{
};

TEST_F(OutlineFixture, OutlinesOnlyTargetsThatAskForIt)
{
    outline.globalFocusChanged(&slider);
    EXPECT_TRUE(outline.isOutlineShowing());
    // A 100 x 40 target with offset 1 and stroke 1: a canvas 2 px larger on each side.
    EXPECT_EQ(outline.getCanvas().getBounds(), juce::Rectangle<int>(18, 28, 104, 44));
    const auto path = outline.getOutlinePath().getBounds();
    EXPECT_EQ(path, juce::Rectangle<float>(0.5f, 0.5f, 103.0f, 43.0f));

    outline.globalFocusChanged(&textField);
    EXPECT_FALSE(outline.isOutlineShowing());
    outline.globalFocusChanged(&button);
    EXPECT_FALSE(outline.isOutlineShowing());
    EXPECT_EQ(outline.getOutlinedComponent(), nullptr);
    outline.globalFocusChanged(nullptr);
    EXPECT_FALSE(outline.isOutlineShowing());
}

TEST_F(OutlineFixture, PressesInsideShowItAndARefreshRereadsTheTarget)
{
    outline.globalFocusChanged(&slider);
    press({ 200, 100 });
    EXPECT_FALSE(outline.isOutlineShowing());
    press({ 20, 30 });
    EXPECT_TRUE(outline.isOutlineShowing());

    slider.behaviour = Behaviour::hide;
    slider.updateFocusOutline();
    EXPECT_FALSE(outline.isOutlineShowing());
    slider.behaviour = Behaviour::show;
    slider.updateFocusOutline();
    EXPECT_TRUE(outline.isOutlineShowing());

    outline.globalFocusChanged(&textField);
    press({ 160, 40 });
    EXPECT_FALSE(outline.isOutlineShowing());
}

// The focused control moved by a layout, its own or its parent's: the outline stays, round it at
// its new place. Moved partly out of what shows it, as a scroll moves it under a viewport's edge,
// it takes the outline away.
TEST(OutlineFollowingItsTarget, KeepsRoundAMovedControlUnlessItLeavesTheView)
{
    // A row of the content that lays its control out at its right end, as a list lays out its
    // buttons.
    struct Row : juce::Component
    {
        TargetComponent control { Behaviour::show };
        int controlWidth = 100;
        Row() { addAndMakeVisible(control); }
        void resized() override { control.setBounds(getLocalBounds().removeFromRight(controlWidth)); }
    };
    struct Case
    {
        const char* what;
        std::function<void(Row&)> move;
        bool showing;
        // Where the canvas lies in the content, when it shows.
        juce::Rectangle<int> canvas;
    };
    const Case cases[] = {
        { "the row laid out again, wider", [](Row& row) { row.setBounds(10, 30, 260, 40); }, true,
            { 168, 28, 104, 44 } },
        { "the row moved", [](Row& row) { row.setTopLeftPosition(10, 90); }, true, { 108, 88, 104, 44 } },
        { "the control laid out narrower",
            [](Row& row)
            {
                row.controlWidth = 60;
                row.resized();
            },
            true, { 148, 28, 64, 44 } },
        { "the control moved partly out of its row", [](Row& row) { row.control.setTopLeftPosition(150, 0); }, false,
            {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        OutlinedContent fixture;
        Row row;
        row.setBounds(10, 30, 200, 40);
        fixture.content.addAndMakeVisible(row);
        fixture.outline.toFront(false);
        fixture.outline.globalFocusChanged(&row.control);
        ASSERT_TRUE(fixture.outline.isOutlineShowing());
        ASSERT_EQ(fixture.outline.getCanvas().getBounds(), juce::Rectangle<int>(108, 28, 104, 44));

        c.move(row);
        EXPECT_EQ(fixture.outline.isOutlineShowing(), c.showing);
        if (c.showing)
            EXPECT_EQ(fixture.outline.getCanvas().getBounds(), c.canvas);
    }
}

TEST_F(OutlineFixture, FollowsTheRealKeyboardFocus)
{
    content.addToDesktop(0);
    content.setVisible(true);
    slider.grabKeyboardFocus();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return outline.getOutlinedComponent() == &slider; }));
    EXPECT_TRUE(outline.isOutlineShowing());
    textField.grabKeyboardFocus();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return outline.getOutlinedComponent() == &textField; }));
    EXPECT_FALSE(outline.isOutlineShowing());
    content.removeFromDesktop();
}

// As a user meets it in a window: focus that a click brought, to the control clicked or to one
// that the click's handler chose, is not marked until the keyboard is used; Tab marks it at once.
TEST_F(OutlineFixture, FocusThatAPointerPressBroughtStaysUnmarkedUntilAKeyIsPressed)
{
    // First in Tab order, above the slider.
    TargetComponent first { Behaviour::show };
    first.setBounds(150, 0, 100, 20);
    content.addAndMakeVisible(first);
    outline.toFront(false);
    content.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    content.setVisible(true);
    testsupport::drainMessageLoop();
    const auto settled = [&](juce::Component& focused)
    {
        return testsupport::runMessageLoopUntil(
            [&] { return focused.hasKeyboardFocus(false) && outline.getOutlinedComponent() == &focused; });
    };

    ASSERT_TRUE(testsupport::clickAt(content, slider.getBounds().getCentre()));
    ASSERT_TRUE(settled(slider));
    EXPECT_FALSE(outline.isOutlineShowing()) << "focused by the click on it";
    ASSERT_TRUE(testsupport::clickAt(content, slider.getBounds().getCentre()));
    testsupport::drainMessageLoop();
    EXPECT_FALSE(outline.isOutlineShowing()) << "a second click on it";
    // Whether or not the control uses the key.
    testsupport::pressKey(content, juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_TRUE(outline.isOutlineShowing()) << "the keyboard drives it";

    // A click whose handler moves the focus on, as a page opened by a click focuses its first
    // control.
    ASSERT_TRUE(testsupport::clickAt(content, button.getBounds().getCentre()));
    first.grabKeyboardFocus();
    ASSERT_TRUE(settled(first));
    EXPECT_FALSE(outline.isOutlineShowing());

    ASSERT_TRUE(testsupport::pressKey(content, juce::KeyPress(juce::KeyPress::tabKey)));
    ASSERT_TRUE(settled(slider));
    EXPECT_TRUE(outline.isOutlineShowing()) << "Tab moved the focus";

    // Code that moves the focus after a key press, as Return on a navigation item does, marks it.
    first.grabKeyboardFocus();
    ASSERT_TRUE(settled(first));
    EXPECT_TRUE(outline.isOutlineShowing());
    content.removeFromDesktop();
}

// An outline that the keyboard brought goes with the focus wherever the focus goes next, straight
// from the outlined control: to a control that takes no outline, into another window, or nowhere,
// when another program takes the keyboard.
TEST(OutlineLeavingWithTheFocus, GoesWhenTheFocusMovesStraightOnToWhatShowsNone)
{
    struct Case
    {
        const char* where;
        std::function<bool(OutlinedContent&, juce::Component& plain, juce::Component& otherWindowsControl)> move;
    };
    const Case cases[] = {
        { "Tab to a control that takes no outline",
            [](OutlinedContent& fixture, juce::Component& plain, juce::Component&)
            {
                return testsupport::pressKey(fixture.content, juce::KeyPress(juce::KeyPress::tabKey))
                    && testsupport::runMessageLoopUntil([&]
                        { return plain.hasKeyboardFocus(false) && fixture.outline.getOutlinedComponent() == nullptr; });
            } },
        { "a window opened that takes the keyboard",
            [](OutlinedContent& fixture, juce::Component&, juce::Component& otherWindowsControl)
            {
                otherWindowsControl.grabKeyboardFocus();
                return testsupport::runMessageLoopUntil(
                    [&] {
                        return otherWindowsControl.hasKeyboardFocus(false)
                            && fixture.outline.getOutlinedComponent() == nullptr;
                    });
            } },
        { "another program takes the keyboard",
            [](OutlinedContent& fixture, juce::Component&, juce::Component&)
            {
                return testsupport::focusAnotherProgramAsWindowManager()
                    && testsupport::runMessageLoopUntil(
                        [&]
                        {
                            return juce::Component::getCurrentlyFocusedComponent() == nullptr
                                && fixture.outline.getOutlinedComponent() == nullptr;
                        });
            } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        OutlinedContent fixture;
        // Tab goes from the text field to the slider and on to the plain control.
        juce::Component plain;
        plain.setWantsKeyboardFocus(true);
        plain.setBounds(100, 120, 40, 30);
        fixture.content.addAndMakeVisible(plain);
        fixture.outline.toFront(false);
        fixture.textField.setExplicitFocusOrder(1);
        fixture.slider.setExplicitFocusOrder(2);
        plain.setExplicitFocusOrder(3);
        juce::Component otherWindow;
        juce::Component otherWindowsControl;
        otherWindow.setBounds(400, 0, 200, 100);
        otherWindowsControl.setWantsKeyboardFocus(true);
        otherWindowsControl.setBounds(20, 20, 60, 30);
        otherWindow.addAndMakeVisible(otherWindowsControl);
        otherWindow.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        otherWindow.setVisible(true);
        fixture.content.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        fixture.content.setVisible(true);
        fixture.textField.grabKeyboardFocus();
        ASSERT_TRUE(testsupport::waitForDisplayFocus(fixture.content));

        ASSERT_TRUE(testsupport::pressKey(fixture.content, juce::KeyPress(juce::KeyPress::tabKey)));
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&] {
                return fixture.slider.hasKeyboardFocus(false)
                    && fixture.outline.getOutlinedComponent() == &fixture.slider;
            }));
        ASSERT_TRUE(fixture.outline.isOutlineShowing());

        ASSERT_TRUE(c.move(fixture, plain, otherWindowsControl));
        EXPECT_FALSE(fixture.outline.isOutlineShowing());
        fixture.content.removeFromDesktop();
        otherWindow.removeFromDesktop();
    }
}

TEST_F(OutlineFixture, AnOutlineInsideItsTargetKeepsWithinItsBounds)
{
    slider.inside = true;
    outline.globalFocusChanged(&slider);
    EXPECT_TRUE(outline.isOutlineShowing());
    EXPECT_EQ(outline.getCanvas().getBounds(), slider.getBounds());
    EXPECT_EQ(outline.getOutlinePath().getBounds(), juce::Rectangle<float>(0.5f, 0.5f, 99.0f, 39.0f));
}

TEST(FocusHelpers, OrderSearchAndFirstAccessibleChild)
{
    juce::Component a, b, c;
    korvalund::ExplicitFocusOrder::startingWith(a).then(b).then(c);
    EXPECT_EQ(a.getExplicitFocusOrder(), 1);
    EXPECT_EQ(b.getExplicitFocusOrder(), 2);
    EXPECT_EQ(c.getExplicitFocusOrder(), 3);

    // A matching direct child that comes later wins over a deeper match under an earlier child.
    juce::Component parent, earlier, later;
    juce::TextEditor deep, direct;
    parent.addChildComponent(earlier);
    earlier.addChildComponent(deep);
    parent.addChildComponent(direct);
    EXPECT_EQ(korvalund::findChildWithTypeRecursively<juce::TextEditor>(parent), &direct);
    parent.removeChildComponent(&direct);
    EXPECT_EQ(korvalund::findChildWithTypeRecursively<juce::TextEditor>(parent), &deep);

    juce::Component hidden, shown;
    juce::Component holder;
    holder.addChildComponent(hidden);
    holder.addAndMakeVisible(shown);
    EXPECT_EQ(korvalund::getFirstAccessibleChildComponent(&holder), &shown);
    EXPECT_EQ(korvalund::getFirstAccessibleChildComponent(nullptr), nullptr);
}

} // namespace

} // namespace focusTests
