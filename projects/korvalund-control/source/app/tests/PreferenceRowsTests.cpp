/*
 * Lays out a heading and three rows holding a switch, a menu and a button, then checks where the
 * controls and labels land. The fixture gives each item to the window, which is its parent, and to
 * the stack, which places it. One test lays the stack out at two widths and compares positions;
 * the other only asks for heights, so it needs no layout first.
 */
#include "app/preferences/PreferenceRows.h"

#include "ThemedWindow.h"

#include "ui/buttons/TextButtonStyles.h"
#include "ui/buttons/Toggles.h"
#include "ui/menus/RadioPopupMenu.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

namespace preferenceRowsTests
{

namespace
{

using namespace tamberly;

// A heading over three rows of the three control kinds, one with a long description.
struct PreferenceRowsFixture : ::testing::Test
{
    PreferenceRowsFixture()
    {
        // Chosen silently, before any layout, so that the menu's opener has the text "Medium" to
        // show, which the first test reads back.
        menu.selectItem(2, juce::dontSendNotification);
        // The casts give the braced list a single element type; without them the loop could not
        // deduce one from a heading and rows.
        for (juce::Component* item : { static_cast<juce::Component*>(&heading), static_cast<juce::Component*>(&switchRow),
                 static_cast<juce::Component*>(&menuRow), static_cast<juce::Component*>(&buttonRow) })
            window.addAndMakeVisible(*item);
        stack.add(heading);
        stack.add(switchRow);
        stack.add(menuRow);
        stack.add(buttonRow);
    }

    test::ThemedWindow window;
    ToggleSwitch toggle;
    // The controls are declared before the rows that refer to them, so they are built first and
    // destroyed last.
    std::unique_ptr<RadioPopupMenu> menuOwner
        = makePreferenceMenu("LED brightness", { { 1, "Low" }, { 2, "Medium" }, { 3, "High" } });
    RadioPopupMenu& menu = *menuOwner;
    SecondaryButton button { "Reset to default settings" };
    PreferenceSectionHeading heading { "Device settings" };
    PreferenceRow switchRow { "Automatically turn off LEDs",
        "Enable this to turn the LEDs off after 10 minutes of inactivity", toggle };
    PreferenceRow menuRow { "LED brightness", {}, menu };
    PreferenceRow buttonRow { "Device reset",
        "Allows you to return to the default settings by resetting your device and forgetting every setting it "
        "held before, which can take a while",
        button };
    PreferenceStack stack;
};

} // namespace

TEST_F(PreferenceRowsFixture, RowsShareOneControlColumnAndTheirTextEndsBeforeIt)
{
    for (const auto width : { 640, 480 })
    {
        SCOPED_TRACE(width);
        window.setSize(width, 800);
        const auto height = stack.layOut(window.getLocalBounds());

        EXPECT_EQ(height, buttonRow.getBottom());
        // The height asked for in advance must equal the height that laying out returns, since
        // callers may size a container from either.
        EXPECT_EQ(height, stack.getHeightForWidth(width));
        // A control's x is relative to its row, so the row's own x is added before columns are
        // compared.
        EXPECT_EQ(toggle.getX() + switchRow.getX(), menu.getX() + menuRow.getX());
        EXPECT_EQ(menu.getX() + menuRow.getX(), button.getX() + buttonRow.getX());
        EXPECT_EQ(menu.getRight(), menuRow.getWidth()) << "a menu fills the column to the edge";
        EXPECT_EQ(menu.getOpener().getButtonText(), "Medium");
        for (const auto* row : { &switchRow, &menuRow, &buttonRow })
        {
            EXPECT_LT(row->getTitleLabel().getRight(), row->getControl().getX());
            EXPECT_TRUE(row->getLocalBounds().contains(row->getControl().getBounds()));
            EXPECT_GE(row->getTitleLabel().getHeight(),
                static_cast<int>(row->getTitleLabel().getMinimumHeight(
                    static_cast<float>(row->getTitleLabel().getWidth()))));
        }
        EXPECT_FALSE(menuRow.getDescriptionLabel().isVisible());
        EXPECT_GE(buttonRow.getDescriptionLabel().getBottom(), buttonRow.getTitleLabel().getBottom());
        EXPECT_LE(buttonRow.getDescriptionLabel().getBottom(), buttonRow.getHeight());
    }
}

TEST_F(PreferenceRowsFixture, ANarrowerStackWrapsTheDescriptionAndGrowsAHiddenRowTakesNoRoom)
{
    const auto wide = stack.getHeightForWidth(640);
    const auto narrow = stack.getHeightForWidth(480);
    EXPECT_GT(narrow, wide);
    // Shows that 480 is a width the stack supports, so the growth above is not that of a squeezed
    // layout.
    EXPECT_GE(480, stack.getMinimumWidth());

    buttonRow.setVisible(false);
    // The row is measured while hidden, so its own height must not depend on visibility. The exact
    // difference also shows that no gap is left where it stood.
    EXPECT_EQ(stack.getHeightForWidth(640), wide - buttonRow.getHeightForWidth(640));
    buttonRow.setVisible(true);

    buttonRow.setDescription({});
    EXPECT_LT(stack.getHeightForWidth(640), wide);
    EXPECT_FALSE(buttonRow.getDescriptionLabel().isVisible());
}

} // namespace preferenceRowsTests
