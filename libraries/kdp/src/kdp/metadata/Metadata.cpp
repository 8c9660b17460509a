/*
 * Answers questions about a device's JSON document, which is held behind a shared pointer to
 * const. The list getters look their key up in the device section and pass the result to readList,
 * where null becomes an empty list, so a missing section or key reads as nothing rather than as an
 * error. A list element of the wrong kind is different: the JSON library's exception passes
 * through to the caller. Records are built afresh on each call.
 */
#include "kdp/metadata/Metadata.h"

#include "kdp/metadata/JsonInteger.h"
#include "kdp/metadata/JsonLookup.h"

#include <algorithm>
#include <limits>

namespace kdp::metadata
{

namespace
{
using nlohmann::json;

const json* findInDeviceSection(const Metadata& metadata, std::string_view key)
{
    const auto* deviceSection = getDeviceSection(metadata);
    return deviceSection == nullptr ? nullptr : findKey(*deviceSection, key);
}

// Walks a value as the JSON library does: an array's elements, an object's values, nothing for
// null, and any other value as its own one element.
template <typename Record>
std::vector<Record> readList(const json* list)
{
    std::vector<Record> records;
    if (list == nullptr)
        return records;
    // The first element that cannot be read throws, so a caller gets the full list or none of it.
    for (const auto& element : *list)
        records.push_back(readAs<Record>(element));
    return records;
}

// Older documents name the channel lists after the physical ports.
std::vector<Channel> readChannels(const Metadata& metadata, std::string_view key, std::string_view olderKey)
{
    // The older key counts only when the newer one is absent. A newer key holding null is found,
    // so it gives no channels even if the older list has entries.
    const auto* list = findInDeviceSection(metadata, key);
    if (list == nullptr)
        list = findInDeviceSection(metadata, olderKey);
    return readList<Channel>(list);
}
} // namespace

Metadata::Metadata()
    : document(std::make_shared<const json>(json::object()))
{
}

// Malformed text throws a parse error, and comments in the JSON count as malformed.
Metadata::Metadata(std::string_view text)
    : document(std::make_shared<const json>(json::parse(text, nullptr, true, false)))
{
}

Metadata::Metadata(std::shared_ptr<const json> document)
    : document(std::move(document))
{
}

Metadata Metadata::fromJSON(json document)
{
    return Metadata(std::make_shared<const json>(std::move(document)));
}

std::string Metadata::toString() const
{
    return document->dump();
}

std::optional<std::string> getProductName(const Metadata& metadata)
{
    const auto* name = findInDeviceSection(metadata, identifiers::productName);
    // Unlike the list getters, this treats a value of the wrong kind as missing.
    if (name == nullptr || ! name->is_string())
        return std::nullopt;
    return name->get<std::string>();
}

std::vector<Channel> getSources(const Metadata& metadata)
{
    return readChannels(metadata, identifiers::sources, "physical-inputs");
}

std::vector<Channel> getDestinations(const Metadata& metadata)
{
    return readChannels(metadata, identifiers::destinations, "physical-outputs");
}

std::vector<StereoPair> getStereoSources(const Metadata& metadata)
{
    return readList<StereoPair>(findInDeviceSection(metadata, "stereo-sources"));
}

std::vector<StereoPair> getStereoDestinations(const Metadata& metadata)
{
    return readList<StereoPair>(findInDeviceSection(metadata, "stereo-destinations"));
}

std::vector<Mix> getMixes(const Metadata& metadata)
{
    return readList<Mix>(findInDeviceSection(metadata, identifiers::mixes));
}

std::vector<Clock> getClocks(const Metadata& metadata)
{
    return readList<Clock>(findInDeviceSection(metadata, identifiers::clocks));
}

std::vector<utils::Hertz> getAvailableSampleRates(const Metadata& metadata)
{
    std::vector<utils::Hertz> rates;
    for (const auto rate : readList<std::int32_t>(findInDeviceSection(metadata, identifiers::availableSampleRates)))
        rates.push_back(utils::Hertz { std::max(rate, 0) });
    // A negative rate becomes 0 and keeps its place: 48000, -1 gives 48000, 0.
    return rates;
}

// Reads all the sources for one look-up, so a malformed source throws even when another one is
// asked for. Of several sources with the same name the first is returned.
std::optional<Channel> getSource(const Metadata& metadata, std::string_view name)
{
    auto sources = getSources(metadata);
    const auto found
        = std::find_if(sources.begin(), sources.end(), [name](const Channel& c) { return c.name == name; });
    if (found == sources.end())
        return std::nullopt;
    return std::move(*found);
}

// The pointer leads into the document, so it must not be used after the last Metadata sharing that
// document is gone.
const json* getDeviceSection(const Metadata& metadata)
{
    return findKey(metadata.asJson(), identifiers::deviceSpecification);
}

const json* getDeviceSectionProperty(const Metadata& metadata, std::string_view key)
{
    return findInDeviceSection(metadata, key);
}

// The size is the furthest end of a member, not the sum of the sizes, so gaps count and the order
// does not matter: offset 0 size 4 and offset 8 size 2 give 10.
std::uint64_t getAppSpaceSize(const Metadata& metadata)
{
    const auto* members = findPath(metadata.asJson(), { "structs", "APP_SPACE", "members" });
    if (members == nullptr)
        return 0;
    std::uint64_t size = 0;
    for (const auto& member : *members)
    {
        const auto* offset = findKey(member, "offset");
        const auto* memberSize = findKey(member, "size");
        // An entry lacking either number, or one that is no object, adds nothing. A negative
        // number is present but out of range for the unsigned type, so reading it throws.
        if (offset == nullptr || memberSize == nullptr)
            continue;
        std::uint64_t end = 0;
        // A sum beyond 64 bits is held at the maximum, since a wrapped one would look like a small
        // end and lose to the other members.
        if (__builtin_add_overflow(readInteger<std::uint64_t>(*offset), readInteger<std::uint64_t>(*memberSize), &end))
            end = std::numeric_limits<std::uint64_t>::max();
        size = std::max(size, end);
    }
    return size;
}

// Keeps everything from the first digit on: "Analogue 12" gives "12", "Mix 1 L" gives "1 L", and a
// name without digits gives an empty string.
std::string getShortNameFromName(std::string_view name)
{
    const auto digit = std::find_if(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
    return std::string(digit, name.end());
}

AppSpaceField getAppSpaceFieldForControl(const json& control)
{
    return control.get<AppSpaceField>();
}

// A channel without controls, or with null for them, gives an empty map.
ControlMap buildControlMapForChannel(const json& channel)
{
    ControlMap controls;
    const auto* entries = findKey(channel, identifiers::controls);
    if (entries == nullptr)
        return controls;
    for (const auto& [name, control] : entries->items())
        controls.emplace(name, getAppSpaceFieldForControl(control));
    return controls;
}

} // namespace kdp::metadata
