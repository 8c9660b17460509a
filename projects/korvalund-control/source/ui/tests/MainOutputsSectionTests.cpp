/*
 * Checks the section with the speaker-switching toggle and the row that shows the Main and Alt
 * outputs side by side. The fixture loads a device state into the model, builds the section on it
 * and shows it in a window. What the user does leaves as actions on the bus, where the recorder
 * keeps them, and the tests play the device's answer by calling the model's setters. This keeps
 * what the section asks for apart from what it shows.
 */
#include "RoutingTestKit.h"
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/routing/MainOutputsSection.h"

#include "model/actions/OutputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/Ids.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mainOutputsSectionTests
{

namespace
{

using namespace tamberly;

// Speaker switching between the Main pair 0-1, fed by Analogue 1 - 2, and the Alt pair 2-3.
DeviceState makeSpeakerSwitching(bool withAlt = true)
{
    // Without Alt, the pair 2-3 still exists as an output, but its group in the switching is
    // empty.
    auto state
        = test::PageFixture()
              .outputPair(0, 1, "Line 1 - 2")
              .outputPair(2, 3, "Line 3 - 4")
              .routingSources(test::sourceGroup("Analogue",
                  { test::stereoSource(100, 101, "Analogue 1 - 2"), test::stereoSource(102, 103, "Analogue 3 - 4") }))
              .routing(100, 0)
              .routing(101, 1)
              .staticMonitorSwitching({ 0, 1 }, withAlt ? std::vector<int> { 2, 3 } : std::vector<int> {})
              .build();
    // Relies on the pair 0-1 having been added first. std::get throws if that channel isn't a
    // stereo one.
    auto& main = std::get<StereoOutputChannel>(state.outputGroups.getReference(0).channels.getReference(0));
    // Only the left half is given a level, and the row's level field is expected to read "-20"
    // from it. Leaving hardware control off keeps that field editable.
    main.left.controls.level = test::decibels(-20.0);
    main.left.controls.hardwareControlled = false;
    return state;
}

class MainOutputsSectionFixture : public ::testing::Test
{
protected:
    // The order matters. Menus are dismissed and the message loop runs until none is open, while
    // the section they belong to still exists. The window then lets go of its children before the
    // section is destroyed, since it does not own it.
    ~MainOutputsSectionFixture() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; });
        window.removeFromDesktop();
        window.removeAllChildren();
        section.reset();
    }

    // Sets the device first, so the section is built from a complete model, and sizes it before
    // the window appears. The returned reference is valid as long as the fixture's section is.
    MainOutputsSection& open(const DeviceState& state)
    {
        model.setDevice(state);
        section = std::make_unique<MainOutputsSection>(model, bus);
        window.setBounds(0, 0, 700, 300);
        window.addAndMakeVisible(*section);
        // The page gives the section its whole width.
        section->setBounds(0, 0, std::max(600, static_cast<int>(std::ceil(section->getMinimumWidth()))),
            static_cast<int>(std::ceil(section->getMinimumHeight())));
        window.addToDesktop(0);
        window.setVisible(true);
        return *section;
    }

    // Reads the model at the time of the call and dereferences without a check, so it needs open
    // to have run with a state in which output 0 belongs to a stereo pair.
    StereoOutputChannel mainPair() const { return *model.getStereoOutputChannel(vov::DestinationId { 0 }); }

    Model model;
    korvalund::ActionDispatcher bus;
    // Declared after the bus because it is constructed from it; being destroyed in reverse order,
    // it also goes before the bus.
    test::ActionRecorder recorder { bus };
    test::ThemedWindow window;
    std::unique_ptr<MainOutputsSection> section;
};

TEST_F(MainOutputsSectionFixture, OneMainAltRowShowingTheMainOutput)
{
    auto& shown = open(makeSpeakerSwitching());
    EXPECT_EQ(shown.getTitleLabel().getText(), "Main outputs");
    EXPECT_EQ(shown.getTitle(), "Main outputs");
    EXPECT_EQ(shown.getSpeakerSwitchingToggle().getTitle(), "Speaker switching");
    EXPECT_FALSE(shown.getSpeakerSwitchingLabel().isAccessible());
    // Both pairs share a single row, so two outputs do not give two rows.
    ASSERT_EQ(shown.getRoutingList().getNumRows(), 1);
    auto* row = shown.getMainAltRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getMainName().getText(), "Line 1 - 2");
    EXPECT_EQ(row->getAltName().getText(), "Line 3 - 4");
    EXPECT_EQ(row->getLevelControl().getComponentID(), "mainLevelControl");
    EXPECT_EQ(row->getLevelControl().getTextField().getText(), "-20");
    // A stereo source is identified by the id of its left side: 100 stands for the pair 100-101.
    EXPECT_EQ(row->getDropdown().getSelectedSourceId(), vov::SourceId { 100 });
    EXPECT_TRUE(row->getMeters().getSource().has_value());
    EXPECT_FALSE(row->getAltName().isEnabled()) << "speaker switching starts off";
    EXPECT_FALSE(shown.getSpeakerSwitchingToggle().getToggleState());

    // The header row is as high as its label when the label outgrows the toggle.
    const auto headerRow = std::max(20.0f, shown.getSpeakerSwitchingLabel().getMinimumHeight(1.0e7f));
    // The four gaps of 8 lie above the title, between title and header, between header and list,
    // and below the list.
    EXPECT_FLOAT_EQ(shown.getMinimumHeight(),
        8.0f + shown.getTitleLabel().getMinimumHeight(1.0e7f) + 8.0f + headerRow + 8.0f
            + shown.getRoutingList().getMinimumHeight() + 8.0f);
    EXPECT_FLOAT_EQ(shown.getMinimumWidth(), 16.0f + shown.getRoutingList().getMinimumWidth());
    // The list's height is its minimum cut down to whole pixels, 40.6 becoming 40, whereas open
    // rounds the height of the section up.
    EXPECT_EQ(shown.getRoutingList().getHeight(), static_cast<int>(shown.getRoutingList().getMinimumHeight()));
}

// With no Alt group there is no row to build, but the toggle must still send its request.
TEST_F(MainOutputsSectionFixture, WithoutAnAltGroupTheListStaysEmptyAndTheToggleWorks)
{
    auto& shown = open(makeSpeakerSwitching(false));
    EXPECT_EQ(shown.getRoutingList().getNumRows(), 0);
    EXPECT_EQ(shown.getMainAltRow(), nullptr);
    ASSERT_TRUE(test::clickOn(window, shown.getSpeakerSwitchingToggle()));
    const auto* sent = recorder.single<actions::SetMonitorSwitchingEnabled>();
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(sent->enabled);
}

TEST_F(MainOutputsSectionFixture, TheToggleAsksTheDeviceAndFollowsIt)
{
    auto& shown = open(makeSpeakerSwitching());
    auto& toggle = shown.getSpeakerSwitchingToggle();
    auto* row = shown.getMainAltRow();
    ASSERT_NE(row, nullptr);

    // The toggle starts off, so the first click asks for switching to be enabled.
    ASSERT_TRUE(test::clickOn(window, toggle));
    ASSERT_EQ(recorder.size(), 1u);
    EXPECT_TRUE(recorder.single<actions::SetMonitorSwitchingEnabled>()->enabled);

    // The device's answer, and its own changes, move the toggle without asking anything.
    for (const auto enabled : { true, false, true })
    {
        // Going on, off and on again covers both directions and ends enabled, so the last click of
        // the test has to ask for false.
        SCOPED_TRACE(enabled);
        model.setMonitorSwitchingEnabled(enabled);
        EXPECT_EQ(toggle.getToggleState(), enabled);
        EXPECT_EQ(row->getAltName().isEnabled(), enabled);
        EXPECT_EQ(row->getAltTag().isEnabled(), enabled);
    }
    // Still one action: if the toggle answered a model change with a request of its own, the
    // device and the section would keep triggering each other.
    EXPECT_EQ(recorder.size(), 1u);

    ASSERT_TRUE(test::clickOn(window, toggle));
    ASSERT_EQ(recorder.size(), 2u);
    EXPECT_FALSE(recorder.all<actions::SetMonitorSwitchingEnabled>().back()->enabled);
}

TEST_F(MainOutputsSectionFixture, LevelAndSourceOfTheMainOutput)
{
    auto& shown = open(makeSpeakerSwitching());
    auto* row = shown.getMainAltRow();
    ASSERT_NE(row, nullptr);

    // Picks the source by its path through the menu, group first. The model's routing is left as
    // it was, and only the recorded action is examined.
    ASSERT_TRUE(testsupport::chooseInMenu(window, row->getDropdown().getOpener(), { "Analogue", "Analogue 3 - 4" }));
    const auto* routing = recorder.single<actions::SetOutputRouting>();
    ASSERT_NE(routing, nullptr);
    EXPECT_EQ(routing->output, OutputChannel(mainPair()));
    // The action carries the whole stereo source, looked up by its left id 102, and not just an
    // id.
    EXPECT_EQ(routing->source, RoutingSource(*model.getStereoRoutingSource(vov::SourceId { 102 })));

    ASSERT_TRUE(test::typeNumber(window, row->getLevelControl(), "-12"));
    const auto* level = recorder.single<actions::SetOutputLevel>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->outputToSet, OutputChannel(mainPair()));
    // The action's level is converted to decibels for the comparison, so a small tolerance is
    // needed for rounding.
    EXPECT_NEAR(utils::Decibels(level->outputLevel).value, -12.0, 1e-4);

    // Any output's level change refreshes the row from the Main output's.
    model.setOutputLevel(vov::DestinationId { 0 }, test::decibels(-30.0));
    EXPECT_EQ(row->getLevelControl().getTextField().getText(), "-30");
    // Hardware control locks the field but must keep showing the level, here the -30 set just
    // before.
    model.setOutputHardwareControlled(vov::DestinationId { 0 }, true);
    EXPECT_FALSE(row->getLevelControl().isEnabled()) << "the device's own knob sets it";
    EXPECT_EQ(row->getLevelControl().getTextField().getText(), "-30");
    model.setOutputHardwareControlled(vov::DestinationId { 0 }, false);
    EXPECT_TRUE(row->getLevelControl().isEnabled());
}

TEST_F(MainOutputsSectionFixture, AnUnroutedMainOutputShowsNoSourceAndNoMeters)
{
    auto& shown = open(makeSpeakerSwitching());
    auto* row = shown.getMainAltRow();
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->getMeters().getSource().has_value());

    // Clearing the routings has to reach all three places that show the source: the selected id,
    // the meters and the opener's text, which falls back to "-".
    model.setRoutings({});
    EXPECT_FALSE(row->getDropdown().getSelectedSourceId().has_value());
    EXPECT_FALSE(row->getMeters().getSource().has_value());
    EXPECT_EQ(row->getDropdown().getOpener().getButtonText(), "-");

    // Both sides are routed, 102 to 0 and 103 to 1, which makes the stereo source 102-103 the
    // selected one.
    model.setRoutings({ Routing { vov::SourceId { 102 }, vov::DestinationId { 0 } },
        Routing { vov::SourceId { 103 }, vov::DestinationId { 1 } } });
    EXPECT_EQ(row->getDropdown().getSelectedSourceId(), vov::SourceId { 102 });
    EXPECT_EQ(row->getMeters().getSource(), RoutingSource(*model.getStereoRoutingSource(vov::SourceId { 102 })));
}

} // namespace

} // namespace mainOutputsSectionTests
