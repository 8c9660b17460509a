/*
 * Converts saved view settings and window sizes to value trees and back. Settings belong to a
 * device by serial number and do not read back without it, while a window size reads back from any
 * node, with fallback numbers for what is missing.
 */
#include "model/DeviceViewSettings.h"

#include "model/TreeSchema.h"
#include "vov/StoredNumber.h"

namespace tamberly
{

namespace
{
// Names the schema spells out instead of giving them constants.
constexpr IdentifierConstant<"width"> widthProperty {};
constexpr IdentifierConstant<"height"> heightProperty {};
constexpr IdentifierConstant<"device"> deviceProperty {};
} // namespace

juce::ValueTree DeviceViewSettings::toValueTree(const DeviceViewSettings& settings)
{
    juce::ValueTree node(savedViewSettingsConstants::deviceViewSettingsType);
    node.setProperty(deviceTreeConstants::serialNumber, settings.serialNumber, nullptr);
    if (settings.activePage)
        node.setProperty(savedViewSettingsConstants::activePage, page::serialise(*settings.activePage), nullptr);
    if (settings.activeMix)
        node.setProperty(savedViewSettingsConstants::activeMix, *settings.activeMix, nullptr);
    return node;
}

std::optional<DeviceViewSettings> DeviceViewSettings::fromValueTree(const juce::ValueTree& node)
{
    if (! node.hasProperty(deviceTreeConstants::serialNumber))
        return std::nullopt;
    DeviceViewSettings settings { node[deviceTreeConstants::serialNumber].toString(), std::nullopt, std::nullopt };
    // A missing page stays unset, but a stored page that deserialise does not recognise becomes
    // deviceDisconnectedPage.
    if (node.hasProperty(savedViewSettingsConstants::activePage))
        settings.activePage = page::deserialise(node[savedViewSettingsConstants::activePage].toString())
                                  .value_or(Page::deviceDisconnectedPage);
    // Zero is the fallback for a property that exists without a usable number; a missing one
    // leaves activeMix unset.
    if (node.hasProperty(savedViewSettingsConstants::activeMix))
        settings.activeMix = vov::storedNumber::toIntOr(node[savedViewSettingsConstants::activeMix], 0);
    return settings;
}

juce::ValueTree DeviceWindowSize::toValueTree() const
{
    juce::ValueTree node(valueTreeType);
    node.setProperty(widthProperty, width, nullptr);
    node.setProperty(heightProperty, height, nullptr);
    // Widened because an unsigned 32-bit id may exceed an int: 4294967295 would turn into -1. The
    // reader casts it back.
    node.setProperty(deviceProperty, static_cast<juce::int64>(device), nullptr);
    return node;
}

DeviceWindowSize DeviceWindowSize::fromValueTree(const juce::ValueTree& node)
{
    // Missing sides become -1 and a missing device becomes 0, so a negative side marks a size that
    // was not stored.
    return { vov::storedNumber::toIntOr(node.getProperty(widthProperty, -1), -1),
        vov::storedNumber::toIntOr(node.getProperty(heightProperty, -1), -1),
        static_cast<std::uint32_t>(vov::storedNumber::toInt64Or(node.getProperty(deviceProperty, 0), 0)) };
}

} // namespace tamberly
