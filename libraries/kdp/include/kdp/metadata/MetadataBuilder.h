#pragma once

// Builds a metadata document in code, in the grammar that devices publish: the fixture of every
// device-side test, and a way to describe a device without one.

#include "kdp/appspace/Type.h"
#include "kdp/metadata/Metadata.h"
#include "utils/Range.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace utils
{
void to_json(nlohmann::json& json, const Range<std::size_t, Exclusive>& range);
}

namespace kdp
{

// A table of named entries that keeps the order of adding, so that a built layout is the same
// on every run and a test can tell each member's offset. The first entry of a name wins.
template <typename T>
using NamedEntries = std::vector<std::pair<std::string, T>>;

struct DeviceSection
{
    std::string productName;
    std::vector<metadata::Channel> sources;
    std::vector<metadata::Channel> destinations;
    std::vector<metadata::Mix> mixes;
};

struct Struct
{
    struct Member
    {
        // For an array member, the whole Array type.
        appspace::Type type;
        std::optional<std::uint32_t> notifyClient;
        std::optional<std::uint32_t> notifyDevice;
        std::optional<utils::Range<std::size_t, utils::Exclusive>> range;
    };

    NamedEntries<Member> members;
};

struct Enum
{
    // The name of the underlying integer type, "int8" ... "uint32".
    std::optional<std::string> type;
    NamedEntries<std::int64_t> enumerators;
};

class MetadataBuilder
{
public:
    explicit MetadataBuilder(std::string_view productName);

    void addSource(metadata::Channel channel);
    void addDestination(metadata::Channel channel);
    void addMix(metadata::Mix mix);
    void addEnum(std::string name, Enum enumeration);
    // Registers the member's type first; an enum type without an underlying type throws
    // std::bad_optional_access and the member is not added.
    void addAppSpaceMember(std::string name, Struct::Member member);

    // Adds the struct and enum types that the type needs, depth first.
    void registerType(const appspace::Type& type);
    bool isRegistered(const appspace::Type& type) const;

    MetadataBuilder&& withSource(metadata::Channel channel) &&;
    MetadataBuilder&& withDestination(metadata::Channel channel) &&;
    MetadataBuilder&& withMix(metadata::Mix mix) &&;
    MetadataBuilder&& withEnum(std::string name, Enum enumeration) &&;
    MetadataBuilder&& withAppSpaceMember(std::string name, Struct::Member member) &&;

    // Lays each struct's members out back to back, in the order they were added.
    metadata::Metadata build() const;

    DeviceSection deviceSection;
    NamedEntries<Struct> structs;
    NamedEntries<Enum> enums;
};

metadata::Channel analogueChannel(std::string name, int n);
metadata::Channel mixerChannel(std::string name, int n);
metadata::Mix mix(std::string name, std::string left, std::string right);

} // namespace kdp
