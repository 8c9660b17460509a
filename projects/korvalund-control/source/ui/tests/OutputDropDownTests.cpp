/*
 * Opens a drop-down of outputs in a themed window and checks what it looks like and selects with
 * none, one and two entries. The fixture's open builds it from a list of entries, and ids chosen
 * by the user collect in chosen through onItemSelected. The main outputs are the entry without an
 * output, other entries carry a stereo pair. Open menus have to be gone before the drop-down is
 * destroyed, which the fixture's destructor sees to.
 */
#include "ThemedWindow.h"
#include "ui/outputs/OutputDropDown.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/PopupMenus.h"

#include <gtest/gtest.h>

namespace outputDropDownTests
{

namespace
{

using namespace tamberly;

// The right side takes the id after the left: 6 gives the pair 6 and 7.
OutputDropDown::Entry headphones(int left, const juce::String& name)
{
    StereoOutputChannel pair;
    pair.name = name;
    pair.left.id = vov::DestinationId { left };
    pair.left.type = OutputType::headphones;
    pair.right.id = vov::DestinationId { left + 1 };
    pair.right.type = OutputType::headphones;
    return { name, OutputChannel { pair } };
}

class OutputDropDownFixture : public ::testing::Test
{
protected:
    // Dismissing a menu may finish only after further messages, so the loop runs until none is
    // open. Only then does the drop-down leave the window and get destroyed.
    ~OutputDropDownFixture() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; });
        window.removeAllChildren();
        dropDown.reset();
    }

    OutputDropDown& open(std::vector<OutputDropDown::Entry> entries)
    {
        dropDown = std::make_unique<OutputDropDown>(std::move(entries));
        // Captures the fixture, whose chosen list is declared after the drop-down and so destroyed
        // before it; the reset in the destructor keeps the callback from outliving the list.
        dropDown->onItemSelected = [this](int id) { chosen.push_back(id); };
        window.setBounds(0, 0, 300, 200);
        window.addAndMakeVisible(*dropDown);
        dropDown->setBounds(20, 20, 160, static_cast<int>(std::ceil(dropDown->getMinimumHeight())));
        window.putOnScreen();
        return *dropDown;
    }

    test::ThemedWindow window;
    std::unique_ptr<OutputDropDown> dropDown;
    std::vector<int> chosen;
};

TEST_F(OutputDropDownFixture, OneEntryIsAPlainHeadingThatIgnoresClicks)
{
    auto& shown = open({ { "Main outputs", std::nullopt } });
    auto* button = dynamic_cast<TextButton*>(&shown.getOpener());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getLabel().getText(), "Main outputs");
    EXPECT_EQ(button->getSecondaryIcon(), nullptr) << "no chevron";
    EXPECT_FALSE(shown.isAccessible());
    EXPECT_FALSE(shown.getOpener().getWantsKeyboardFocus());

    // The click has to be delivered, or the absence of a menu would prove nothing.
    ASSERT_TRUE(testsupport::clickAt(window, testsupport::centreIn(window, shown)));
    testsupport::drainMessageLoop();
    EXPECT_EQ(testsupport::numberOfOpenMenus(), 0);
    EXPECT_TRUE(chosen.empty());
    // A heading that cannot be clicked still counts as a selection, so callers find an output with
    // one entry just as with several.
    const auto entry = shown.findSelectedEntry();
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(isMainOutputs(*entry));
}

TEST_F(OutputDropDownFixture, TwoEntriesOpenAMenuAndPickingTheSecondCallsBackOnceWithItsId)
{
    auto& shown = open({ { "Main outputs", std::nullopt }, headphones(6, "Headphones 1") });
    auto* button = dynamic_cast<TextButton*>(&shown.getOpener());
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->getSecondaryIcon(), nullptr) << "a chevron";
    EXPECT_TRUE(shown.isAccessible());
    ASSERT_TRUE(shown.findSelectedEntry().has_value());
    EXPECT_TRUE(isMainOutputs(*shown.findSelectedEntry())) << "the first entry at start";
    EXPECT_TRUE(chosen.empty()) << "selecting at start tells nobody";

    ASSERT_TRUE(testsupport::chooseInMenu(window, shown.getOpener(), { "Headphones 1" }));
    // Item ids count from 1, so the second entry is 2. A popup menu in JUCE uses 0 for closing
    // without a choice.
    EXPECT_EQ(chosen, std::vector<int> { 2 });
    const auto entry = shown.findSelectedEntry();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, "Headphones 1");
    ASSERT_TRUE(entry->output.has_value());
    // The pair is known by its left side: 6, not 7.
    EXPECT_EQ(getMainId(*entry->output), vov::DestinationId { 6 });
    EXPECT_EQ(button->getLabel().getText(), "Headphones 1");
}

TEST_F(OutputDropDownFixture, NoEntriesSelectNothing)
{
    // With an empty list the selection is empty too, and looking it up gives no value where it
    // could have failed.
    auto& shown = open({});
    EXPECT_TRUE(shown.getSelectedItems().empty());
    EXPECT_FALSE(shown.findSelectedEntry().has_value());
}

} // namespace

} // namespace outputDropDownTests
