#pragma once

// Turns the "structs" and "enums" sections of a device's metadata into app-space types and
// members. The metadata is outside input: whatever a device sends, a member either parses or
// fails with an error. Keys of the wrong JSON kind where a number, text, flag or list is asked for
// raise the JSON library's type error to the caller, as the rest of the metadata readers do.

#include "kdp/appspace/Member.h"
#include "kdp/appspace/Type.h"
#include "kdp/metadata/Metadata.h"
#include "utils/Error.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kdp::appspace
{

struct ParameterBufferMemberNames
{
    std::string index;
    std::string value;

    friend bool operator==(const ParameterBufferMemberNames&, const ParameterBufferMemberNames&) = default;
};

namespace detail
{
struct TypeCache;
}

// Reads the metadata, whose copies share one immutable document, on every call. Struct and enum
// types are parsed once and shared among the members that use them, so copies of a parser
// share that cache too; calls may come from any thread.
class MetadataParser
{
public:
    explicit MetadataParser(metadata::Metadata metadata);

    utils::Result<Member> parseAppSpaceMember(std::string_view name) const;
    utils::Result<Enum> parseEnum(std::string_view name) const;
    // The APP_SPACE member names in ascending byte order.
    std::vector<std::string> getAppSpaceMemberNames() const;
    // "parameterChannel" and "parameterValue" when the metadata names none.
    ParameterBufferMemberNames getParameterBufferMemberNames() const;
    std::optional<NotificationToDevice> getSaveToFlashImmediateNotification() const;
    std::optional<NotificationToDevice> getSaveToFlashDeferredNotification() const;

    const metadata::Metadata& getMetadata() const noexcept { return metadata; }

private:
    metadata::Metadata metadata;
    std::shared_ptr<detail::TypeCache> cache;
};

// shape: the dimensions, outermost first; size: the bytes of the whole typed place.
utils::Result<Type> parseType(const metadata::Metadata& metadata, std::string_view name,
    const std::optional<std::vector<std::int32_t>>& shape, std::uint64_t size);
utils::Result<Struct> parseStruct(const metadata::Metadata& metadata, std::string_view name, std::uint64_t size);
utils::Result<Struct::Field> parseStructField(
    const metadata::Metadata& metadata, std::string_view name, const nlohmann::json& entry);
utils::Result<Enum> parseEnum(const metadata::Metadata& metadata, std::string_view name);

std::optional<PrimitiveType> tryParsePrimitiveType(std::string_view name);
utils::Result<PrimitiveType> parsePrimitiveType(std::string_view name);
utils::Result<NamedBitSet> promoteToNamedBitSet(const BitSetUnderlyingType& underlying, const nlohmann::json& bits);

bool isStruct(const metadata::Metadata& metadata, std::string_view name);
bool isEnum(const metadata::Metadata& metadata, std::string_view name);
utils::Result<std::reference_wrapper<const nlohmann::json>> getStructMembers(
    const metadata::Metadata& metadata, std::string_view name);

// Null, [] and {} give none.
std::optional<std::vector<std::int32_t>> getArrayShape(const nlohmann::json& json);

// Ids of the user-message enum, for notifications that belong to no member.
std::optional<NotificationToDevice> getNotificationToDevice(const metadata::Metadata& metadata, std::string_view name);
std::optional<ParameterBufferMemberNames> getParameterBufferMemberNamesFromMetadata(const metadata::Metadata& metadata);
std::optional<NotificationToDevice> getSaveToFlashImmediateNotification(const metadata::Metadata& metadata);
std::optional<NotificationToDevice> getSaveToFlashDeferredNotification(const metadata::Metadata& metadata);

} // namespace kdp::appspace
