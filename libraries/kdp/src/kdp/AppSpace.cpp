#include "kdp/AppSpace.h"

#include "kdp/AppSpaceDeviceBuilder.h"
#include "utils/Bytes.h"
#include "utils/Log.h"
#include "utils/RowMajor.h"

#include <fmt/format.h>

#include <algorithm>

namespace kdp
{

using appspace::Member;
using appspace::Path;
using appspace::Slice;
using appspace::Type;
using appspace::Value;
using appspace::View;

MemberDoesNotExist::MemberDoesNotExist(std::string_view name)
    : std::runtime_error(fmt::format("Member '{}' does not exist", name))
{
}

PathIsNotValid::PathIsNotValid(const Path& path)
    : std::runtime_error(fmt::format("No value found at path '{}'", path))
{
}

MemberDoesNotHaveReadAccess::MemberDoesNotHaveReadAccess(std::string_view name)
    : std::runtime_error(fmt::format("Member '{}' does not have read access.", name))
{
}

MemberDoesNotHaveWriteAccess::MemberDoesNotHaveWriteAccess(std::string_view name)
    : std::runtime_error(fmt::format("Member '{}' does not have write access.", name))
{
}

namespace
{

std::string_view firstName(const Path& path)
{
    if (path.segments().empty())
        return {};
    if (const auto* name = std::get_if<Path::Identifier>(&path.segments().front()))
        return name->text();
    return {};
}

std::vector<int> shapeOf(const Member& member)
{
    if (member.arrayShape)
        return { member.arrayShape->begin(), member.arrayShape->end() };
    return appspace::singleElementArray;
}

// The leaves of an array value laid out over the shape in row-major order: either the flat list
// of them, or arrays nested as deep as the shape. None when the value does not fit the shape.
bool collectLeaves(const appspace::ArrayValue& array, std::span<const int> shape, std::vector<const Value*>& leaves)
{
    const auto count = static_cast<std::size_t>(utils::numberOfElements({ shape.begin(), shape.end() }));
    if (array.size() == count)
    {
        for (const auto& element : array.elements)
            leaves.push_back(&element.value);
        return true;
    }
    if (shape.size() < 2 || array.size() != static_cast<std::size_t>(shape.front()))
        return false;
    for (const auto& element : array.elements)
    {
        const auto* row = std::get_if<appspace::ArrayValue>(&element.value.variant());
        if (row == nullptr || ! collectLeaves(*row, shape.subspan(1), leaves))
            return false;
    }
    return true;
}

} // namespace

AppSpace::Listener::ValueChange::ValueChange(Type type, Slice before, Slice after, std::vector<int> indices)
    : type(std::move(type))
    , before(std::move(before))
    , after(std::move(after))
    , indices(std::move(indices))
{
}

Value AppSpace::Listener::ValueChange::valueOf(const Slice& slice) const
{
    std::optional<std::size_t> index;
    if (! indices.empty() && indices.back() >= 0)
        index = static_cast<std::size_t>(indices.back());
    auto value = appspace::deserialise(slice, type, index);
    return value ? std::move(*value) : Value(false);
}

Value AppSpace::Listener::ValueChange::oldValue() const
{
    return valueOf(before);
}

Value AppSpace::Listener::ValueChange::newValue() const
{
    return valueOf(after);
}

std::pair<Value, Value> AppSpace::Listener::ValueChange::values() const
{
    return { oldValue(), newValue() };
}

AppSpace::AppSpace(Pal::Device& device, metadata::Metadata metadata)
    : AppSpace(AppSpaceDeviceBuilder(device, std::move(metadata)).build())
{
}

AppSpace::AppSpace(std::unique_ptr<Device> device)
    : device(std::move(device))
    , parser(this->device->getMetadata())
    , membersAccess(parser)
    , cache(readImage())
{
}

AppSpace::~AppSpace() = default;

appspace::Cache AppSpace::readImage() const
{
    const auto range = membersAccess.getAppSpaceRange();
    auto slice = device->getAppSpace({ range.min, range.max });
    if (! slice)
        slice.error().throwException();
    if (slice->offset != range.min || slice->size() != range.size())
        throw std::runtime_error(fmt::format("App space read of bytes [{}, {}) returned {} bytes at offset {}",
            range.min, range.max, slice->size(), slice->offset));
    return std::move(slice->bytes);
}

utils::Result<void> AppSpace::setAndNotifyDevice(const View& view, const Value& value)
{
    if (view.member == nullptr)
        return utils::unexpected(utils::error("a view without a member cannot be written"));
    if (view.member->setViaParameterBuffer)
        return setThroughParameterBuffer(view, value);
    return writeDirectly(view, value);
}

utils::Result<void> AppSpace::writeDirectly(const View& view, const Value& value)
{
    auto slice = appspace::serialise(cache, view, value);
    if (! slice)
        return utils::unexpected(std::move(slice).error());
    // The image follows the device only once the device has taken the bytes and the id.
    if (auto written = device->setAppSpace(*slice); ! written)
        return written;
    if (auto notified = device->notify(view.member->notifyDevice); ! notified)
        return notified;
    updateCachedSlice(view, *slice);
    return {};
}

utils::Result<void> AppSpace::setThroughParameterBuffer(const View& view, const Value& value)
{
    const auto* array = std::get_if<appspace::ArrayValue>(&value.variant());
    if (array == nullptr)
        return requestToSet(view, value);

    const auto shape = appspace::getArrayShape(view.type);
    std::vector<const Value*> leaves;
    if (! shape || ! collectLeaves(*array, std::span<const int>(*shape), leaves))
        return utils::unexpected(utils::error("Array sizes don't match"));

    // Element i of a multi-dimensional array sits at its row-major index, not at [i].
    const std::vector<int> dimensions(shape->begin(), shape->end());
    for (std::size_t i = 0; i < leaves.size(); ++i)
    {
        const auto element = view[utils::unflatten(static_cast<int>(i), dimensions)];
        if (! element)
            return utils::unexpected(utils::error("Failed to get view for array element"));
        if (auto written = requestToSet(*element, *leaves[i]); ! written)
            return written;
    }
    return {};
}

utils::Result<void> AppSpace::requestToSet(const View& view, const Value& value) const
{
    const auto buffer = membersAccess.getParameterBufferMembers();
    if (! buffer)
        return utils::unexpected(utils::error("Parameter buffer is not available"));
    const auto& [indexMember, valueMember] = *buffer;

    auto indices = appspace::toMultidimensionalIndex(view.path);
    if (indices.empty())
        indices = appspace::indexOfFirstElement;
    const auto position = utils::flatten(indices, shapeOf(*view.member));

    const auto indexSlice = appspace::serialise(cache, appspace::getView(*indexMember), Value(std::int32_t(position)));
    const auto valueSlice
        = appspace::serialise(cache, appspace::getView(*valueMember), evaluateEnums(*view.member, value));
    if (! valueSlice)
        return utils::unexpected(valueSlice.error());
    if (! indexSlice)
        return utils::unexpected(indexSlice.error());

    // The image keeps the buffer's old bytes too: the device reports the member once it has
    // applied the buffer.
    if (auto written = device->setAppSpace(*indexSlice); ! written)
        return written;
    if (auto written = device->setAppSpace(*valueSlice); ! written)
        return written;
    return device->notify(view.member->notifyDevice);
}

void AppSpace::requestToSetElement(const std::string& name, const appspace::Value& value, int index)
{
    const auto* member = membersAccess.findMember(name);
    if (member == nullptr)
        return;
    const auto element = appspace::getView(*member)[index];
    if (! element)
        return;
    (void)requestToSet(*element, value);
}

void AppSpace::requestToSetBool(const std::string& name, bool value, int index)
{
    requestToSetElement(name, Value(value), index);
}

void AppSpace::requestToSetInt(const std::string& name, int value, int index)
{
    requestToSetElement(name, Value(std::int32_t(value)), index);
}

void AppSpace::notify(unsigned int notificationBits)
{
    for (const auto* member : membersAccess.getChangedMemberRefs(notificationBits))
    {
        auto slice = device->getAppSpace(member->byteRange);
        if (! slice)
        {
            // Zeros, or half a member, would be reported as the device's new state.
            utils::log::warning("kdp",
                fmt::format("Could not re-read app-space member '{}': {}", member->name, slice.error().what()).c_str());
            continue;
        }
        takeIntoImage(*member, *slice);
    }
}

void AppSpace::takeIntoImage(const Member& member, const Slice& slice)
{
    // Every element's bytes lie inside the member's: when none of those changed, no element did.
    if (appspace::isWindowInside(slice.offset, slice.offset + slice.size(), cache.size())
        && std::equal(
            slice.bytes.begin(), slice.bytes.end(), cache.begin() + static_cast<std::ptrdiff_t>(slice.offset)))
        return;
    for (const auto& indices : utils::generateAllIndices(shapeOf(member)))
    {
        const auto element = appspace::getView(member, Path(Path::Identifier(member.name)) + indices);
        if (! element)
            continue;
        const auto& window = element->byteRange;
        if (window.min < slice.offset || window.max > slice.offset + slice.size())
            continue;
        const auto first = slice.bytes.begin() + static_cast<std::ptrdiff_t>(window.min - slice.offset);
        updateCachedSlice(
            *element, Slice { window.min, { first, first + static_cast<std::ptrdiff_t>(window.max - window.min) } });
    }
}

void AppSpace::updateCachedSlice(const View& view, const Slice& slice)
{
    if (! appspace::isWindowInside(slice.offset, slice.offset + slice.size(), cache.size()) || view.member == nullptr)
        return;
    const auto first = cache.begin() + static_cast<std::ptrdiff_t>(slice.offset);
    const auto last = first + static_cast<std::ptrdiff_t>(slice.size());
    if (std::equal(first, last, slice.bytes.begin(), slice.bytes.end()))
        return;

    Slice before { slice.offset, { first, last } };
    std::copy(slice.bytes.begin(), slice.bytes.end(), first);

    if (! std::holds_alternative<appspace::Bit>(view.type.variant()))
    {
        callListeners(*view.member, view.type, appspace::toMultidimensionalIndex(view.path), before, slice);
        return;
    }
    // A bit's bytes are its whole row: every bit that changed in them is reported, each with
    // the indices of its row and its own bit number, so that rows stay apart.
    auto indices = appspace::toMultidimensionalIndex(view.path);
    if (! indices.empty())
        indices.pop_back();
    for (const auto bit : utils::changedBits(before.bytes, slice.bytes))
    {
        indices.push_back(static_cast<int>(bit));
        callListeners(*view.member, appspace::Bit {}, indices, before, slice);
        indices.pop_back();
    }
}

void AppSpace::callListeners(const Member& member, const Type& type, const std::vector<int>& indices,
    const Slice& before, const Slice& after) const
{
    const Listener::ValueChange change(type, before, after, indices);
    listeners.call(&Listener::onAppSpaceMemberChanged, member, change, indices);
}

void AppSpace::addListener(Listener& listener) const
{
    listeners.add(listener);
}

void AppSpace::removeListener(Listener& listener) const
{
    listeners.remove(listener);
}

utils::Result<void> AppSpace::saveToFlashImmediate()
{
    return device->saveToFlashImmediate();
}

utils::Result<void> AppSpace::saveToFlashDeferred()
{
    return device->saveToFlashDeferred();
}

bool AppSpace::hasMember(const std::string& name) const
{
    return membersAccess.findMember(name) != nullptr;
}

bool AppSpace::pathExists(const Path& path) const
{
    const auto member = membersAccess.getMemberRef(path);
    return member && appspace::getView(member->get(), path).has_value();
}

utils::expected<std::reference_wrapper<const Member>, MemberDoesNotExist> AppSpace::getMemberRef(const Path& path) const
{
    if (auto member = membersAccess.getMemberRef(path))
        return *member;
    return utils::unexpected(MemberDoesNotExist(path.toString()));
}

std::vector<std::string> AppSpace::getMemberNames() const
{
    return membersAccess.getMemberNames();
}

utils::Result<Type> AppSpace::getMemberType(const std::string& name) const
{
    auto member = parser.parseAppSpaceMember(name);
    if (! member)
        return utils::unexpected(std::move(member).error());
    return std::move(member->type);
}

utils::Result<appspace::Enum> AppSpace::getEnum(const std::string& name) const
{
    return parser.parseEnum(name);
}

std::optional<std::vector<std::int32_t>> AppSpace::getMemberArrayShape(const std::string& name) const
{
    return membersAccess.getMemberArrayShape(name);
}

std::optional<appspace::ValueRange> AppSpace::getMemberValueRange(const std::string& name) const
{
    return membersAccess.getMemberValueRange(name);
}

utils::Result<View> AppSpace::resolve(const Path& path) const
{
    const auto* member = membersAccess.findMember(firstName(path));
    if (member == nullptr)
        return utils::unexpected(utils::error(MemberDoesNotExist(firstName(path))));
    auto view = appspace::getView(*member, path);
    if (! view)
        return utils::unexpected(utils::error(PathIsNotValid(path)));
    return std::move(*view);
}

utils::Result<Value> AppSpace::readValue(const Path& path) const
{
    auto view = resolve(path);
    if (! view)
        return utils::unexpected(std::move(view).error());
    if (! view->member->canRead())
        return utils::unexpected(utils::error(MemberDoesNotHaveReadAccess(view->member->name)));
    auto value = appspace::deserialise(cache, *view);
    if (! value)
        return utils::unexpected(utils::error("failed to deserialise"));
    return std::move(*value);
}

utils::Result<View> AppSpace::resolveForWrite(const Path& path) const
{
    auto view = resolve(path);
    if (view && ! view->member->canWrite())
        return utils::unexpected(utils::error(MemberDoesNotHaveWriteAccess(view->member->name)));
    return view;
}

Value evaluateEnums(const Member& member, const Value& value)
{
    const auto* key = std::get_if<appspace::EnumKey>(&value.variant());
    if (key == nullptr)
        return value;
    // The element type of an array of enums, however many dimensions it has.
    const Type* type = &member.type;
    while (const auto* array = std::get_if<appspace::Array>(&type->variant()))
        type = &array->elementType();
    const auto* enumType = std::get_if<appspace::Enum>(&type->variant());
    if (enumType == nullptr)
        return value;
    if (const auto number = enumType->value(*key))
        return Value(static_cast<std::int32_t>(*number));
    return value;
}

namespace appspace
{

utils::Result<void> fillArray(AppSpace& appSpace, std::string_view name, const Value& value)
{
    const auto shape = appSpace.getMemberArrayShape(std::string(name));
    if (! shape)
        return utils::unexpected(utils::error("expected member to be an array"));
    if (shape->size() != 1)
        return utils::unexpected(utils::error("expected array to have one dimension"));
    const std::vector<Value> copies(static_cast<std::size_t>(std::max(shape->front(), 0)), value);
    return appSpace.set<std::vector<Value>>(std::string(name), copies, {});
}

} // namespace appspace

} // namespace kdp
