#pragma once

// The analytics identity: a random device id kept in "user.id" of the analytics data directory,
// and the user properties sent as user details. The properties are written on the message thread
// and read on the batching destination's dispatch thread, always under `lock`.

#include <juce_core/juce_core.h>

#include <mutex>

namespace korvalund::analytics
{

class CountlyUser
{
public:
    explicit CountlyUser(const juce::File& dataDirectory);

    // The dashed lower-case UUID.
    const juce::String& getUserId() const noexcept { return userId; }

    void setProperty(const juce::String& name, const juce::String& value);
    // The value, or empty text.
    juce::String getProperty(const juce::String& name) const;
    bool hasProperties() const;
    // An object of the properties' texts in the order they were first set.
    juce::var getPropertiesAsJsonElement() const;

private:
    const juce::File idFile;
    const juce::String userId;
    mutable std::mutex lock;
    juce::StringPairArray properties { true };
};

// The id the file holds (dashed or not, in either case), in dashed lower-case form; when it holds
// none, a new random version-4 UUID, written to the file without a line end.
juce::String getOrCreateUuid(const juce::File& file);

// The UUID a stored text holds (32 hex digits, dashes anywhere); null for any other text.
juce::Uuid uuidFromText(const juce::String& text);

} // namespace korvalund::analytics
