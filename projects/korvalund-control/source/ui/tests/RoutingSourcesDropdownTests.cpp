/*
 * Drives the source drop-down against a real model and checks its menu entries, button text,
 * selection and warning icon. The fixture fills a model from a page fixture, puts a mono or stereo
 * drop-down in an on-screen window and opens its menu with real clicks. Menus open and close
 * through the message loop, so the helpers wait for the number of open menus to change before a
 * test goes on. Several tests change the model after the drop-down is built and expect it to
 * follow without being rebuilt.
 */
#include "RoutingTestKit.h"
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/routing/RoutingSourcesDropdown.h"

#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

namespace routingSourcesDropdownTests
{

namespace
{

using namespace tamberly;

// One menu entry flattened for comparison. The defaulted equality compares whole vectors of these,
// and the stream operator makes a mismatch readable.
struct MenuLine
{
    int id;
    juce::String text;
    // The text of the row in the menu, where it differs from the item's.
    juce::String row;

    bool operator==(const MenuLine&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const MenuLine& line)
{
    return stream << line.id << " '" << line.text << "' row '" << line.row << "'";
}

// Every entry below the group level, submenus included, in menu order.
std::vector<MenuLine> linesOf(const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const auto& item = it.getItem();
        const auto* row = dynamic_cast<const PopupMenuItem*>(item.customComponent.get());
        const auto rowText = row != nullptr ? row->getText() : juce::String("<none>");
        lines.push_back({ item.itemID, item.text, rowText == item.text ? juce::String() : rowText });
    }
    return lines;
}

// A device whose "Analogue" group holds the pair 0-1 and the mix pair 20-21, and whose "Inputs
// only" group holds a lone mono source; channel 0 may be named by the user.
class RoutingSourcesDropdownFixture : public ::testing::Test
{
protected:
    // Pair 0-1 gets channel names of its own, which the mono menu lists, while the mix keeps the "
    // L" and " R" names the test kit makes. The empty custom name adds nothing to an entry's text.
    RoutingSourcesDropdownFixture()
    {
        auto pair = test::stereoSource(0, 1, "Analogue 1 - 2");
        pair.left.name = "Analogue 1";
        pair.right.name = "Analogue 2";
        fixture.routingSources(test::sourceGroup("Analogue", { pair, test::stereoSource(20, 21, "Mix A") }))
            .routingSources(test::sourceGroup("Inputs only", { MonoRoutingSource { vov::SourceId { 5 }, "Lone" } }))
            .stereoCustomName(0, 1, "")
            .sampleRate(48000);
    }

    ~RoutingSourcesDropdownFixture() override
    {
        // Dismissing only starts the closing. The loop must run until no menu is open, or a menu
        // could outlive the drop-down and the window it was opened from.
        juce::PopupMenu::dismissAllActiveMenus();
        testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; });
        window.removeAllChildren();
    }

    // Puts a new drop-down into the given slot and into the window. Showing into the same slot
    // again destroys the earlier one, so the returned reference holds until then. With stereo
    // false the menu offers single channels, with true pairs.
    RoutingSourcesDropdown& show(std::unique_ptr<RoutingSourcesDropdown>& dropdown, bool stereo)
    {
        dropdown = std::make_unique<RoutingSourcesDropdown>(model, stereo);
        window.setBounds(100, 100, 300, 60);
        window.addAndMakeVisible(*dropdown);
        dropdown->setBounds(10, 10, 200, 32);
        // A test may show two drop-downs in turn; the window joins the desktop on the first call
        // alone.
        if (! window.isOnDesktop())
            window.addToDesktop(0);
        window.setVisible(true);
        return *dropdown;
    }

    static juce::String buttonText(RoutingSourcesDropdown& dropdown) { return dropdown.getOpener().getButtonText(); }

    // Opened by a click on its button and closed again: its entries have their rows from then on.
    void openAndClose(RoutingSourcesDropdown& dropdown)
    {
        // A failed ASSERT here returns from this helper but not from the test that called it, so
        // the test's own expectations still run afterwards.
        ASSERT_TRUE(window.clickOn(dropdown.getOpener()));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() > 0; }));
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; }));
    }

    // Members are destroyed in reverse order, so the drop-downs go before the window that shows
    // them and the model they were built on.
    test::PageFixture fixture;
    Model model;
    test::ThemedWindow window;
    std::unique_ptr<RoutingSourcesDropdown> mono;
    std::unique_ptr<RoutingSourcesDropdown> stereo;
};

TEST_F(RoutingSourcesDropdownFixture, MonoListsChannelsAndMixSidesStereoListsPairs)
{
    fixture.showIn(model);
    // Both drop-downs lie at one place: each is opened before the next covers it.
    auto& monoMenu = show(mono, false);
    openAndClose(monoMenu);
    auto& stereoMenu = show(stereo, true);
    openAndClose(stereoMenu);

    // Group entries carry the submenu id; a mix offered to one output is a "Left" / "Right" submenu.
    const auto sub = RadioPopupMenu::subMenuId;
    // A menu id is the source id plus one: channel 0 has id 1 and the mix sides 20 and 21 have ids
    // 21 and 22. "Left" and "Right" are the short row texts, while the item text carries the mix's
    // name for the button. The group with the lone mono source is listed, but the source itself
    // gets no entry.
    EXPECT_EQ(linesOf(monoMenu.getMenu()),
        (std::vector<MenuLine> {
            { sub, "Analogue", "" },
            { 1, "Analogue 1", "" },
            { 2, "Analogue 2", "" },
            { sub, "Mix A", "" },
            { 21, "Mix A - L", "Left" },
            { 22, "Mix A - R", "Right" },
            { sub, "Inputs only", "" },
        }));
    // A pair goes by the id of its left channel, so Mix A (20 and 21) is entry 21, and needs no
    // submenu here.
    EXPECT_EQ(linesOf(stereoMenu.getMenu()),
        (std::vector<MenuLine> {
            { sub, "Analogue", "" },
            { 1, "Analogue 1 - 2", "" },
            { 21, "Mix A", "" },
            { sub, "Inputs only", "" },
        }));
    EXPECT_EQ(monoMenu.getComponentID(), "routingSourceMenu");
    // The shift by one matters because JUCE reports 0 for a menu closed without a choice, which
    // source 0 would otherwise be mistaken for.
    EXPECT_EQ(toMenuId(vov::SourceId { 0 }), 1);
    EXPECT_EQ(fromMenuId(22), vov::SourceId { 21 });
}

// A routing page holds a drop-down per output, each offering every source: a closed drop-down
// holds its entries (text, id, tick), not a row of components per entry.
TEST_F(RoutingSourcesDropdownFixture, EntriesGetTheirRowsWhenTheMenuFirstShows)
{
    fixture.showIn(model);
    auto& dropdown = show(mono, false);
    dropdown.setSelectedSourceId(vov::SourceId { 21 });
    // Walks the groups first and then everything inside each one, so that the rows of the group
    // entries themselves are left out of the count.
    const auto rowsBelowTheGroups = [&]
    {
        auto rows = 0;
        for (juce::PopupMenu::MenuItemIterator groups(dropdown.getMenu()); groups.next();)
            if (const auto* group = groups.getItem().subMenu.get())
                for (juce::PopupMenu::MenuItemIterator it(*group, true); it.next();)
                    rows += it.getItem().customComponent != nullptr ? 1 : 0;
        return rows;
    };
    EXPECT_EQ(rowsBelowTheGroups(), 0);
    EXPECT_EQ(buttonText(dropdown), "Mix A - R") << "the button reads the entry";

    ASSERT_TRUE(testsupport::chooseInMenu(window, dropdown.getOpener(), { "Analogue", "Mix A", "Left" }));
    // The five are Analogue 1, Analogue 2, the Mix A submenu entry and its two sides.
    EXPECT_EQ(rowsBelowTheGroups(), 5);
    EXPECT_EQ(dropdown.getSelectedSourceId(), vov::SourceId { 20 });
    openAndClose(dropdown);
    EXPECT_EQ(rowsBelowTheGroups(), 5) << "a row is made once";
}

TEST_F(RoutingSourcesDropdownFixture, ChoosingTheRightSideOfAMixSelectsThatChannel)
{
    fixture.showIn(model);
    auto& dropdown = show(mono, false);
    std::vector<int> chosen;
    dropdown.onItemSelected = [&](int id) { chosen.push_back(id); };

    ASSERT_TRUE(testsupport::chooseInMenu(window, dropdown.getOpener(), { "Analogue", "Mix A", "Right" }));
    // The callback hands over the menu id, 22, whereas the getter below gives the source id, 21.
    EXPECT_EQ(chosen, std::vector<int> { 22 });
    EXPECT_EQ(dropdown.getSelectedSourceId(), vov::SourceId { 21 });
    EXPECT_EQ(dropdown.getSelectedSource(), RoutingSource(*model.getMonoRoutingSource(vov::SourceId { 21 })));
    EXPECT_EQ(buttonText(dropdown), "Mix A - R");
}

TEST_F(RoutingSourcesDropdownFixture, SelectionsTheModelLacksGiveNoSource)
{
    fixture.showIn(model);
    auto& dropdown = show(stereo, true);
    dropdown.setSelectedSource(RoutingSource(test::stereoSource(20, 21, "Mix A")));
    EXPECT_EQ(buttonText(dropdown), "Mix A");
    ASSERT_TRUE(dropdown.getSelectedSource().has_value());

    // The device no longer offers the pair; the built menu still ticks its item.
    test::PageFixture().routingSources(test::sourceGroup("Analogue", { test::stereoSource(0, 1, "A") })).showIn(model);
    // The id is read from the ticked menu item and survives the change of device; the source is
    // looked up in the model, which no longer has it. Callers must be ready for an id without a
    // source.
    EXPECT_EQ(dropdown.getSelectedSourceId(), vov::SourceId { 20 });
    EXPECT_FALSE(dropdown.getSelectedSource().has_value());

    // A source the menu does not offer ticks nothing rather than keep the last one.
    dropdown.setSelectedSource(RoutingSource(test::stereoSource(60, 61, "Elsewhere")));
    EXPECT_FALSE(dropdown.getSelectedSourceId().has_value());
    EXPECT_EQ(buttonText(dropdown), "-");
}

TEST_F(RoutingSourcesDropdownFixture, CustomNamesJoinAndLeaveTheItemsInPlace)
{
    fixture.showIn(model);
    auto& monoMenu = show(mono, false);
    openAndClose(monoMenu);
    auto& stereoMenu = show(stereo, true);
    monoMenu.setSelectedSourceId(vov::SourceId { 0 });
    stereoMenu.setSelectedSourceId(vov::SourceId { 0 });

    // Reads an item's text and checks on the way that its row, if it has one, agrees. The stereo
    // menu is not opened in this test, so a missing row is accepted.
    const auto textOf = [](RoutingSourcesDropdown& menu, int id)
    {
        const auto* item = menu.getItem(id);
        const auto* row = item != nullptr ? dynamic_cast<const PopupMenuItem*>(item->customComponent.get()) : nullptr;
        EXPECT_TRUE(row == nullptr || row->getText() == item->text) << "the row shows what the item says";
        return item != nullptr ? item->text : juce::String("<missing>");
    };

    model.setMonoCustomName(vov::SourceId { 0 }, "Keys");
    EXPECT_EQ(textOf(monoMenu, 1), "Analogue 1 (Keys)");
    EXPECT_EQ(textOf(monoMenu, 2), "Analogue 2");
    // The pair's expected name comes from the same builder the model's names go through, so this
    // checks that the item carries the name, not how a half-named pair is worded.
    const auto pairName = customChannelName::buildStereoCustomName(
        *model.findCustomNameEntry(vov::SourceId { 0 }), "Analogue 1", "Analogue 2");
    ASSERT_TRUE(pairName.has_value());
    EXPECT_EQ(textOf(stereoMenu, 1), "Analogue 1 - 2 (" + *pairName + ")");
    EXPECT_EQ(buttonText(monoMenu), "Analogue 1 (Keys)") << "the button follows its ticked item";

    // An empty name takes the bracketed part away again. The items are renamed where they are, so
    // ticks set before the first renaming must still be there.
    model.setMonoCustomName(vov::SourceId { 0 }, "");
    EXPECT_EQ(textOf(monoMenu, 1), "Analogue 1");
    EXPECT_EQ(textOf(stereoMenu, 1), "Analogue 1 - 2");
    EXPECT_EQ(monoMenu.getSelectedSourceId(), vov::SourceId { 0 }) << "the tick stays";
    EXPECT_EQ(buttonText(stereoMenu), "Analogue 1 - 2");
}

TEST_F(RoutingSourcesDropdownFixture, AMixSideNamedByTheUserKeepsItsSide)
{
    fixture.stereoCustomName(20, 21, "Cue").showIn(model);
    auto& dropdown = show(mono, false);
    openAndClose(dropdown);
    dropdown.setSelectedSourceId(vov::SourceId { 21 });
    // The side stands before the user's name, so the two sides of a named mix can still be told
    // apart on the button.
    EXPECT_EQ(buttonText(dropdown), "Mix A - R (Cue)");

    model.setStereoCustomName(vov::SourceId { 20 }, "Band");
    EXPECT_EQ(buttonText(dropdown), "Mix A - R (Band)");
    // Index 3 is the mix's submenu entry and 5 its right side, counted as in the full mono list:
    // group, two channels, mix, left, right.
    EXPECT_EQ(linesOf(dropdown.getMenu())[3].text, "Mix A (Band)") << "the mix's submenu entry";
    EXPECT_EQ(linesOf(dropdown.getMenu())[5].row, "Right");
}

TEST_F(RoutingSourcesDropdownFixture, TheWarningIconFlagsAnUnavailableSelection)
{
    // The rate of 192000 goes with the unavailable pair: the icon's title is expected to give the
    // reason for rates above 96k.
    fixture.routingSources(test::sourceGroup("Digital", { test::stereoSource(40, 41, "S/PDIF", false) }))
        .sampleRate(192000)
        .showIn(model);
    auto& dropdown = show(stereo, true);
    auto* button = dropdown.getRoutingButton();
    ASSERT_NE(button, nullptr);
    const auto& icon = button->getWarningIcon();
    EXPECT_EQ(icon.getComponentID(), "warningIcon");
    EXPECT_FALSE(icon.isVisible());

    dropdown.setSelectedSource(RoutingSource(*model.getStereoRoutingSource(vov::SourceId { 40 })));
    const auto reason
        = Model::routingSourcesUnavailableReasonToString(Model::RoutingSourcesUnavailableReason::sampleRateAbove96k);
    ASSERT_TRUE(reason.isNotEmpty());
    EXPECT_TRUE(icon.isVisible());
    // The reason is the icon's accessible title, and the icon can take the keyboard focus, so it
    // is not left to mouse users alone.
    EXPECT_EQ(icon.getTitle(), reason);
    EXPECT_TRUE(icon.getWantsKeyboardFocus());
    EXPECT_TRUE(icon.isAccessible());
    EXPECT_GT(icon.getWidth(), 0);
    EXPECT_EQ(icon.getRight(), button->getWidth() - 24) << "left of the chevron's strip";

    // The selection stays the same here. The icon has to follow the availability in the model by
    // itself, in both directions.
    model.setRoutingSourceAvailable(vov::SourceId { 40 }, true);
    EXPECT_FALSE(icon.isVisible());
    model.setRoutingSourceAvailable(vov::SourceId { 40 }, false);
    EXPECT_TRUE(icon.isVisible());

    // Nothing is left selected to warn about.
    dropdown.setSelectedSource(std::nullopt);
    EXPECT_FALSE(icon.isVisible());
}

} // namespace

} // namespace routingSourcesDropdownTests
