#include "kdp/appspace/MetadataParser.h"

#include "kdp/metadata/JsonInteger.h"
#include "kdp/metadata/JsonLookup.h"

#include <fmt/format.h>

#include <limits>
#include <map>
#include <mutex>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace kdp::appspace
{

// Types parsed while answering one call or, for a MetadataParser, for its whole life: struct
// and enum descriptions are shared, so a type used by many members is read from the JSON once.
struct detail::TypeCache
{
    std::mutex mutex;
    std::map<std::pair<std::string, std::uint64_t>, utils::Result<Struct>> structs;
    std::map<std::string, utils::Result<Enum>, std::less<>> enums;
};

namespace
{
using metadata::findKey;
using metadata::findPath;
using metadata::Metadata;
using metadata::readInteger;
using metadata::toInteger;
using nlohmann::json;

constexpr std::string_view appSpaceStructName = "APP_SPACE";
constexpr std::string_view userMessageEnumName = "eDEV_KDP_USER_MESSAGE_TYPE";

// Struct and array levels within one member. Real layouts nest a handful deep; the limit keeps
// a struct that contains itself, or an endless chain of them, from exhausting the stack.
constexpr int maxNesting = 32;

// The values that reading a whole member would produce. Real members produce a few thousand;
// the limit keeps a hostile layout (a huge array, structs of structs of structs) from stalling
// every later read of the member.
constexpr std::uint64_t maxValueNodes = std::uint64_t(1) << 20;

// App-space offsets travel as 32-bit numbers on the wire.
constexpr std::uint64_t appSpaceLimit = std::uint64_t(1) << 32;

// Failures of nesting depend on where a type is first met, so they are never remembered.
class NestingTooDeep : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

template <typename T>
utils::Result<T> fail(std::string message)
{
    return utils::unexpected(utils::error(std::runtime_error(std::move(message))));
}

[[noreturn]] void throwTypeError(const json& value, std::string_view expected)
{
    throw json::type_error::create(302, fmt::format("type must be {}, but is {}", expected, value.type_name()), &value);
}

using detail::TypeCache;

struct Context
{
    const Metadata& metadata;
    TypeCache& cache;
    int nesting = 0;
};

class NestingGuard
{
public:
    explicit NestingGuard(Context& context)
        : context(context)
    {
        ++context.nesting;
    }
    ~NestingGuard() { --context.nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

    bool isTooDeep() const noexcept { return context.nesting > maxNesting; }

private:
    Context& context;
};

utils::Error nestingTooDeep(std::string_view name)
{
    return utils::error(NestingTooDeep(fmt::format("type '{}' is nested too deeply", name)));
}

utils::Result<Type> parseTypeIn(
    Context& context, std::string_view name, std::span<const std::int32_t> shape, std::uint64_t size);
utils::Result<Struct::Field> parseStructFieldIn(Context& context, std::string_view name, const json& entry);

utils::Result<Enum> parseEnumIn(Context& context, std::string_view name)
{
    if (const auto cached = context.cache.enums.find(name); cached != context.cache.enums.end())
        return cached->second;

    const auto* entry = findPath(context.metadata.asJson(), { "enums", name });
    if (entry == nullptr)
        return fail<Enum>("enum does not exist");

    const auto result = [&]() -> utils::Result<Enum>
    {
        std::optional<EnumUnderlyingType> underlying;
        if (const auto* typeName = findKey(*entry, "type"); typeName != nullptr && typeName->is_string())
        {
            const auto primitive = parsePrimitiveType(typeName->get_ref<const std::string&>());
            if (! primitive)
                return utils::unexpected(primitive.error());
            if (std::holds_alternative<Bool>(*primitive) || std::holds_alternative<Bit>(*primitive))
                return fail<Enum>(fmt::format("'{}' is not a supported enum underlying type", getName(*primitive)));
            underlying = std::visit(
                [](auto tag) -> EnumUnderlyingType
                {
                    if constexpr (std::is_same_v<decltype(tag), Bool> || std::is_same_v<decltype(tag), Bit>)
                        return Int8 {}; // refused above
                    else
                        return tag;
                },
                *primitive);
        }
        std::vector<Enum::Enumerator> enumerators;
        if (const auto* entries = findKey(*entry, "enumerators"); entries != nullptr && entries->is_object())
        {
            enumerators.reserve(entries->size());
            for (const auto& [key, value] : entries->items())
                enumerators.push_back({ EnumKey(key), readInteger<std::int64_t>(value) });
        }
        return Enum(std::string(name), underlying, std::move(enumerators));
    }();
    context.cache.enums.emplace(std::string(name), result);
    return result;
}

utils::Result<Struct> parseStructIn(Context& context, std::string_view name, std::uint64_t size)
{
    auto key = std::make_pair(std::string(name), size);
    if (const auto cached = context.cache.structs.find(key); cached != context.cache.structs.end())
        return cached->second;

    const auto members = getStructMembers(context.metadata, name);
    if (! members)
        return utils::unexpected(members.error());

    const NestingGuard guard(context);
    if (guard.isTooDeep())
        return utils::unexpected(nestingTooDeep(name));

    const auto result = [&]() -> utils::Result<Struct>
    {
        std::vector<Struct::Field> fields;
        fields.reserve(members->get().size());
        for (const auto& [fieldName, entry] : members->get().items())
        {
            auto field = parseStructFieldIn(context, fieldName, entry);
            if (! field)
                return utils::unexpected(field.error());
            // A field reaching past its struct would let a view read the bytes of whatever lies
            // behind the struct.
            if (field->offset > size || field->size > size - field->offset)
                return fail<Struct>(fmt::format("field '{}' lies outside struct '{}'", fieldName, name));
            fields.push_back(std::move(*field));
        }
        return Struct(std::string(name), size, std::move(fields));
    }();
    if (result || ! result.error().is<NestingTooDeep>())
        context.cache.structs.emplace(std::move(key), result);
    return result;
}

utils::Result<Type> parseTypeIn(
    Context& context, std::string_view name, std::span<const std::int32_t> shape, std::uint64_t size)
{
    if (! shape.empty())
    {
        const auto count = shape.front();
        if (count <= 0)
            return fail<Type>(fmt::format("array of '{}' has a dimension of {}", name, count));
        const NestingGuard guard(context);
        if (guard.isTooDeep())
            return utils::unexpected(nestingTooDeep(name));
        auto element = parseTypeIn(context, name, shape.subspan(1), size / static_cast<std::uint64_t>(count));
        if (! element)
            return utils::unexpected(element.error());
        return Type(Array(count, std::move(*element)));
    }
    if (const auto primitive = tryParsePrimitiveType(name))
        return Type(*primitive);
    if (isEnum(context.metadata, name))
        return parseEnumIn(context, name).map([](Enum e) { return Type(std::move(e)); });
    if (isStruct(context.metadata, name))
        return parseStructIn(context, name, size).map([](Struct s) { return Type(std::move(s)); });
    return fail<Type>("unknown type: " + std::string(name));
}

// "offset" and "size" must be whole numbers of at least 0; anything else fails the entry rather
// than the whole document.
utils::Result<std::uint64_t> readByteCount(const json& entry, std::string_view key, std::string_view name)
{
    const auto* value = findKey(entry, key);
    const auto count = value == nullptr ? std::nullopt : toInteger<std::uint64_t>(*value);
    if (! count)
        return fail<std::uint64_t>(fmt::format("'{}' has no valid \"{}\"", name, key));
    return *count;
}

bool isValidDimension(const json& dimension)
{
    const auto count = toInteger<std::int32_t>(dimension);
    return count && *count > 0;
}

// Dimensions must be positive and fit 32 bits: the parser divides the size by each of them.
utils::Result<std::optional<std::vector<std::int32_t>>> readArrayShape(const json& entry, std::string_view name)
{
    const auto* shape = findKey(entry, "array-shape");
    if (shape == nullptr)
        return std::nullopt;
    if (shape->is_array())
        for (const auto& dimension : *shape)
        {
            if (! dimension.is_number())
                throwTypeError(dimension, "number");
            if (! isValidDimension(dimension))
                return fail<std::optional<std::vector<std::int32_t>>>(
                    fmt::format("array-shape of '{}' has the dimension {}", name, dimension.dump()));
        }
    return getArrayShape(*shape);
}

utils::Result<Struct::Field> parseStructFieldIn(Context& context, std::string_view name, const json& entry)
{
    if (! entry.is_object())
        throwTypeError(entry, "object");
    const auto typeName = entry.value("type", std::string());
    const auto shape = readArrayShape(entry, name);
    if (! shape)
        return utils::unexpected(shape.error());
    const auto offset = readByteCount(entry, "offset", name);
    if (! offset)
        return utils::unexpected(offset.error());
    const auto size = readByteCount(entry, "size", name);
    if (! size)
        return utils::unexpected(size.error());

    const auto dimensions
        = shape->has_value() ? std::span<const std::int32_t>(**shape) : std::span<const std::int32_t>();
    auto type = parseTypeIn(context, typeName, dimensions, *size);
    if (! type)
        return utils::unexpected(type.error());

    if (const auto* bits = findKey(entry, "bits"))
    {
        const auto underlying = std::visit(
            [](const auto& t) -> std::optional<BitSetUnderlyingType>
            {
                using T = std::decay_t<decltype(t)>;
                if constexpr (std::is_same_v<T, Uint8> || std::is_same_v<T, Uint16> || std::is_same_v<T, Uint32>)
                    return t;
                else
                    return std::nullopt;
            },
            type->variant());
        if (underlying)
        {
            auto bitSet = promoteToNamedBitSet(*underlying, *bits);
            if (! bitSet)
                return utils::unexpected(bitSet.error());
            type = Type(std::move(*bitSet));
        }
    }

    // The walk to an element or field trusts the type's size: a type larger than its declared
    // bytes would reach past them.
    if (getSize(*type) > *size)
        return fail<Struct::Field>(
            fmt::format("type of '{}' needs {} bytes but is given {}", name, getSize(*type), *size));

    return Struct::Field { std::string(name), std::move(*type), *offset, *size };
}

// How many values reading a whole place of this type gives. Structs are counted once per shared
// description, so a deeply shared layout costs no more to count than to parse.
class ValueNodeCounter
{
public:
    std::uint64_t count(const Type& type)
    {
        return std::visit(
            [this](const auto& t) -> std::uint64_t
            {
                using T = std::decay_t<decltype(t)>;
                if constexpr (std::is_same_v<T, Array>)
                {
                    const auto elements = t.count() < 0 ? 0 : static_cast<std::uint64_t>(t.count());
                    return add(1, multiply(elements, count(t.elementType())));
                }
                else if constexpr (std::is_same_v<T, Struct>)
                {
                    const void* identity = &t.fields();
                    if (const auto known = counted.find(identity); known != counted.end())
                        return known->second;
                    std::uint64_t total = 1;
                    for (const auto& field : t.fields())
                        total = add(total, count(field.type));
                    counted.emplace(identity, total);
                    return total;
                }
                else if constexpr (std::is_same_v<T, NamedBitSet>)
                    return add(1, t.bitNames().size());
                else
                    return 1;
            },
            type.variant());
    }

private:
    static std::uint64_t add(std::uint64_t a, std::uint64_t b)
    {
        std::uint64_t sum = 0;
        return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
    }
    static std::uint64_t multiply(std::uint64_t a, std::uint64_t b)
    {
        std::uint64_t product = 0;
        return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max() : product;
    }

    std::unordered_map<const void*, std::uint64_t> counted;
};

// A missing bound counts as 0.
long long readBound(const json& range, std::string_view key)
{
    const auto* bound = findKey(range, key);
    return bound == nullptr ? 0 : readInteger<long long>(*bound);
}

std::optional<NotificationToDevice> readNotificationToDevice(const json* value)
{
    if (value == nullptr)
        return std::nullopt;
    return value->get<NotificationToDevice>();
}

utils::Result<Member> parseAppSpaceMemberIn(Context& context, std::string_view name)
{
    const auto members = getStructMembers(context.metadata, appSpaceStructName);
    if (! members)
        return utils::unexpected(members.error());
    const auto* entry = findKey(members->get(), name);
    if (entry == nullptr)
        return fail<Member>(fmt::format("{} is not an App Space member", name));

    std::optional<ValueRange> valueRange;
    std::optional<AccessPolicy> accessPolicy;
    if (entry->is_object())
    {
        if (const auto* range = findKey(*entry, "range"); range != nullptr && range->is_object())
        {
            // Bounds are kept at full width: the range of a uint32 member may reach 4294967295.
            valueRange = ValueRange { readBound(*range, "min"), readBound(*range, "max") };
        }
        if (const auto* policy = findKey(*entry, "access-policy"); policy != nullptr && policy->is_string())
            accessPolicy = Member::accessPolicyFromString(policy->get_ref<const std::string&>());
    }

    auto field = parseStructFieldIn(context, name, *entry);
    if (! field)
        return utils::unexpected(field.error());
    if (field->offset >= appSpaceLimit || field->size > appSpaceLimit - field->offset)
        return fail<Member>(fmt::format("App Space member '{}' lies beyond 32-bit offsets", name));
    if (ValueNodeCounter().count(field->type) > maxValueNodes)
        return fail<Member>(fmt::format("App Space member '{}' holds too many values", name));

    Member member {
        .name = std::string(name),
        .byteRange
        = ByteRange { static_cast<std::size_t>(field->offset), static_cast<std::size_t>(field->offset + field->size) },
        .type = std::move(field->type),
        .arrayShape = getArrayShape(entry->value("array-shape", json())),
        .notifyDevice = entry->value("notify-device", NotificationToDevice {}),
        .notifyClient = entry->value("notify-client", NotificationFromDevice {}),
        .setViaParameterBuffer = entry->value("set-via-parameter-buffer", false),
        .valueRange = valueRange,
        .accessPolicy = accessPolicy,
    };
    return member;
}

template <std::size_t... I>
std::optional<PrimitiveType> findPrimitive(std::string_view name, std::index_sequence<I...>)
{
    std::optional<PrimitiveType> found;
    ((std::variant_alternative_t<I, PrimitiveType>::name == name ? void(found.emplace(std::in_place_index<I>))
                                                                 : void()),
        ...);
    return found;
}
} // namespace

void from_json(const json& j, NotificationToDevice& notification)
{
    notification.value = j.is_null() ? 0 : readInteger<std::uint32_t>(j);
}

void from_json(const json& j, NotificationFromDevice& notification)
{
    notification.value = j.is_null() ? 0 : readInteger<std::uint32_t>(j);
}

void to_json(json& j, const NotificationToDevice& notification)
{
    j = notification.value;
}

void to_json(json& j, const NotificationFromDevice& notification)
{
    j = notification.value;
}

std::size_t Member::offset() const noexcept
{
    return byteRange.min;
}

std::size_t Member::size() const noexcept
{
    return byteRange.max - byteRange.min;
}

std::optional<AccessPolicy> Member::accessPolicyFromString(std::string_view text)
{
    if (text == "read-write")
        return AccessPolicy::ReadWrite;
    if (text == "read-only")
        return AccessPolicy::ReadOnly;
    if (text == "write-only")
        return AccessPolicy::WriteOnly;
    return std::nullopt;
}

MetadataParser::MetadataParser(metadata::Metadata metadata)
    : metadata(std::move(metadata))
    , cache(std::make_shared<TypeCache>())
{
}

utils::Result<Member> MetadataParser::parseAppSpaceMember(std::string_view name) const
{
    const std::scoped_lock lock(cache->mutex);
    Context context { metadata, *cache };
    return parseAppSpaceMemberIn(context, name);
}

utils::Result<Enum> MetadataParser::parseEnum(std::string_view name) const
{
    const std::scoped_lock lock(cache->mutex);
    Context context { metadata, *cache };
    return parseEnumIn(context, name);
}

std::vector<std::string> MetadataParser::getAppSpaceMemberNames() const
{
    std::vector<std::string> names;
    const auto* members = findPath(metadata.asJson(), { "structs", appSpaceStructName, "members" });
    if (members == nullptr || ! members->is_object())
        return names;
    names.reserve(members->size());
    for (const auto& [name, entry] : members->items())
        names.push_back(name);
    return names;
}

ParameterBufferMemberNames MetadataParser::getParameterBufferMemberNames() const
{
    return getParameterBufferMemberNamesFromMetadata(metadata).value_or(
        ParameterBufferMemberNames { "parameterChannel", "parameterValue" });
}

std::optional<NotificationToDevice> MetadataParser::getSaveToFlashImmediateNotification() const
{
    return appspace::getSaveToFlashImmediateNotification(metadata);
}

std::optional<NotificationToDevice> MetadataParser::getSaveToFlashDeferredNotification() const
{
    return appspace::getSaveToFlashDeferredNotification(metadata);
}

utils::Result<Type> parseType(const Metadata& metadata, std::string_view name,
    const std::optional<std::vector<std::int32_t>>& shape, std::uint64_t size)
{
    TypeCache cache;
    Context context { metadata, cache };
    return parseTypeIn(
        context, name, shape ? std::span<const std::int32_t>(*shape) : std::span<const std::int32_t>(), size);
}

utils::Result<Struct> parseStruct(const Metadata& metadata, std::string_view name, std::uint64_t size)
{
    TypeCache cache;
    Context context { metadata, cache };
    return parseStructIn(context, name, size);
}

utils::Result<Struct::Field> parseStructField(const Metadata& metadata, std::string_view name, const json& entry)
{
    TypeCache cache;
    Context context { metadata, cache };
    return parseStructFieldIn(context, name, entry);
}

utils::Result<Enum> parseEnum(const Metadata& metadata, std::string_view name)
{
    TypeCache cache;
    Context context { metadata, cache };
    return parseEnumIn(context, name);
}

std::optional<PrimitiveType> tryParsePrimitiveType(std::string_view name)
{
    return findPrimitive(name, std::make_index_sequence<std::variant_size_v<PrimitiveType>>());
}

utils::Result<PrimitiveType> parsePrimitiveType(std::string_view name)
{
    if (auto primitive = tryParsePrimitiveType(name))
        return *primitive;
    return fail<PrimitiveType>("not a primitive type");
}

utils::Result<NamedBitSet> promoteToNamedBitSet(const BitSetUnderlyingType& underlying, const json& bits)
{
    if (! bits.is_object())
        return fail<NamedBitSet>("expected an object containing named bits");
    NamedBitSet set(underlying);
    for (const auto& [name, index] : bits.items())
    {
        // A negative index fails the set as one beyond the mask does; one that is no integer is
        // of the wrong kind.
        const auto bit
            = index.is_number_integer() ? toInteger<std::uint64_t>(index) : readInteger<std::uint64_t>(index);
        // The value codec holds a set in a 32-bit mask; a bit beyond it could never be read.
        if (! bit || *bit >= 32)
            return fail<NamedBitSet>(
                fmt::format("named bit '{}' has the index {}, beyond 32 bits", name, index.dump()));
        set.setBitName(*bit, name);
    }
    return set;
}

bool isStruct(const Metadata& metadata, std::string_view name)
{
    return findPath(metadata.asJson(), { "structs", name }) != nullptr;
}

bool isEnum(const Metadata& metadata, std::string_view name)
{
    return findPath(metadata.asJson(), { "enums", name }) != nullptr;
}

utils::Result<std::reference_wrapper<const json>> getStructMembers(const Metadata& metadata, std::string_view name)
{
    const auto* members = findPath(metadata.asJson(), { "structs", name, "members" });
    if (members == nullptr || ! members->is_object())
        return fail<std::reference_wrapper<const json>>(fmt::format("struct '{}' does not exist", name));
    return std::cref(*members);
}

std::optional<std::vector<std::int32_t>> getArrayShape(const json& shape)
{
    if (shape.is_null() || shape.empty())
        return std::nullopt;
    if (! shape.is_array())
        throwTypeError(shape, "array");
    std::vector<std::int32_t> dimensions;
    dimensions.reserve(shape.size());
    for (const auto& dimension : shape)
        dimensions.push_back(readInteger<std::int32_t>(dimension));
    return dimensions;
}

std::optional<NotificationToDevice> getNotificationToDevice(const Metadata& metadata, std::string_view name)
{
    return readNotificationToDevice(findPath(metadata.asJson(), { "enums", userMessageEnumName, "enumerators", name }));
}

std::optional<ParameterBufferMemberNames> getParameterBufferMemberNamesFromMetadata(const Metadata& metadata)
{
    const auto* buffer = findPath(metadata.asJson(), { "structs", appSpaceStructName, "parameter-buffer" });
    if (buffer == nullptr)
        return std::nullopt;
    const auto* index = findKey(*buffer, "index");
    const auto* value = findKey(*buffer, "value");
    if (index == nullptr || value == nullptr)
        return std::nullopt;
    return ParameterBufferMemberNames { index->get<std::string>(), value->get<std::string>() };
}

std::optional<NotificationToDevice> getSaveToFlashImmediateNotification(const Metadata& metadata)
{
    return getNotificationToDevice(metadata, "eMSG_FLASH_CTRL");
}

std::optional<NotificationToDevice> getSaveToFlashDeferredNotification(const Metadata& metadata)
{
    if (auto deferred = getNotificationToDevice(metadata, "eMSG_FLASH_CTRL_DEFERRED"))
        return deferred;
    return getNotificationToDevice(metadata, "eMSG_FLASH_CTRL_ASYNC");
}

} // namespace kdp::appspace
