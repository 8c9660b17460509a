/*
 * Turns a fourth-generation device's metadata into channel lists, links, mixes and control maps,
 * and answers lookups on them. The constructor does the conversion once, and the const methods
 * then search the results in both directions: from a channel and control to an app-space field,
 * and from a field back to channels or a control name. Separate from that, legacyInputLinks and
 * legacyOutputLinks build stereo links from fixed tables of channel names chosen by product, and
 * keep those pairs whose channels are present in the list passed in.
 */
#include "vov/families/tamberly4thGen/DeviceSpecification.h"

#include "vov/ChannelFinders.h"
#include "vov/KnownProductIds.h"

#include <array>
#include <span>
#include <variant>

namespace vov::tamberly4thGen
{

namespace
{

// Looks up the channel first and the control second. An unknown channel and a known channel
// without that control both give an empty result, so callers can't tell them apart. Using find
// keeps the lookup from adding entries.
template <typename Id>
std::optional<::kdp::metadata::AppSpaceField> fieldOf(
    const ::kdp::metadata::ChannelControlMap<Id>& map, const std::string& control, Id channel)
{
    const auto controls = map.find(channel);
    if (controls == map.end())
        return std::nullopt;
    const auto field = controls->second.find(control);
    if (field == controls->second.end())
        return std::nullopt;
    return field->second;
}

// The maps are keyed by channel, so the reverse search walks through the entries until a field
// compares equal. The first match wins and only the control's name is returned, not the channel it
// was found under.
template <typename Id>
std::optional<std::string> controlOf(
    const ::kdp::metadata::ChannelControlMap<Id>& map, const ::kdp::metadata::AppSpaceField& field)
{
    for (const auto& [channel, controls] : map)
        for (const auto& [name, candidate] : controls)
            if (candidate == field)
                return name;
    return std::nullopt;
}

// A stereo pair given by channel names, with the link's long and short display names. It holds
// bare pointers, which are filled from string literals below and so stay valid for the whole run.
struct LegacyLink
{
    const char* left;
    const char* right;
    const char* name;
    const char* shortName;
};

// The order matters: legacyInputRowsOf hands out the first one or three rows for the smaller
// models, so a row put in near the top would change their links. Short names repeat across channel
// types, with "1-2" used for USB, S/PDIF and ADAT, and so don't identify a link on their own.
constexpr std::array<LegacyLink, 18> legacyInputRows { {
    { "USB 1", "USB 2", "USB 1 - 2", "1-2" },
    { "USB 3", "USB 4", "USB 3 - 4", "3-4" },
    { "USB 5", "USB 6", "USB 5 - 6", "5-6" },
    { "USB 7", "USB 8", "USB 7 - 8", "7-8" },
    { "USB 9", "USB 10", "USB 9 - 10", "9-10" },
    { "USB 11", "USB 12", "USB 11 - 12", "11-12" },
    { "USB 13", "USB 14", "USB 13 - 14", "13-14" },
    { "USB 15", "USB 16", "USB 15 - 16", "15-16" },
    { "USB 17", "USB 18", "USB 17 - 18", "17-18" },
    { "USB 19", "USB 20", "USB 19 - 20", "19-20" },
    { "USB 21", "USB 22", "USB 21 - 22", "21-22" },
    { "USB 23", "USB 24", "USB 23 - 24", "23-24" },
    { "USB 25", "USB 26", "USB 25 - 26", "25-26" },
    { "S/PDIF 1", "S/PDIF 2", "S/PDIF 1 - 2", "1-2" },
    { "ADAT 1", "ADAT 2", "ADAT 1 - 2", "1-2" },
    { "ADAT 3", "ADAT 4", "ADAT 3 - 4", "3-4" },
    { "ADAT 5", "ADAT 6", "ADAT 5 - 6", "5-6" },
    { "ADAT 7", "ADAT 8", "ADAT 7 - 8", "7-8" },
} };

constexpr std::array<LegacyLink, 2> smallOutputRows { {
    { "Monitor 1", "Monitor 2", "Monitor 1 - 2", "1-2" },
    { "Loopback 1", "Loopback 2", "Loopback", "LB" },
} };

constexpr std::array<LegacyLink, 4> quarnOutputRows { {
    { "Monitor 1", "Monitor 2", "Monitor 1 - 2", "1-2" },
    { "Monitor 3", "Monitor 4", "Monitor 3 - 4", "3-4" },
    { "Headphone L", "Headphone R", "Headphones", "HP" },
    { "Loopback 1", "Loopback 2", "Loopback", "LB" },
} };

constexpr std::array<LegacyLink, 13> veskOutputRows { {
    { "Monitor 1", "Monitor 2", "Monitor 1 - 2", "1-2" },
    { "Monitor 3", "Monitor 4", "Monitor 3 - 4", "3-4" },
    { "Monitor 5", "Monitor 6", "Monitor 5 - 6", "5-6" },
    { "Monitor 7", "Monitor 8", "Monitor 7 - 8", "7-8" },
    { "Monitor 9", "Monitor 10", "Monitor 9 - 10", "9-10" },
    { "Headphone 1L", "Headphone 1R", "Headphones 1", "HP1" },
    { "Headphone 2L", "Headphone 2R", "Headphones 2", "HP2" },
    { "Loopback 1", "Loopback 2", "Loopback", "LB" },
    { "S/PDIF 1", "S/PDIF 2", "S/PDIF 1 - 2", "1-2" },
    { "ADAT 1", "ADAT 2", "ADAT 1 - 2", "1-2" },
    { "ADAT 3", "ADAT 4", "ADAT 3 - 4", "3-4" },
    { "ADAT 5", "ADAT 6", "ADAT 5 - 6", "5-6" },
    { "ADAT 7", "ADAT 8", "ADAT 7 - 8", "7-8" },
} };

// Smaller models get a prefix of the one table: first(1) covers USB 1 and 2, first(3) covers USB 1
// to 6. The span points into a constexpr array at namespace scope, so it stays valid after the
// return.
std::span<const LegacyLink> legacyInputRowsOf(ProductId productId)
{
    using namespace KnownProductIds;
    switch (productId)
    {
        case Tamberly_Gen4_Pimo:
        case Tamberly_Gen4_Duon:
            return std::span(legacyInputRows).first(1);
        case Tamberly_Gen4_Quarn:
            return std::span(legacyInputRows).first(3);
        case Tamberly_Gen4_Vesk:
            return legacyInputRows;
        default:
            return {};
    }
}

std::span<const LegacyLink> legacyOutputRowsOf(ProductId productId)
{
    using namespace KnownProductIds;
    switch (productId)
    {
        case Tamberly_Gen4_Pimo:
        case Tamberly_Gen4_Duon:
            return smallOutputRows;
        case Tamberly_Gen4_Quarn:
            return quarnOutputRows;
        case Tamberly_Gen4_Vesk:
            return veskOutputRows;
        // An unlisted product gets an empty span, which resolveLinks turns into an empty list of
        // links and not an error.
        default:
            return {};
    }
}

// Turns rows of names into links between ids, in row order. The names must match the device's
// channel names, since findChannelByName is the only tie between the tables and the channels
// passed in.
template <typename Id>
std::vector<ChannelLink<Channel<Id>>> resolveLinks(
    std::span<const LegacyLink> rows, const std::vector<Channel<Id>>& channels)
{
    std::vector<ChannelLink<Channel<Id>>> links;
    for (const auto& row : rows)
    {
        const auto left = findChannelByName(channels, row.left);
        const auto right = findChannelByName(channels, row.right);
        // Both sides must be present with valid ids, or the row is dropped: a device with USB 5
        // but no USB 6 gets no "USB 5 - 6" link.
        if (left && right && left->getId().isValid() && right->getId().isValid())
            links.push_back({ left->getId(), right->getId(), row.name, row.shortName });
    }
    return links;
}

} // namespace

// Some members are built from others: the links need the converted channels, and mixIndexMap needs
// mixes. C++ initialises members in the order the class declares them, whatever the order of this
// list, so the declarations must keep inputChannels, outputChannels and mixes ahead of the members
// that use them.
DeviceSpecification::DeviceSpecification(const ::kdp::metadata::Metadata& metadata)
    : productName(::kdp::metadata::getProductName(metadata))
    , inputChannels(kdp::metadata::convertChannels<SourceId>(::kdp::metadata::getSources(metadata)))
    , inputLinks(kdp::metadata::getInputLinks(metadata, inputChannels))
    , outputChannels(kdp::metadata::convertChannels<DestinationId>(::kdp::metadata::getDestinations(metadata)))
    , outputLinks(kdp::metadata::getOutputLinks(metadata, outputChannels))
    , mixes(kdp::metadata::getMixes(metadata))
    , mixIndexMap(kdp::metadata::getMixIndexMap(mixes))
    , inputControlMap(kdp::metadata::getInputControlMap(metadata))
    , outputControlMap(kdp::metadata::getOutputControlMap(metadata))
    , availableSampleRates(::kdp::metadata::getAvailableSampleRates(metadata))
    , staticRoutingList(kdp::metadata::getStaticRoutings(metadata))
    , parser(metadata)
    , monitorGroupIndexMap(metadata)
{
}

// The set folds repeats, so eight analogue inputs add a single entry.
std::set<ChannelType> DeviceSpecification::getInputTypes() const
{
    std::set<ChannelType> types;
    for (const auto& channel : inputChannels)
        types.insert(channel.getType());
    return types;
}

std::vector<Channel<DestinationId>> DeviceSpecification::getAnalogueOutputChannels() const
{
    return filterChannels(
        outputChannels, [](const auto& channel) { return channel.getType() == ChannelType::analogue; });
}

std::vector<Mix> DeviceSpecification::getMixes() const
{
    std::vector<Mix> converted;
    for (const auto& mix : mixes)
        converted.push_back({ mix.id, mix.name, mix.leftSource, mix.rightSource });
    return converted;
}

std::optional<::kdp::metadata::AppSpaceField> DeviceSpecification::getAppSpaceFieldForInputControl(
    const std::string& control, SourceId source) const
{
    return fieldOf(inputControlMap, control, source);
}

std::optional<::kdp::metadata::AppSpaceField> DeviceSpecification::getAppSpaceFieldForOutputControl(
    const std::string& control, DestinationId destination) const
{
    return fieldOf(outputControlMap, control, destination);
}

std::vector<SourceId> DeviceSpecification::getInputsWhichHaveControl(const std::string& control) const
{
    return getChannelsWhichHaveControl(inputControlMap, control);
}

std::vector<DestinationId> DeviceSpecification::getOutputsWhichHaveControl(const std::string& control) const
{
    return getChannelsWhichHaveControl(outputControlMap, control);
}

// Can return several sources, as more than one channel may be mapped to the same field.
std::vector<SourceId> DeviceSpecification::getInputsWhichUseAppSpaceField(
    const ::kdp::metadata::AppSpaceField& field) const
{
    return ::kdp::metadata::findChannelsWhichUseAppSpaceField(field, inputControlMap);
}

std::vector<DestinationId> DeviceSpecification::getOutputsWhichUseAppSpaceField(
    const ::kdp::metadata::AppSpaceField& field) const
{
    return ::kdp::metadata::findChannelsWhichUseAppSpaceField(field, outputControlMap);
}

// Input controls are searched first, so a field found in both maps is reported under its input
// control's name.
std::optional<std::string> DeviceSpecification::getControlIdentifierForAppSpaceField(
    const ::kdp::metadata::AppSpaceField& field) const
{
    if (auto control = controlOf(inputControlMap, field))
        return control;
    return controlOf(outputControlMap, field);
}

Result<SourceId> DeviceSpecification::getSourceIdForMonitorGroupSourceIndex(std::uint64_t index) const
{
    const auto source = monitorGroupIndexMap.get(index);
    if (! source)
        return utils::unexpected(source.error());
    // The index map answers with a variant. An entry that holds something other than a valid
    // source, such as Muted, is a successful answer with a default SourceId; an error is kept for
    // a lookup that failed.
    if (const auto* valid = std::get_if<ValidSourceId>(&*source))
        return SourceId(*valid);
    return SourceId();
}

// The reverse lookup: a source that doesn't validate is taken to mean muted, and the index of the
// Muted entry is asked for in its place.
Result<std::uint64_t> DeviceSpecification::getMonitorGroupSourceIndexForSourceId(SourceId source) const
{
    if (const auto valid = source.validate())
        return monitorGroupIndexMap.get(*valid);
    return monitorGroupIndexMap.get(kdp::monitors::Muted {});
}

// The product picks the candidate rows and the channel list decides which of them survive, so the
// result may hold fewer links than the table has rows.
std::vector<DeviceSpecification::InputLink> legacyInputLinks(
    ProductId productId, const std::vector<Channel<SourceId>>& inputs)
{
    return resolveLinks(legacyInputRowsOf(productId), inputs);
}

std::vector<DeviceSpecification::OutputLink> legacyOutputLinks(
    ProductId productId, const std::vector<Channel<DestinationId>>& outputs)
{
    return resolveLinks(legacyOutputRowsOf(productId), outputs);
}

} // namespace vov::tamberly4thGen
