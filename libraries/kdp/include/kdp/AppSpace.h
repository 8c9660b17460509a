#pragma once

// The mirror of one device's parameter memory. Reads come from an image taken when the app space
// is made; writes go to the device and, once it has taken them, into the image; device
// notifications re-read the members they concern and report each changed element to the
// listeners with its old and new value.
//
// Owned by the device's task sequencer thread: no locks, every call (listener calls included)
// runs there.

#include "kdp/appspace/Deserialiser.h"
#include "kdp/appspace/MembersAccess.h"
#include "kdp/appspace/MetadataParser.h"
#include "kdp/appspace/Notifications.h"
#include "kdp/appspace/Path.h"
#include "kdp/appspace/Serialiser.h"
#include "kdp/appspace/Slice.h"
#include "kdp/appspace/Type.h"
#include "kdp/appspace/Value.h"
#include "kdp/appspace/ValueConverter.h"
#include "kdp/metadata/Metadata.h"
#include "utils/Error.h"
#include "utils/ListenerList.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Pal
{
class Device;
}

namespace kdp
{

class MemberDoesNotExist : public std::runtime_error
{
public:
    explicit MemberDoesNotExist(std::string_view name);
};

class PathIsNotValid : public std::runtime_error
{
public:
    explicit PathIsNotValid(const appspace::Path& path);
};

class MemberDoesNotHaveReadAccess : public std::runtime_error
{
public:
    explicit MemberDoesNotHaveReadAccess(std::string_view name);
};

class MemberDoesNotHaveWriteAccess : public std::runtime_error
{
public:
    explicit MemberDoesNotHaveWriteAccess(std::string_view name);
};

namespace appspace::detail
{
template <typename T>
struct IsExpected : std::false_type
{
};
template <typename T, typename E>
struct IsExpected<utils::expected<T, E>> : std::true_type
{
};

template <typename>
inline constexpr bool unsupportedType = false;

// A generic value as T: directly convertible types through Value::to, the rest through their
// converter. A converter that returns an expected of T fails the read; one whose T is itself an
// expected carries its error inside the value.
template <typename T>
utils::Result<T> fromGenericValue(const Value& value)
{
    if constexpr (isDirectlyConvertible<T>)
    {
        auto converted = value.template to<T>();
        if (! converted)
            return utils::unexpected(utils::error("failed to convert value"));
        return std::move(*converted);
    }
    else
    {
        using Converted = std::decay_t<decltype(ValueConverter<T>::fromValue(value))>;
        // In place: a T that is itself an expected must not be taken for the outer result.
        if constexpr (std::is_same_v<Converted, T>)
            return utils::Result<T>(std::in_place, ValueConverter<T>::fromValue(value));
        else
        {
            static_assert(IsExpected<Converted>::value, "a converter returns T or an expected of T");
            auto converted = ValueConverter<T>::fromValue(value);
            if (! converted)
                return utils::unexpected(utils::error("failed to convert value"));
            return std::move(*converted);
        }
    }
}

// Halves away from zero, as the device's whole numbers are made; NaN and values beyond the
// int32 range are held at 0 and the range's ends, never converted with undefined behaviour.
template <typename F>
std::int32_t roundToInt32(F value) noexcept
{
    if (std::isnan(value))
        return 0;
    const auto rounded = std::trunc(value + std::copysign(F(0.49999997), value));
    if (rounded <= F(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (rounded >= F(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

// T as the generic value to write at a place of the given type.
template <typename T>
utils::Result<Value> toGenericValue(const T& value, const Type& type)
{
    if constexpr (std::is_floating_point_v<T>)
        return Value(roundToInt32(value));
    else if constexpr (isValueAlternative<T>)
        return Value(value);
    else if constexpr (std::is_arithmetic_v<T>)
        static_assert(unsupportedType<T>, "write a bool, an int or an unsigned 8, 16 or 32-bit integer");
    else
        return serialise(value, type);
}
} // namespace appspace::detail

class AppSpace
{
public:
    // The device side: the transport commands, or a simulated device. Operations that talk to
    // the device return a failure when the device refuses or answers short; transport
    // exceptions pass through.
    class Device
    {
    public:
        virtual ~Device() = default;
        virtual metadata::Metadata getMetadata() const = 0;
        virtual utils::Result<void> setAppSpace(const appspace::Slice& slice) = 0;
        virtual utils::Result<appspace::Slice> getAppSpace(appspace::AppSpaceRange range) const = 0;
        // An id of 0 sends nothing.
        virtual utils::Result<void> notify(appspace::NotificationToDevice id) = 0;
        virtual utils::Result<void> saveToFlashImmediate() = 0;
        virtual utils::Result<void> saveToFlashDeferred() = 0;
    };

    class Listener
    {
    public:
        // One changed place: its type, its bytes before and after, and its indices.
        class ValueChange
        {
        public:
            ValueChange(appspace::Type type, appspace::Slice before, appspace::Slice after, std::vector<int> indices);

            // Bytes that do not read as the type give false.
            appspace::Value oldValue() const;
            appspace::Value newValue() const;
            std::pair<appspace::Value, appspace::Value> values() const;

            const appspace::Type& getType() const noexcept { return type; }
            const appspace::Slice& getBefore() const noexcept { return before; }
            const appspace::Slice& getAfter() const noexcept { return after; }
            const std::vector<int>& getIndices() const noexcept { return indices; }

        private:
            appspace::Value valueOf(const appspace::Slice& slice) const;

            appspace::Type type;
            appspace::Slice before;
            appspace::Slice after;
            std::vector<int> indices;
        };

        virtual ~Listener() = default;
        virtual void onAppSpaceMemberChanged(
            const appspace::Member& member, const ValueChange& change, const std::vector<int>& indices)
            = 0;
    };

    // Both read the whole app space from the device and throw the read's error when it fails:
    // an image of zeros would pass for the device's state.
    AppSpace(Pal::Device& device, metadata::Metadata metadata);
    explicit AppSpace(std::unique_ptr<Device> device);
    ~AppSpace();
    AppSpace(const AppSpace&) = delete;
    AppSpace& operator=(const AppSpace&) = delete;

    // A direct write sends the view's bytes, then the member's notification id, and only then
    // takes the bytes into the image and reports the change. A member set through the parameter
    // buffer is left to the device's notification.
    utils::Result<void> setAndNotifyDevice(const appspace::View& view, const appspace::Value& value);
    utils::Result<void> requestToSet(const appspace::View& view, const appspace::Value& value) const;
    // Element `index` of the member through the parameter buffer; failures leave nothing behind.
    void requestToSetBool(const std::string& name, bool value, int index);
    void requestToSetInt(const std::string& name, int value, int index);

    // Re-reads every member whose notify-client bits meet the given bits. A member whose read
    // fails is left as it was and reported to nobody.
    void notify(unsigned int notificationBits);
    void updateCachedSlice(const appspace::View& view, const appspace::Slice& slice);
    void callListeners(const appspace::Member& member, const appspace::Type& type, const std::vector<int>& indices,
        const appspace::Slice& before, const appspace::Slice& after) const;
    // A listener may be added more than once; removing it removes every registration. Either
    // may happen inside a listener call.
    void addListener(Listener& listener) const;
    void removeListener(Listener& listener) const;

    utils::Result<void> saveToFlashImmediate();
    utils::Result<void> saveToFlashDeferred();

    bool hasMember(const std::string& name) const;
    bool pathExists(const appspace::Path& path) const;
    utils::expected<std::reference_wrapper<const appspace::Member>, MemberDoesNotExist> getMemberRef(
        const appspace::Path& path) const;
    std::vector<std::string> getMemberNames() const;
    utils::Result<appspace::Type> getMemberType(const std::string& name) const;
    utils::Result<appspace::Enum> getEnum(const std::string& name) const;
    std::optional<std::vector<std::int32_t>> getMemberArrayShape(const std::string& name) const;
    std::optional<appspace::ValueRange> getMemberValueRange(const std::string& name) const;

    const appspace::Cache& getCache() const noexcept { return cache; }

    // Typed reads answer from the image and never reach the device.
    template <typename T>
    utils::Result<T> get(const std::string& name, const std::vector<int>& indices = {}) const
    {
        return get<T>(appspace::Path(appspace::Path::Identifier(name)) + indices);
    }

    template <typename T>
    utils::Result<T> get(const appspace::Path& path) const
    {
        auto value = readValue(path);
        if (! value)
            return utils::unexpected(std::move(value).error());
        return appspace::detail::fromGenericValue<T>(*value);
    }

    template <typename T>
    utils::Result<void> set(const std::string& name, const T& value, const std::vector<int>& indices = {})
    {
        return set<T>(appspace::Path(appspace::Path::Identifier(name)) + indices, value);
    }

    template <typename T>
    utils::Result<void> set(const appspace::Path& path, const T& value)
    {
        auto view = resolveForWrite(path);
        if (! view)
            return utils::unexpected(std::move(view).error());
        auto generic = appspace::detail::toGenericValue<T>(value, view->type);
        if (! generic)
            return utils::unexpected(std::move(generic).error());
        return setAndNotifyDevice(*view, *generic);
    }

private:
    void requestToSetElement(const std::string& name, const appspace::Value& value, int index);
    appspace::Cache readImage() const;
    utils::Result<appspace::View> resolve(const appspace::Path& path) const;
    utils::Result<appspace::Value> readValue(const appspace::Path& path) const;
    utils::Result<appspace::View> resolveForWrite(const appspace::Path& path) const;
    utils::Result<void> setThroughParameterBuffer(const appspace::View& view, const appspace::Value& value);
    utils::Result<void> writeDirectly(const appspace::View& view, const appspace::Value& value);
    void takeIntoImage(const appspace::Member& member, const appspace::Slice& slice);

    std::unique_ptr<Device> device;
    mutable utils::ListenerList<Listener> listeners;
    appspace::MetadataParser parser;
    appspace::MembersAccess membersAccess;
    appspace::Cache cache;
};

// The enumerator's number for a key written to an enum member (or an array of enums); any other
// value as it is.
appspace::Value evaluateEnums(const appspace::Member& member, const appspace::Value& value);

namespace appspace
{
// The shape taken for a member without one, and the index taken for a path without one.
inline const std::vector<int> singleElementArray { 1 };
inline const std::vector<int> indexOfFirstElement { 0 };

// Writes the value into every element of a one-dimensional array member, as one write.
utils::Result<void> fillArray(AppSpace& appSpace, std::string_view name, const Value& value);
} // namespace appspace

} // namespace kdp
