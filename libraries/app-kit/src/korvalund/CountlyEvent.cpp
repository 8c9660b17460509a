/*
 * Builds an event by copying: withSegmentation returns an extended copy and leaves the original
 * unchanged, so calls can be chained.
 */
#include "korvalund/CountlyEvent.h"

namespace korvalund::analytics
{

CountlyEvent::CountlyEvent(const juce::String& key)
    : key(key)
{
}

CountlyEvent CountlyEvent::withSegmentation(const juce::String& segmentKey, const juce::String& value) const
{
    return withSegmentation(Segment { segmentKey, value });
}

CountlyEvent CountlyEvent::withSegmentation(const Segment& segment) const
{
    auto copy = *this;
    // Appended without a search, so equal keys both stay.
    copy.segmentation.push_back(segment);
    return copy;
}

} // namespace korvalund::analytics
