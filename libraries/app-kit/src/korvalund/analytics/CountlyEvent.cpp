/*
 * Holds one analytics event as a value and converts it between the string tags of a JUCE event and
 * the JSON sent to Countly. asTags flattens it, the constructor taking a framework event reads
 * those tags back, and asJson writes the typed form. Writer and reader share their tag names, so a
 * change to one needs the same change in the other. The with methods return altered copies, which
 * lets calls be chained and leaves the original as it was.
 */
#include "korvalund/analytics/CountlyEvent.h"

#include "korvalund/analytics/CountlyKeys.h"
#include "utils/Log.h"
#include "utils/Strings.h"

namespace korvalund::analytics
{

namespace
{

// Whole seconds since the epoch, with the fraction dropped: 1999 ms gives 1.
juce::int64 secondsNow()
{
    return juce::Time::currentTimeMillis() / 1000;
}

constexpr const char* timestampTag = "timestamp";

} // namespace

CountlyEvent::CountlyEvent(const juce::String& name)
    : name(name)
    , timestamp(secondsNow())
{
}

// The delegated constructor first sets the current time, which stays if there is no timestamp tag.
// The framework event's own timestamp field is not used.
CountlyEvent::CountlyEvent(const juce::AnalyticsDestination::AnalyticsEvent& event)
    : CountlyEvent(event.name)
{
    const auto& keys = event.parameters.getAllKeys();
    const auto& values = event.parameters.getAllValues();
    // A missing tag leaves its field untouched, unlike an unreadable one, which sets it to 0.
    for (int i = 0; i < keys.size(); ++i)
    {
        const auto& key = keys[i];
        const auto& value = values[i];
        // Tags come back from "events.json", which anything can have written: the checked readers
        // take what the field can hold and read the rest as 0, where the framework's overflow.
        const auto text = value.toStdString();
        if (key == countlyKeys::durationKey)
            duration = utils::string::toDouble(text).value_or(0.0);
        if (key == countlyKeys::sumKey)
            sum = utils::string::toDouble(text).value_or(0.0);
        if (key == countlyKeys::countKey)
            count = utils::string::toInt(text).value_or(0);
        if (key.contains(countlyKeys::segmentationPrefix))
            segmentation.emplace_back(segmentationIdentifierToKey(key), value);
        // Read as 64 bits: a 32-bit read would wrap in 2038.
        if (key == timestampTag)
            timestamp = utils::string::toInt64(text).value_or(0);
    }
}

CountlyEvent CountlyEvent::durationEvent(const juce::String& name, double seconds)
{
    return CountlyEvent(name).withDuration(seconds);
}

CountlyEvent CountlyEvent::sumEvent(const juce::String& name, double value)
{
    return CountlyEvent(name).withSum(value);
}

CountlyEvent CountlyEvent::failureEvent(const juce::String& name, const juce::String& reason)
{
    return CountlyEvent(name).withSegmentation(countlyKeys::failureSegmentation, reason);
}

// Repeated keys are not merged here: both entries stay in the list, and asTags and asJson let the
// last one win. Adding mode=a and then mode=b therefore sends b.
void CountlyEvent::addSegmentation(const juce::String& key, const juce::String& value)
{
    segmentation.emplace_back(key, value);
}

void CountlyEvent::addSegmentation(const Segment& segment)
{
    segmentation.push_back(segment);
}

CountlyEvent CountlyEvent::withSegmentation(const juce::String& key, const juce::String& value) const
{
    return withSegmentation(Segment { key, value });
}

CountlyEvent CountlyEvent::withSegmentation(const Segment& segment) const
{
    auto copy = *this;
    copy.addSegmentation(segment);
    return copy;
}

CountlyEvent CountlyEvent::withSegmentations(const std::vector<Segment>& segments) const
{
    auto copy = *this;
    copy.segmentation.insert(copy.segmentation.end(), segments.begin(), segments.end());
    return copy;
}

// Map entries are appended in key order, after the segments the event already has.
CountlyEvent CountlyEvent::withSegmentations(const std::map<juce::String, juce::String>& segments) const
{
    auto copy = *this;
    copy.segmentation.insert(copy.segmentation.end(), segments.begin(), segments.end());
    return copy;
}

CountlyEvent CountlyEvent::withDuration(double seconds) const
{
    auto copy = *this;
    copy.duration = seconds;
    return copy;
}

CountlyEvent CountlyEvent::withSum(double value) const
{
    auto copy = *this;
    copy.sum = value;
    return copy;
}

CountlyEvent CountlyEvent::withCount(int newCount) const
{
    auto copy = *this;
    copy.count = newCount;
    return copy;
}

// An unset duration or sum gets no tag, so it is still unset after the round trip instead of
// becoming 0. Timestamp and count are written in every case.
juce::StringPairArray CountlyEvent::asTags() const
{
    juce::StringPairArray tags(true);
    if (duration)
        tags.set(countlyKeys::durationKey, juce::String(*duration));
    if (sum)
        tags.set(countlyKeys::sumKey, juce::String(*sum));
    tags.set(timestampTag, juce::String(timestamp));
    tags.set(countlyKeys::countKey, juce::String(count));
    // The prefix marks segments for the reading constructor and keeps one named like a plain tag
    // from overwriting that tag.
    for (const auto& [key, value] : segmentation)
        tags.set(keyToSegmentationIdentifier(key), value);
    return tags;
}

juce::var CountlyEvent::asJson() const
{
    auto* object = new juce::DynamicObject();
    // Owns the new object from here on; the plain pointer is just for filling it.
    juce::var json(object);
    object->setProperty("key", name);
    if (duration)
        object->setProperty(countlyKeys::durationKey, *duration);
    if (sum)
        object->setProperty(countlyKeys::sumKey, *sum);
    object->setProperty(countlyKeys::countKey, count);
    object->setProperty(timestampTag, timestamp);

    // Stays void when there are no segments; the property is set all the same.
    juce::var segments;
    if (! segmentation.empty())
    {
        auto* members = new juce::DynamicObject();
        segments = juce::var(members);
        for (const auto& [key, value] : segmentation)
            members->setProperty(key, value);
    }
    object->setProperty(countlyKeys::segmentationKey, segments);
    return json;
}

juce::String keyToSegmentationIdentifier(const juce::String& key)
{
    return countlyKeys::segmentationPrefix + key;
}

juce::String segmentationIdentifierToKey(const juce::String& identifier)
{
    return identifier.replace(countlyKeys::segmentationPrefix, "");
}

// Meant for reading, not parsing: each pair is followed by a comma, including the last, so the
// text ends in ", }".
juce::String eventToString(const CountlyEvent& event)
{
    juce::String text = "{ name = " + event.getName() + ", ";
    const auto tags = event.asTags();
    for (int i = 0; i < tags.size(); ++i)
        text << tags.getAllKeys()[i] << " = " << tags.getAllValues()[i] << ", ";
    return text + "}";
}

void debugLogEvent(const CountlyEvent& event)
{
    utils::log::debug("analytics", ("Event: " + eventToString(event)).toRawUTF8());
}

} // namespace korvalund::analytics
