#pragma once

// One usage-analytics event: a name and its segmentation, key and value texts in the order they
// were added. A value: the senders build one and pass copies along the action bus.

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace korvalund::analytics
{

class CountlyEvent
{
public:
    using Segment = std::pair<juce::String, juce::String>;

    explicit CountlyEvent(const juce::String& key);

    // A copy with one more segmentation entry; this event is left as it is.
    CountlyEvent withSegmentation(const juce::String& key, const juce::String& value) const;
    CountlyEvent withSegmentation(const Segment& segment) const;

    const juce::String& getKey() const noexcept { return key; }
    const std::vector<Segment>& getSegmentation() const noexcept { return segmentation; }

    friend bool operator==(const CountlyEvent&, const CountlyEvent&) = default;

private:
    juce::String key;
    std::vector<Segment> segmentation;
};

} // namespace korvalund::analytics
