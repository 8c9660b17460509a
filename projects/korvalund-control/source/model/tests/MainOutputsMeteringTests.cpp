/*
 * Builds device states with a page fixture, loads each into a model and checks which destination
 * ids the main output meters use. With editable monitor groups the active group decides; with
 * fixed groups or no switching it is the first output.
 */
#include "model/MainOutputsMetering.h"

#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace mainOutputsMeteringTests
{

namespace
{

// Wraps plain numbers in their given order, which matters because the vectors are compared element
// by element.
std::vector<vov::DestinationId> ids(std::vector<int> numbers)
{
    std::vector<vov::DestinationId> result;
    for (const auto number : numbers)
        result.push_back(vov::DestinationId { number });
    return result;
}

TEST(MainOutputsMetering, TheActiveGroupsFirstThreeOutputsOrElseTheFirstOutput)
{
    auto withActiveAlternate = test::PageFixture()
                                   .outputPair(0, 1, "Line 1 - 2")
                                   .output(2, "Line 3")
                                   .output(3, "Line 4")
                                   .output(4, "Line 5")
                                   .dynamicMonitorSwitching({ 4, 0 }, { 3, 2, 1, 0 })
                                   .build();
    // The other editable cases show that the main group is active by default, so the alternate one
    // is selected by hand. std::get would throw if the fixture had built another kind of
    // switching.
    std::get<DynamicMonitorSwitching>(*withActiveAlternate.monitorSwitching).activeGroup
        = vov::MonitorGroup::alternate;
    struct Case
    {
        const char* name;
        DeviceState state;
        std::vector<vov::DestinationId> expected;
    };
    // The active group 3, 2, 1, 0 gives 3, 2, 1: its own order is kept and the fourth entry
    // dropped. An empty active group gives nothing and does not fall back to output 5. A first
    // pair gives both its ids, a mono one just its own.
    const Case cases[] = {
        { "four entries in the active group", withActiveAlternate, ids({ 3, 2, 1 }) },
        { "editable groups, the main one active",
            test::PageFixture().outputPair(0, 1, "Line 1 - 2").dynamicMonitorSwitching({ 1 }, { 0 }).build(),
            ids({ 1 }) },
        { "an empty active group", test::PageFixture().output(5, "Line 6").dynamicMonitorSwitching({}).build(), {} },
        { "fixed groups meter the first pair",
            test::PageFixture().outputPair(6, 7, "Line 1 - 2").output(2, "Line 3").staticMonitorSwitching({ 2 }).build(),
            ids({ 6, 7 }) },
        { "no switching, a mono first output", test::PageFixture().output(9, "Line 1").outputPair(0, 1, "Pair").build(),
            ids({ 9 }) },
        { "no outputs", test::PageFixture().build(), {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Model model;
        model.setDevice(c.state);
        EXPECT_EQ(getMainOutputsMeteringIds(model), c.expected);
    }
}

} // namespace

} // namespace mainOutputsMeteringTests
} // namespace tamberly
