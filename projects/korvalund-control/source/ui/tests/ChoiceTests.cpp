/*
 * Drives checkboxes, radio groups and segmented pickers inside a themed window and checks their
 * measured sizes, their colours and what a click selects. The window is declared before the
 * components placed in it, so it outlives them, and it also supplies the theme colours they are
 * compared with. A triggered click is delivered through the message loop, which is why each one is
 * followed by a drain before any state is read. The last test lays all three kinds out together
 * and saves them as a picture.
 */
#include "ThemedWindow.h"
#include "korvalund/widgets/TextLayoutCache.h"
#include "testsupport/MessageLoop.h"
#include "ui/buttons/Choices.h"
#include "ui/look/ColourId.h"
#include "ui/look/LookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace choiceTests
{

namespace
{

using namespace tamberly;

using Themed = test::ThemedWindow;

TEST(Checkbox, LaysOutTheLabelOnEachSideAndMeasuresItself)
{
    Themed themed;
    struct Case
    {
        Checkbox::TextPosition position;
        // Where the label lies from the box: -1 before, 0 level, 1 after.
        int dx, dy;
    };
    const Case cases[] = {
        { Checkbox::TextPosition::above, 0, -1 },
        { Checkbox::TextPosition::below, 0, 1 },
        { Checkbox::TextPosition::left, -1, 0 },
        { Checkbox::TextPosition::right, 1, 0 },
    };
    for (const auto& [position, dx, dy] : cases)
    {
        SCOPED_TRACE(static_cast<int>(position));
        Checkbox box("Phantom power");
        themed.addAndMakeVisible(box);
        box.setTextPosition(position);
        // The checkbox rounds its label up to whole pixels when it measures itself, so the
        // expected sizes do the same.
        const auto labelWidth = std::ceil(box.getLabel().getMinimumWidth());
        const auto labelHeight = std::ceil(box.getLabel().getMinimumHeight(korvalund::unlimitedTextExtent));
        // With the label above or below, the expected width is that of the label alone, which
        // holds only while the label is wider than the box's 20.
        ASSERT_GT(labelWidth, 20.0f);
        const auto vertical = dx == 0;
        // Beside the box, the label adds its width to the 20 of the box and a gap of 8. In the
        // vertical arrangements the same 20 + 8 goes into the height instead.
        EXPECT_FLOAT_EQ(box.getMinimumWidth(), vertical ? labelWidth : 20.0f + 8.0f + labelWidth);
        const auto height = box.getMinimumHeight(box.getMinimumWidth());
        EXPECT_FLOAT_EQ(height, vertical ? 20.0f + 8.0f + labelHeight : juce::jmax(20.0f, labelHeight));

        box.setSize(static_cast<int>(box.getMinimumWidth()), static_cast<int>(std::ceil(height)));
        const auto boxCentre = box.getBox().getBounds().getCentre();
        const auto labelCentre = box.getLabel().getBounds().getCentre();
        // Differences of up to one pixel count as level, because bounds are whole pixels and the
        // two centres may round apart: 1 gives 0, 2 gives 1 and -2 gives -1.
        const auto sign = [](int value) { return (value > 1) - (value < -1); };
        EXPECT_EQ(sign(labelCentre.x - boxCentre.x), dx);
        EXPECT_EQ(sign(labelCentre.y - boxCentre.y), dy);
        themed.removeChildComponent(&box);
    }

    // A new check style brings back the standard box size; the same style keeps the box.
    Checkbox box;
    box.setBoxSize(16.0f);
    // Tick is the style a checkbox starts with, so this is the unchanged case and the 16 survives.
    box.setCheckStyle(Checkbox::CheckStyle::tick);
    EXPECT_EQ(box.getBoxSize(), 16.0f);
    box.setCheckStyle(Checkbox::CheckStyle::dash);
    EXPECT_EQ(box.getBoxSize(), 20.0f);
}

TEST(Checkbox, ColoursFollowTickHoverAndTheForcedHover)
{
    Themed themed;
    Checkbox box("Link");
    themed.addAndMakeVisible(box);
    box.setBounds(0, 0, 100, 24);
    // Looks the colour up afresh on each call, so the same lambda serves every state below.
    const auto fill = [&] { return box.findColour(korvalund::BorderedPanel::backgroundColourId); };
    EXPECT_EQ(fill(), themed.findColour(checkboxBackgroundColourId));
    // The callback reports a hover without a real pointer over the box.
    box.forceHoverState = [] { return true; };
    // The state has to be applied without its transition, or the lookup that follows could read a
    // colour part of the way through the fade.
    box.updateColourStateWithoutTransition();
    EXPECT_EQ(fill(), themed.findColour(checkboxBackgroundHoveredColourId));
    // The hover is still forced here, so this also shows that the selected colour wins over the
    // hovered one.
    box.setToggleState(true, juce::dontSendNotification);
    box.updateColourStateWithoutTransition();
    EXPECT_EQ(fill(), themed.findColour(checkboxBackgroundSelectedColourId));
    EXPECT_EQ(box.findColour(korvalund::iconColourId), themed.findColour(checkboxTickSelectedColourId));
}

TEST(RadioGroup, SelectsByIdAndEnablesAsItsBehaviourSays)
{
    Themed themed;
    RadioGroup group;
    themed.addAndMakeVisible(group);
    for (const auto* id : { "44.1", "48", "96" })
    {
        auto button = std::make_unique<RadioButton>();
        // The component ID is the key for selecting and removing a button; the text is only what
        // the user reads.
        button->setComponentID(id);
        button->setText(juce::String(id) + " kHz");
        group.addRadioButton(std::move(button));
    }
    // Inside a group a button has no margin of its own. A bare one has 3 on each side, as the last
    // check of this test shows.
    EXPECT_EQ(group.getButtons()[0]->getButtonMargin(), juce::BorderSize<float>(0.0f));

    struct SelectionCase
    {
        const char* select;
        std::vector<bool> ticked;
    };
    // The order matters: 192 is unknown and must clear the tick that 48 left behind, and ending on
    // 96 gives the click below another button to untick.
    for (const auto& [select, ticked] : { SelectionCase { "48", { false, true, false } },
             SelectionCase { "192", { false, false, false } }, SelectionCase { "96", { false, false, true } } })
    {
        group.setSelectedButton(select);
        std::vector<bool> actual;
        for (const auto* button : group.getButtons())
            actual.push_back(button->getToggleState());
        EXPECT_EQ(actual, ticked) << select;
    }

    // A click goes through the group's callback, which ticks the clicked button by default.
    group.getButtons()[0]->triggerClick();
    testsupport::drainMessageLoop();
    EXPECT_TRUE(group.getButtons()[0]->getToggleState());
    EXPECT_FALSE(group.getButtons()[2]->getToggleState());

    struct EnableCase
    {
        RadioGroup::ButtonEnablementBehaviour behaviour;
        bool enabled;
        std::vector<bool> expected;
    };
    using B = RadioGroup::ButtonEnablementBehaviour;
    // The cases run in turn on the same group, in which the click above left the first button
    // ticked. That button alone stays enabled under keepSelectedEnabled, and the last case turns
    // the other two on again.
    for (const auto& [behaviour, enabled, expected] : { EnableCase { B::disableAll, false, { false, false, false } },
             EnableCase { B::keepSelectedEnabled, false, { true, false, false } },
             EnableCase { B::keepSelectedEnabled, true, { true, true, true } } })
    {
        // The behaviour is set first because it decides what the next call does to the ticked
        // button.
        group.setButtonEnablementBehaviour(behaviour);
        group.setAllButtonEnabled(enabled);
        std::vector<bool> actual;
        for (const auto* button : group.getButtons())
            actual.push_back(button->isEnabled());
        EXPECT_EQ(actual, expected);
    }

    // Rows are the circle's 18 at least, with 5 above and below; removal of an unknown id is a no-op.
    EXPECT_GE(group.getMinimumHeight(300.0f), 3 * (18.0f + 10.0f));
    group.removeRadioButton("192");
    EXPECT_EQ(group.getButtons().size(), 3);
    group.removeRadioButton("48");
    EXPECT_EQ(group.getButtons().size(), 2);

    RadioButton bare;
    EXPECT_FLOAT_EQ(bare.getMinimumWidth(), 3.0f + 3.0f + 18.0f);
}

// A button with a given minimum width, so that the picker's sums do not depend on the font.
struct Segment : ToggleButton
{
    explicit Segment(float width)
        : ToggleButton("x")
    {
        setMinimumWidth(width);
    }
};

TEST(SegmentedPicker, WidthCountsTwoPixelGapsAndTheSegmentsTakeThePickersColours)
{
    Themed themed;
    // The picker works on these very buttons, not on copies, so they are declared before it and
    // outlive it.
    Segment a(40.0f), b(50.0f), c(60.0f);
    SegmentedPicker picker({ a, b, c });
    themed.addAndMakeVisible(picker);
    // There is a gap of 2 before, between and after the segments, one more than there are
    // segments: 40 + 50 + 60 + 4 * 2 = 158.
    EXPECT_FLOAT_EQ(picker.getMinimumWidth(), 158.0f);
    picker.setStretchButtonsToFillWidth(true);
    // Stretched segments are all as wide as the widest, so 3 * 60 + 8 = 188. With no segments only
    // a single gap of 2 is left.
    EXPECT_FLOAT_EQ(picker.getMinimumWidth(), 188.0f);
    EXPECT_FLOAT_EQ(SegmentedPicker({}).getMinimumWidth(), 2.0f);
    EXPECT_FLOAT_EQ(SegmentedPicker({}).getMinimumHeight(), 0.0f);

    // Each pair holds the colour a plain toggle button would use and the picker colour that must
    // replace it. The lookup goes through the segment with its own ID, so the picker has to have
    // set the override on it.
    const std::pair<int, int> remapped[] = { { toggleButtonBackgroundColourId, segmentBackgroundColourId },
        { toggleButtonTextHoveredColourId, segmentTextHoveredColourId },
        { toggleButtonTextOnColourId, segmentTextSelectedColourId } };
    for (const auto& [own, pickers] : remapped)
        EXPECT_EQ(b.findColour(own), themed.findColour(pickers)) << own;

    // Clicking the selected segment again reports it a second time but does not untick it, so b is
    // listed twice and stays on.
    std::vector<ToggleButton*> selected;
    picker.onButtonSelected = [&](ToggleButton& button) { selected.push_back(&button); };
    b.triggerClick();
    testsupport::drainMessageLoop();
    b.triggerClick();
    testsupport::drainMessageLoop();
    EXPECT_EQ(selected, (std::vector<ToggleButton*> { &b, &b }));
    EXPECT_EQ((std::vector<bool> { a.getToggleState(), b.getToggleState(), c.getToggleState() }),
        (std::vector<bool> { false, true, false }));
}

TEST(ChoiceGallery, CheckboxesRadiosAndSegmentsLookRight)
{
    Themed themed;
    themed.setSize(420, 260);
    Checkbox off("Phantom power"), on("Air"), dash("Some inputs");
    on.setToggleState(true, juce::dontSendNotification);
    dash.setCheckStyle(Checkbox::CheckStyle::dash);
    dash.setToggleState(true, juce::dontSendNotification);
    Checkbox above("Above");
    above.setTextPosition(Checkbox::TextPosition::above);
    int y = 16;
    // Rows start 32 apart at 16, 48 and 80, which leaves y at 112 for the box with its label
    // above.
    for (auto* box : { &off, &on, &dash })
    {
        themed.addAndMakeVisible(*box);
        box->setBounds(16, y, static_cast<int>(box->getMinimumWidth()), 24);
        y += 32;
    }
    themed.addAndMakeVisible(above);
    above.setBounds(16, y, static_cast<int>(above.getMinimumWidth()),
        static_cast<int>(above.getMinimumHeight(above.getMinimumWidth())));

    RadioGroup group;
    group.setTitle("Sample rate");
    for (const auto* id : { "44.1", "48", "96" })
    {
        auto button = std::make_unique<RadioButton>();
        button->setComponentID(id);
        button->setText(juce::String(id) + " kHz");
        // One button alone gets a description, so the picture shows rows with and without one.
        if (juce::String(id) == "96")
            button->setDescription("Some features aren't available at high sample rates");
        group.addRadioButton(std::move(button));
    }
    group.setSelectedButton("48");
    themed.addAndMakeVisible(group);
    // The height is measured for the same 200 that is set as the width, since wrapped text makes
    // the height depend on it.
    group.setBounds(200, 16, 200, static_cast<int>(group.getMinimumHeight(200.0f)));

    ToggleButton one("Mix A"), two("Mix B"), three("Mix C");
    SegmentedPicker picker({ one, two, three });
    picker.select(two, juce::dontSendNotification, false);
    themed.addAndMakeVisible(picker);
    picker.setBounds(16, 210, static_cast<int>(picker.getMinimumWidth()), static_cast<int>(picker.getMinimumHeight()));
    picker.lookAndFeelChanged();
    // Only the saving is asserted; the look of the picture is not compared with anything.
    EXPECT_TRUE(testsupport::saveScreenshot(themed, juce::File("choice-gallery.png")));
}

} // namespace

} // namespace choiceTests
