#include "korvalund/CountlyEvent.h"

#include <gtest/gtest.h>

namespace countlyEventTests
{

namespace
{

using korvalund::analytics::CountlyEvent;

TEST(CountlyEvent, SegmentationIsAddedToACopyInOrder)
{
    const CountlyEvent base("external-clock-follow-changed");
    const auto on = base.withSegmentation("changed-to", "on").withSegmentation({ "model", "Duon" });

    EXPECT_TRUE(base.getSegmentation().empty()) << "the event a copy was made from must not change";
    EXPECT_EQ(on.getKey(), "external-clock-follow-changed");
    const std::vector<CountlyEvent::Segment> expected { { "changed-to", "on" }, { "model", "Duon" } };
    EXPECT_EQ(on.getSegmentation(), expected);
    EXPECT_NE(on, base.withSegmentation("changed-to", "off").withSegmentation({ "model", "Duon" }));
}

} // namespace

} // namespace countlyEventTests
