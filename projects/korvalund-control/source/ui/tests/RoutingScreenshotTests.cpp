/*
 * Builds one device state, shows the Main outputs section and the routing list from a single model
 * in one window, and saves a picture of both. The state is edited after it is built and before the
 * model takes it, since the section and the list are made from the model. A few expectations on
 * the rows guard the picture, so that it can't be saved unnoticed with the split row or the
 * warning missing.
 */
#include "RoutingTestKit.h"
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/routing/MainOutputsSection.h"
#include "ui/routing/OutputRoutingList.h"

#include "model/testsupport/Ids.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace routingScreenshotTests
{

namespace
{

using namespace tamberly;

// The routing page's two sections as a device with speaker switching would show them: the Main
// outputs over the analogue outputs, one pair split to mono, one fed by an unavailable source.
TEST(RoutingScreenshot, AnalogueOutputsWithASplitRowUnderTheMainOutputs)
{
    // Each pair of routing calls feeds one output pair. Sources 20 and 21 go to outputs 0 and 1 as
    // a matching pair, outputs 4 and 5 get 100 and 21, which belong to different sources, and 6
    // and 7 get the unavailable S/PDIF pair.
    auto state
        = test::PageFixture()
              .outputPair(0, 1, "Monitor 1 - 2")
              .outputPair(2, 3, "Line 3 - 4")
              .outputPair(4, 5, "Line 5 - 6")
              .outputPair(6, 7, "Headphones 1")
              .routingSources(test::sourceGroup("Analogue",
                  { test::stereoSource(100, 101, "Analogue 1 - 2"), test::stereoSource(102, 103, "Analogue 3 - 4") }))
              .routingSources(test::sourceGroup("Digital", { test::stereoSource(40, 41, "S/PDIF", false) }))
              .routingSources(test::sourceGroup("Mixes", { test::stereoSource(20, 21, "Mix A") }))
              .routing(20, 0)
              .routing(21, 1)
              .routing(100, 4)
              .routing(21, 5)
              .routing(40, 6)
              .routing(41, 7)
              .staticMonitorSwitching({ 0, 1 }, { 2, 3 })
              .sampleRate(192000)
              .build();
    auto& outputs = state.outputGroups.getReference(0);
    outputs.name = "Analogue outputs";
    for (auto& channel : outputs.channels)
    {
        // std::get throws if the channel is no stereo pair; the group was filled through
        // outputPair.
        auto& pair = std::get<StereoOutputChannel>(channel);
        pair.controls.isSplitToMono = pair.left.id == vov::DestinationId { 4 };
        pair.left.controls.level = test::decibels(-6.0);
        pair.right.controls.level = test::decibels(-6.0);
    }
    Model model;
    model.setDevice(state);
    korvalund::ActionDispatcher bus;

    // The Main pair is the section's; the list shows the other outputs.
    OutputGroup listed = model.getOutputGroups()[0];
    // The group was copied out of the model, so removing its first pair leaves the model and the
    // Main section as they were.
    listed.channels.remove(0);

    test::ThemedWindow window;
    MainOutputsSection section(model, bus);
    OutputRoutingList list(listed, model, bus);
    window.addAndMakeVisible(section);
    window.addAndMakeVisible(list);
    const auto width
        = static_cast<int>(std::ceil(std::max({ 560.0f, section.getMinimumWidth(), list.getMinimumWidth() })));
    const auto layOut = [&]
    {
        section.setBounds(0, 8, width, static_cast<int>(std::ceil(section.getMinimumHeight())));
        // The list hangs from the section's bottom edge, so the section must get its bounds first.
        list.setBounds(0, section.getBottom(), width, static_cast<int>(std::ceil(list.getMinimumHeight())));
        window.setSize(width, list.getBottom() + 8);
    };
    list.onHeightChanged = layOut;
    layOut();

    auto rows = list.getRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[1]->isSplit);
    EXPECT_TRUE(rows[2]->stereoRow->getDropdown().getRoutingButton()->getWarningIcon().isVisible());
    EXPECT_TRUE(testsupport::showAndSaveScreenshot(window, juce::File("routing-outputs-and-main-outputs.png")));
}

} // namespace

} // namespace routingScreenshotTests
