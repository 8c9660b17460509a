/*
 * Checks CountlyEvent as a value and in its three outward forms: ordered string tags, a readable
 * line and JSON. The with... methods return changed copies, so one base event can feed several
 * cases. Tags are the form in which an event passes through juce's AnalyticsEvent, and a
 * CountlyEvent can be rebuilt from them, with limits these tests pin down: numbers keep six
 * significant digits, and unreadable ones become 0.
 */
#include "korvalund/analytics/CountlyDestination.h"
#include "korvalund/analytics/CountlyEvent.h"

#include <gtest/gtest.h>

namespace countlyEventTests
{

namespace
{

using korvalund::analytics::CountlyEvent;
using Tags = std::vector<std::pair<juce::String, juce::String>>;

// Turns the tags into a list of pairs, so a comparison covers their order and the exact spelling
// of the keys.
Tags tagsOf(const CountlyEvent& event)
{
    const auto tags = event.asTags();
    Tags list;
    for (int i = 0; i < tags.size(); ++i)
        list.emplace_back(tags.getAllKeys()[i], tags.getAllValues()[i]);
    return list;
}

// Packs an event as a destination would receive it. The timestamp field is 0, so a rebuilt event
// can get the right time from its tags alone.
juce::AnalyticsDestination::AnalyticsEvent travelled(const CountlyEvent& event)
{
    return { event.getName(), korvalund::analytics::eventType::user, 0, event.asTags(), {}, {} };
}

TEST(CountlyEvent, SegmentationIsAddedToACopyInOrder)
{
    const CountlyEvent base("external-clock-follow-changed");
    const auto on = base.withSegmentation("changed-to", "on").withSegmentation({ "model", "Duon" });

    EXPECT_TRUE(base.getSegmentation().empty()) << "the event a copy was made from must not change";
    EXPECT_EQ(on.getName(), "external-clock-follow-changed");
    const std::vector<CountlyEvent::Segment> expected { { "changed-to", "on" }, { "model", "Duon" } };
    EXPECT_EQ(on.getSegmentation(), expected);
    EXPECT_NE(on, base.withSegmentation("changed-to", "off").withSegmentation({ "model", "Duon" }));
    // A std::map is walked in key order, so "a" comes first although "b" is written first.
    EXPECT_EQ(
        base.withSegmentations(std::map<juce::String, juce::String> { { "b", "2" }, { "a", "1" } }).getSegmentation(),
        (std::vector<CountlyEvent::Segment> { { "a", "1" }, { "b", "2" } }));
}

TEST(CountlyEvent, TagsHoldTheFieldsInTheirOrderWithSixSignificantDigits)
{
    auto event = CountlyEvent("e");
    // A fixed time makes the timestamp tag predictable; a new event otherwise carries the current
    // time.
    event.setTimestamp(1700000000);
    struct Case
    {
        const char* what;
        CountlyEvent event;
        Tags expected;
    };
    // The order is dur, sum, timestamp, count, then the segments; dur and sum are left out when
    // not set. Six significant digits turn 1234567 into 1.23457e+06, while 12 stays "12". Setting
    // "Channel" after "channel" changes the value to "2" but keeps the first spelling and
    // position.
    const Case cases[] = {
        { "new event", event, { { "timestamp", "1700000000" }, { "count", "1" } } },
        { "duration first", CountlyEvent(event).withDuration(2.5),
            { { "dur", "2.5" }, { "timestamp", "1700000000" }, { "count", "1" } } },
        { "large duration and whole sum", event.withDuration(1234567).withSum(12).withCount(3),
            { { "dur", "1.23457e+06" }, { "sum", "12" }, { "timestamp", "1700000000" }, { "count", "3" } } },
        { "a key differing in case replaces the value in place",
            event.withSegmentation("channel", "1").withSegmentation("x", "y").withSegmentation("Channel", "2"),
            { { "timestamp", "1700000000" }, { "count", "1" }, { "_seg_channel", "2" }, { "_seg_x", "y" } } },
        { "failure", CountlyEvent::failureEvent("f", "why").withCount(1),
            { { "timestamp", juce::String(CountlyEvent::failureEvent("f", "why").getTimestamp()) }, { "count", "1" },
                { "_seg_failure_reason", "why" } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tagsOf(c.event), c.expected);
    }
    // The readable form uses the same fields in the same order as the tags, with a comma after the
    // last one too.
    EXPECT_EQ(korvalund::analytics::eventToString(event.withDuration(2.5)),
        "{ name = e, dur = 2.5, timestamp = 1700000000, count = 1, }");
}

TEST(CountlyEvent, IsRebuiltFromItsTags)
{
    // The values are chosen to show what the trip through tags costs: the duration has seven
    // digits, and the segment name contains the "_seg_" prefix itself.
    auto sent = CountlyEvent::durationEvent("d", 1234567).withSum(0.25).withCount(7).withSegmentation("a_seg_b", "v");
    // Past 2038: a 32-bit read would wrap.
    sent.setTimestamp(4102444800);
    const CountlyEvent back(travelled(sent));

    EXPECT_EQ(back.getName(), "d");
    // The tag held 1.23457e+06, so the seventh digit is lost; 0.25 fits and comes back unchanged.
    EXPECT_EQ(back.getDuration(), 1234570.0);
    EXPECT_EQ(back.getSum(), 0.25);
    EXPECT_EQ(back.getCount(), 7);
    EXPECT_EQ(back.getTimestamp(), 4102444800);
    // The tag is "_seg_a_seg_b", and reading it removes "_seg_" wherever it occurs, which leaves
    // "ab".
    EXPECT_EQ(back.getSegmentation(), (std::vector<CountlyEvent::Segment> { { "ab", "v" } }));

    // Text that is no number reads as 0, and an unknown tag is ignored. A timestamp that is
    // present but unreadable gives 0 too, not the current time. The duration has no tag, so it
    // stays unset rather than 0.
    juce::StringPairArray odd;
    odd.set("timestamp", "abc");
    odd.set("count", "many");
    odd.set("unknown", "1");
    const CountlyEvent garbled({ "g", 0, 0, odd, {}, {} });
    EXPECT_EQ(garbled.getTimestamp(), 0);
    EXPECT_EQ(garbled.getCount(), 0);
    EXPECT_FALSE(garbled.getDuration());

    // Beyond what each field holds: read as 0, not overflowed.
    juce::StringPairArray huge;
    // 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits. The duration has an exponent too long
    // for an integer, and -1e400 is beyond the range of a double, which would otherwise give minus
    // infinity.
    huge.set("timestamp", "99999999999999999999999");
    huge.set("count", "4294967297");
    huge.set("dur", "2e40555555555555555555555555555555555555555555555555555555555555555555555555555555550");
    huge.set("sum", "-1e400");
    const CountlyEvent beyond({ "h", 0, 0, huge, {}, {} });
    EXPECT_EQ(beyond.getTimestamp(), 0);
    EXPECT_EQ(beyond.getCount(), 0);
    EXPECT_EQ(beyond.getDuration(), 0.0);
    EXPECT_EQ(beyond.getSum(), 0.0);

    // Without a timestamp tag the event takes the current time in seconds. Reading the clock
    // before and after gives bounds that hold even if a second passes in between.
    const auto before = juce::Time::currentTimeMillis() / 1000;
    const CountlyEvent untimed({ "u", 0, 0, {}, {}, {} });
    EXPECT_GE(untimed.getTimestamp(), before);
    EXPECT_LE(untimed.getTimestamp(), juce::Time::currentTimeMillis() / 1000);
}

TEST(CountlyEvent, JsonHoldsTheMembersInOrderAndNullForNoSegmentation)
{
    auto event = CountlyEvent("k");
    event.setTimestamp(4102444800);
    using korvalund::analytics::jsonToTransmittableString;
    // Here count comes before timestamp, the reverse of the tags. The timestamp needs more than 32
    // bits and must still be written as a whole number.
    EXPECT_EQ(jsonToTransmittableString(event.asJson()),
        R"({"key": "k", "count": 1, "timestamp": 4102444800, "segmentation": null})");
    // The sum is a double and is written as 3.0, where the tag would be "3". Segments keep the
    // order in which they were added, "b" before "a", and are not sorted.
    EXPECT_EQ(jsonToTransmittableString(
                  event.withDuration(2.5).withSum(3).withSegmentation("b", "2").withSegmentation("a", "1").asJson()),
        R"({"key": "k", "dur": 2.5, "sum": 3.0, "count": 1, "timestamp": 4102444800, "segmentation": {"b": "2", "a": "1"}})");
}

} // namespace

} // namespace countlyEventTests
