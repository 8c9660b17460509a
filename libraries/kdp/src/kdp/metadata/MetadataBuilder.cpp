/*
 * Assembles a metadata document in memory from channels, mixes, enums and app space members.
 * Adding a member also registers the structs and enums its type refers to, so the document
 * describes the types it names. Entries are kept in the order they were added, and for structs
 * that order fixes the byte offsets, which are worked out only when build writes the JSON. The
 * builder stays unchanged by build, so more can be added and built again.
 */
#include "kdp/metadata/MetadataBuilder.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace utils
{
// The JSON library finds this by argument-dependent lookup, so it has to stay in the namespace of
// Range.
void to_json(nlohmann::json& json, const Range<std::size_t, Exclusive>& range)
{
    json = nlohmann::json { { "min", static_cast<std::uint64_t>(range.min) },
        { "max", static_cast<std::uint64_t>(range.max) } };
}
} // namespace utils

namespace kdp
{

namespace
{
using nlohmann::json;

// A linear search. The pointer leads into the entries, so use it before another entry is added.
template <typename T>
const T* find(const NamedEntries<T>& entries, std::string_view name)
{
    const auto found
        = std::find_if(entries.begin(), entries.end(), [name](const auto& entry) { return entry.first == name; });
    return found == entries.end() ? nullptr : &found->second;
}

template <typename T>
T* find(NamedEntries<T>& entries, std::string_view name)
{
    // The cast only takes off the const that as_const put on; the entries themselves are not const
    // here.
    return const_cast<T*>(find(std::as_const(entries), name));
}

// Entries are never replaced: the first of a name stays.
template <typename T>
void addEntry(NamedEntries<T>& entries, std::string name, T value)
{
    if (find(entries, name) == nullptr)
        entries.emplace_back(std::move(name), std::move(value));
}

json buildMember(const Struct::Member& member, std::uint64_t offset)
{
    json entry {
        { "type", appspace::getName(member.type) },
        { "offset", static_cast<std::int32_t>(offset) },
        { "size", static_cast<std::int32_t>(appspace::getSize(member.type)) },
    };
    // This and the following keys are written only when the member has them. A reader can thus
    // tell an absent setting from one that is present.
    if (const auto shape = appspace::getArrayShape(member.type))
        entry["array-shape"] = *shape;
    if (member.range)
        entry["range"] = *member.range;
    if (member.notifyClient)
        entry["notify-client"] = *member.notifyClient;
    if (member.notifyDevice)
        entry["notify-device"] = *member.notifyDevice;
    if (const auto* bits = std::get_if<appspace::NamedBitSet>(&member.type.variant()))
    {
        // The object is created before the loop so that a bit set without names still gives an
        // empty object. The direction is reversed here: index 3 with the name "mute" is written as
        // "mute": 3.
        entry["bits"] = json::object();
        for (const auto& [index, name] : *bits)
            entry["bits"][name] = index;
    }
    return entry;
}

// Empty collections are written as null, as device documents have them.
json buildStruct(const Struct& structure)
{
    if (structure.members.empty())
        return json { { "members", nullptr } };
    // The JSON object sorts its keys, so the order of the members survives only in their offsets.
    json members = json::object();
    std::uint64_t offset = 0;
    for (const auto& [name, member] : structure.members)
    {
        members[name] = buildMember(member, offset);
        // Members are packed with no padding: sizes 4, 2 and 1 give offsets 0, 4 and 6. Inserting
        // a member before others therefore moves all that follow.
        offset += appspace::getSize(member.type);
    }
    return json { { "members", std::move(members) } };
}

json buildEnum(const Enum& enumeration)
{
    // The null stays when there are no enumerators; the first indexed assignment in the loop turns
    // it into an object.
    json entry { { "enumerators", nullptr } };
    for (const auto& [key, value] : enumeration.enumerators)
        entry["enumerators"][key] = value;
    if (enumeration.type)
        entry["type"] = *enumeration.type;
    return entry;
}
} // namespace

MetadataBuilder::MetadataBuilder(std::string_view productName)
{
    deviceSection.productName = productName;
    // Put in before anything else, because addAppSpaceMember uses the result of its search for
    // this entry without a null check.
    structs.emplace_back("APP_SPACE", Struct {});
}

void MetadataBuilder::addSource(metadata::Channel channel)
{
    deviceSection.sources.push_back(std::move(channel));
}

void MetadataBuilder::addDestination(metadata::Channel channel)
{
    deviceSection.destinations.push_back(std::move(channel));
}

void MetadataBuilder::addMix(metadata::Mix mix)
{
    deviceSection.mixes.push_back(std::move(mix));
}

void MetadataBuilder::addEnum(std::string name, Enum enumeration)
{
    addEntry(enums, std::move(name), std::move(enumeration));
}

void MetadataBuilder::addAppSpaceMember(std::string name, Struct::Member member)
{
    // Registration comes before the search for APP_SPACE below, since it may add to structs and so
    // invalidate a pointer into it. It also takes place when the member's name is already taken
    // and the member itself is then dropped.
    if (! isRegistered(member.type))
        registerType(member.type);
    addEntry(find(structs, "APP_SPACE")->members, std::move(name), std::move(member));
}

// An array counts as registered when its element type does, through as many levels as there are.
// Structs and enums are compared by name alone, and types that need no entry of their own always
// pass.
bool MetadataBuilder::isRegistered(const appspace::Type& type) const
{
    return std::visit(
        [this](const auto& t)
        {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, appspace::Array>)
                return isRegistered(t.elementType());
            else if constexpr (std::is_same_v<T, appspace::Struct>)
                return find(structs, t.name()) != nullptr;
            else if constexpr (std::is_same_v<T, appspace::Enum>)
                return find(enums, t.name()) != nullptr;
            else
                return true;
        },
        type.variant());
}

// Works depth first: the types of a struct's fields are registered before the struct itself. An
// array has no entry of its own and only passes the call on to its element type. For other types
// nothing happens.
void MetadataBuilder::registerType(const appspace::Type& type)
{
    std::visit(
        [this](const auto& t)
        {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, appspace::Array>)
            {
                if (! isRegistered(t.elementType()))
                    registerType(t.elementType());
            }
            else if constexpr (std::is_same_v<T, appspace::Struct>)
            {
                Struct structure;
                for (const auto& field : t.fields())
                {
                    if (! isRegistered(field.type))
                        registerType(field.type);
                    // The optional parts stay empty, so fields of a nested struct are written
                    // without range or notification keys.
                    addEntry(structure.members, field.name, Struct::Member { field.type, {}, {}, {} });
                }
                addEntry(structs, t.name(), std::move(structure));
            }
            else if constexpr (std::is_same_v<T, appspace::Enum>)
            {
                Enum enumeration { std::string(appspace::getName(t.underlyingType().value())), {} };
                for (const auto& [key, value] : t.enumerators())
                    enumeration.enumerators.emplace_back(key.text(), value);
                addEntry(enums, t.name(), std::move(enumeration));
            }
        },
        type.variant());
}

// The with functions wrap the add functions for chaining on a temporary. They return a reference
// to the same builder, not a new one, so a chain should end in build or be moved into a variable
// within the same expression.
MetadataBuilder&& MetadataBuilder::withSource(metadata::Channel channel) &&
{
    addSource(std::move(channel));
    return std::move(*this);
}

MetadataBuilder&& MetadataBuilder::withDestination(metadata::Channel channel) &&
{
    addDestination(std::move(channel));
    return std::move(*this);
}

MetadataBuilder&& MetadataBuilder::withMix(metadata::Mix mix) &&
{
    addMix(std::move(mix));
    return std::move(*this);
}

MetadataBuilder&& MetadataBuilder::withEnum(std::string name, Enum enumeration) &&
{
    addEnum(std::move(name), std::move(enumeration));
    return std::move(*this);
}

MetadataBuilder&& MetadataBuilder::withAppSpaceMember(std::string name, Struct::Member member) &&
{
    addAppSpaceMember(std::move(name), std::move(member));
    return std::move(*this);
}

metadata::Metadata MetadataBuilder::build() const
{
    json document;
    document[std::string(metadata::identifiers::deviceSpecification)] = {
        { "product-name", deviceSection.productName },
        { "sources", json(deviceSection.sources) },
        { "destinations", json(deviceSection.destinations) },
        { "mixes", json(deviceSection.mixes) },
    };
    document["structs"] = json::object();
    for (const auto& [name, structure] : structs)
        document["structs"][name] = buildStruct(structure);
    // Stays null without enums, and becomes an object on the first assignment below.
    document["enums"] = nullptr;
    for (const auto& [name, enumeration] : enums)
        document["enums"][name] = buildEnum(enumeration);
    // Going through text gives the document the form of a parsed one; for instance, non-negative
    // integers written from signed types end up stored as unsigned.
    return metadata::Metadata(document.dump());
}

metadata::Channel analogueChannel(std::string name, int n)
{
    metadata::Channel channel;
    channel.name = std::move(name);
    channel.type.value = "analogue";
    // Pins count up from 128, so n = 0 gives 128 and n = 3 gives 131.
    channel.routerPin.value = 128 + n;
    return channel;
}

metadata::Channel mixerChannel(std::string name, int n)
{
    metadata::Channel channel;
    channel.name = std::move(name);
    channel.type.value = "mixer";
    // The pin and the mixer index come from the same n: 3 gives pin 771 and index 3.
    channel.routerPin.value = 768 + n;
    channel.mixerIndex = metadata::MixerOutputIndex { n };
    return channel;
}

metadata::Mix mix(std::string name, std::string left, std::string right)
{
    return metadata::Mix { std::move(name), std::move(left), std::move(right) };
}

} // namespace kdp
