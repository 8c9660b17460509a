/*
 * Describes a pre-release update channel by its type and the feed URL derived from it. The type's
 * name is the key to everything: it builds the URL, is written to the state tree and is parsed
 * when the stream is read back. The URL in the tree is output only, since reading rebuilds it from
 * the type.
 */
#include "model/PreReleaseUpdateStream.h"

#include "model/TreeSchema.h"

namespace tamberly
{

namespace
{

constexpr const char* releaseServer = "https://releases.korvalund.com/korvalund-control-2";

// Every channel's feed follows one pattern, the channel's name as folder and in the file name.
juce::URL feedUrlFor(const juce::String& name)
{
    // For "release" this gives the folder release with the file appcast.release.mac.xml below the
    // server.
    return juce::URL(releaseServer).getChildURL(name).getChildURL("appcast." + name + ".mac.xml");
}

} // namespace

PreReleaseUpdateStream::PreReleaseUpdateStream(StreamType type)
    : streamType(type)
    , feedUrl(feedUrlFor(streamTypeToString(type)))
{
}

juce::URL PreReleaseUpdateStream::getReleaseFeedUrl()
{
    return feedUrlFor("release");
}

juce::String PreReleaseUpdateStream::streamTypeToString(const StreamType& type)
{
    // Whatever is not internal gets the beta name, so a third type would need its own case here.
    return type == StreamType::internal ? updateStream::strings::internalStream.get()
                                        : updateStream::strings::betaStream.get();
}

std::optional<PreReleaseUpdateStream> PreReleaseUpdateStream::stringToUpdateStream(const juce::String& text)
{
    // Only the input is lowered, so the names it is compared with have to be lower case
    // themselves.
    const auto name = text.toLowerCase();
    if (name == updateStream::strings::internalStream.get())
        return PreReleaseUpdateStream(StreamType::internal);
    if (name == updateStream::strings::betaStream.get())
        return PreReleaseUpdateStream(StreamType::beta);
    return std::nullopt;
}

juce::ValueTree PreReleaseUpdateStream::toValueTree() const
{
    juce::ValueTree node(updateTreeConstants::updateTreeType);
    node.setProperty(updateTreeConstants::streamType, streamTypeToString(streamType), nullptr);
    node.setProperty(updateTreeConstants::streamUrl, feedUrl.toString(true), nullptr);
    return node;
}

juce::ValueTree PreReleaseUpdateStream::toValueTree(const PreReleaseUpdateStream& stream)
{
    return stream.toValueTree();
}

PreReleaseUpdateStream PreReleaseUpdateStream::fromValueTree(juce::ValueTree node)
{
    // A missing or unknown type falls back to beta rather than failing.
    return stringToUpdateStream(node[updateTreeConstants::streamType].toString())
        .value_or(PreReleaseUpdateStream(StreamType::beta));
}

} // namespace tamberly
