/*
 * Converts the talkback state, with its optional source level and its list of destination mixes,
 * to and from a node of the device tree. getTalkback finds that node below a device and hands it
 * to fromValueTree, which reads the children through Destination's own reader. Reading is lenient
 * about values but strict about node types: a wrong type gives no result, a bad value gives a
 * default.
 */
#include "model/Talkback.h"

#include "model/StoredLevel.h"
#include "model/TreeSchema.h"

#include "korvalund/platform/ValueTreeSearch.h"

#include "TreeValues.h"
#include "vov/StoredNumber.h"

namespace tamberly
{

namespace
{

namespace talkback = talkbackTreeConstants;

// A missing bound reads as 0 dB, as a stored level of 0 would.
utils::Level readLevelOrUnity(const juce::ValueTree& node, const juce::Identifier& property)
{
    // The default 0.0 covers a missing property, and the fallback gain of 1.0, also 0 dB, covers
    // one that is no number.
    return storedLevel::fromVar(node.getProperty(property, 0.0)).value_or(utils::Level { 1.0f });
}

} // namespace

juce::ValueTree Talkback::Destination::toValueTree(const Destination& destination)
{
    juce::ValueTree node(talkback::talkbackDestinationTreeType);
    node.setProperty(mixTreeConstants::mixId, destination.id.value(), nullptr);
    node.setProperty(talkback::isRouted, destination.isRouted, nullptr);
    return node;
}

std::optional<Talkback::Destination> Talkback::Destination::fromValueTree(const juce::ValueTree& node)
{
    if (! node.hasType(talkback::talkbackDestinationTreeType))
        return std::nullopt;
    // A destination without a routed flag reads as not routed, and one without a mix identifier
    // gets 0.
    return Destination { vov::MixId { treeValues::readIntOrZero(node, mixTreeConstants::mixId) },
        vov::storedNumber::toBoolOr(node.getProperty(talkback::isRouted, false), false) };
}

juce::ValueTree Talkback::toValueTree(const Talkback& value)
{
    juce::ValueTree node(talkback::talkbackTreeType);
    node.setProperty(talkback::isActive, value.isActive, nullptr);
    // Level, minimum and maximum are written together or not at all. The reader decides by the
    // level alone, so leaving it out is what marks the range as absent.
    if (value.sourceLevel)
    {
        node.setProperty(talkback::sourceLevel, storedLevel::toVar(value.sourceLevel->value), nullptr);
        node.setProperty(talkback::sourceLevelMin, storedLevel::toVar(value.sourceLevel->min), nullptr);
        node.setProperty(talkback::sourceLevelMax, storedLevel::toVar(value.sourceLevel->max), nullptr);
    }
    for (const auto& destination : value.destinations)
        node.appendChild(Destination::toValueTree(destination), nullptr);
    return node;
}

std::optional<Talkback> Talkback::fromValueTree(const juce::ValueTree& node)
{
    if (! node.hasType(talkback::talkbackTreeType))
        return std::nullopt;

    // Starts without a source level, and keeps it unset unless a usable one is stored. Bounds
    // without a level are ignored.
    Talkback result;
    result.isActive = vov::storedNumber::toBoolOr(node.getProperty(talkback::isActive, false), false);
    // A stored level that is not a number counts as missing.
    if (const auto level = storedLevel::fromVar(node[talkback::sourceLevel]))
        result.sourceLevel = vov::ValueWithRange<utils::Level> { *level,
            readLevelOrUnity(node, talkback::sourceLevelMin), readLevelOrUnity(node, talkback::sourceLevelMax) };
    // The matcher passes only destination nodes, so other children are skipped rather than making
    // the whole read fail.
    for (const auto& child : korvalund::findMatchingTrees(node, matchers::isTalkbackDestination()))
        if (auto destination = Destination::fromValueTree(child))
            result.destinations.push_back(*destination);
    return result;
}

// Keeps the order of the destinations and drops those not routed; the result is empty if none is.
std::vector<vov::MixId> Talkback::toRoutedMixes(const std::vector<Destination>& destinations)
{
    std::vector<vov::MixId> mixes;
    for (const auto& destination : destinations)
        if (destination.isRouted)
            mixes.push_back(destination.id);
    return mixes;
}

std::optional<Talkback> getTalkback(const juce::ValueTree& device)
{
    // JUCE returns an invalid tree when there is no such child, which here means the device has no
    // talkback state.
    const auto node = device.getChildWithName(talkback::talkbackTreeType);
    if (! node.isValid())
        return std::nullopt;
    return Talkback::fromValueTree(node);
}

namespace matchers
{

// The returned function captures nothing, so it may be kept and called at any time.
std::function<bool(juce::ValueTree)> isTalkbackDestination()
{
    return [](const juce::ValueTree& node) { return node.hasType(talkback::talkbackDestinationTreeType); };
}

} // namespace matchers

} // namespace tamberly
