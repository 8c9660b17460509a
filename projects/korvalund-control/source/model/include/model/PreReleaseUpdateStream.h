#pragma once

// The pre-release channel of the application's self-updater and its feed address.

#include "model/IdentifierConstant.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <optional>

namespace tamberly
{

namespace updateStream::strings
{
inline constexpr StringConstant<"internal"> internalStream {};
inline constexpr StringConstant<"beta"> betaStream {};
} // namespace updateStream::strings

class PreReleaseUpdateStream
{
public:
    enum class StreamType : std::int32_t
    {
        internal = 0,
        beta = 1,
    };

    // The stream with its fixed feed address.
    explicit PreReleaseUpdateStream(StreamType type);

    StreamType getStreamType() const noexcept { return streamType; }
    const juce::URL& getFeedUrl() const noexcept { return feedUrl; }
    // The feed of the release channel, which the updater follows while no stream is chosen.
    static juce::URL getReleaseFeedUrl();

    // "internal" for the internal stream, "beta" for any other value.
    static juce::String streamTypeToString(const StreamType& type);
    // The stream named by the text in any letter case; nothing for any other text, one with
    // surrounding spaces included.
    static std::optional<PreReleaseUpdateStream> stringToUpdateStream(const juce::String& text);

    juce::ValueTree toValueTree() const;
    static juce::ValueTree toValueTree(const PreReleaseUpdateStream& stream);
    // The stream named by "streamType", or the beta stream. The stored "streamUrl" is never
    // read: the address follows from the type alone, so an edited settings file cannot point
    // the updater elsewhere.
    static PreReleaseUpdateStream fromValueTree(juce::ValueTree node);

    friend bool operator==(const PreReleaseUpdateStream& a, const PreReleaseUpdateStream& b)
    {
        return a.feedUrl == b.feedUrl && a.streamType == b.streamType;
    }

private:
    StreamType streamType;
    juce::URL feedUrl;
};

} // namespace tamberly
