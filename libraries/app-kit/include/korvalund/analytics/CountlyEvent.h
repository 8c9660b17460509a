#pragma once

// One usage-analytics event: a name, an optional duration and sum, a count, the segmentation (key
// and value texts in the order they were added) and the time it was built. A value: the senders
// build one and pass copies along the action bus. It travels through the framework's analytics hub
// as a generic event whose parameters are the event's tags, and is rebuilt from them on the far side.

#include <juce_analytics/juce_analytics.h>
#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace korvalund::analytics
{

// The type numbers of the framework's generic events.
namespace eventType
{
inline constexpr int user = 0;
inline constexpr int sessionBegin = 1;
inline constexpr int sessionEnd = 2;
inline constexpr int sessionUpdate = 3;
} // namespace eventType

class CountlyEvent
{
public:
    using Segment = std::pair<juce::String, juce::String>;

    explicit CountlyEvent(const juce::String& name);
    // Rebuilt from its tags; parameters that are no tag are ignored, text that is no number reads as 0.
    explicit CountlyEvent(const juce::AnalyticsDestination::AnalyticsEvent& event);

    static CountlyEvent durationEvent(const juce::String& name, double seconds);
    static CountlyEvent sumEvent(const juce::String& name, double value);
    static CountlyEvent failureEvent(const juce::String& name, const juce::String& reason);

    void setName(const juce::String& newName) { name = newName; }
    void setDuration(double seconds) { duration = seconds; }
    void setSum(double value) { sum = value; }
    void setCount(int newCount) { count = newCount; }
    void setTimestamp(juce::int64 secondsSince1970) { timestamp = secondsSince1970; }
    // Appends, even when the key is there already.
    void addSegmentation(const juce::String& key, const juce::String& value);
    void addSegmentation(const Segment& segment);

    // Copies with one change; this event is left as it is.
    CountlyEvent withSegmentation(const juce::String& key, const juce::String& value) const;
    CountlyEvent withSegmentation(const Segment& segment) const;
    CountlyEvent withSegmentations(const std::vector<Segment>& segments) const;
    CountlyEvent withSegmentations(const std::map<juce::String, juce::String>& segments) const;
    CountlyEvent withDuration(double seconds) const;
    CountlyEvent withSum(double value) const;
    CountlyEvent withCount(int newCount) const;

    const juce::String& getName() const noexcept { return name; }
    std::optional<double> getDuration() const noexcept { return duration; }
    std::optional<double> getSum() const noexcept { return sum; }
    int getCount() const noexcept { return count; }
    juce::int64 getTimestamp() const noexcept { return timestamp; }
    juce::Time getTime() const { return juce::Time(timestamp * 1000); }
    const std::vector<Segment>& getSegmentation() const noexcept { return segmentation; }

    // The tags: keys compared without regard to case, so a later segmentation key that differs
    // only in case replaces the value of the earlier one in place. Numbers as the framework's
    // default text of a double (six significant digits).
    juce::StringPairArray asTags() const;
    // An object: "key", "dur" and "sum" when set, "count", "timestamp", "segmentation" (an object
    // of texts, or null when there is none).
    juce::var asJson() const;

    friend bool operator==(const CountlyEvent&, const CountlyEvent&) = default;

private:
    juce::String name;
    std::optional<double> duration;
    std::optional<double> sum;
    int count = 1;
    std::vector<Segment> segmentation;
    juce::int64 timestamp;
};

// "_seg_" followed by the key.
juce::String keyToSegmentationIdentifier(const juce::String& key);
// The identifier with every "_seg_" removed.
juce::String segmentationIdentifierToKey(const juce::String& identifier);

// "{ name = <name>, <tag> = <value>, ..., }" on one line.
juce::String eventToString(const CountlyEvent& event);
// Writes "Event: " and the event's text to the debugger's output, not to the application log.
void debugLogEvent(const CountlyEvent& event);

} // namespace korvalund::analytics
