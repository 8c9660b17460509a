#include "kdp/appspace/MembersAccess.h"

#include <algorithm>
#include <limits>

namespace kdp::appspace
{

namespace
{

// The walk of a path from its member, one segment at a time.
struct PathVisitor
{
    // Where the walk has got to. `bitNumbered` is set once the path has given a bit its number
    // (an element of a bit array, or a named bit).
    struct State
    {
        std::vector<Path::Segment> segments;
        ByteRange byteRange;
        Type type;
        bool bitNumbered = false;
    };
};
using Position = PathVisitor::State;

std::optional<ByteRange> window(std::size_t begin, std::uint64_t offset, std::uint64_t size) noexcept
{
    std::size_t first = 0;
    std::size_t end = 0;
    if (__builtin_add_overflow(begin, offset, &first) || __builtin_add_overflow(first, size, &end))
        return std::nullopt;
    return ByteRange { first, end };
}

std::optional<Position> applyIndex(Position position, Path::Index index)
{
    if (const auto* array = std::get_if<Array>(&position.type.variant()))
    {
        if (index < 0 || index >= array->count())
            return std::nullopt;
        Type element = array->elementType();
        if (! std::holds_alternative<Bit>(element.variant()))
        {
            std::uint64_t offset = 0;
            const auto size = getSize(element);
            if (__builtin_mul_overflow(static_cast<std::uint64_t>(index), size, &offset))
                return std::nullopt;
            auto bytes = window(position.byteRange.min, offset, size);
            if (! bytes)
                return std::nullopt;
            position.byteRange = *bytes;
        }
        else
        {
            position.bitNumbered = true;
        }
        position.type = std::move(element);
        position.segments.emplace_back(index);
        return position;
    }

    // Any other place answers [0] with itself. A bit that already has its number keeps it: a
    // trailing [0] would renumber it as bit 0 and reach another bit.
    if (index != 0 || position.bitNumbered)
        return std::nullopt;
    position.segments.emplace_back(index);
    if (std::holds_alternative<Bit>(position.type.variant()))
        position.bitNumbered = true;
    return position;
}

std::optional<Position> applyIdentifier(Position position, const Path::Identifier& name)
{
    if (const auto* structType = std::get_if<Struct>(&position.type.variant()))
    {
        auto field = structType->field(name);
        if (! field)
            return std::nullopt;
        auto bytes = window(position.byteRange.min, field->offset, field->size);
        if (! bytes)
            return std::nullopt;
        position.byteRange = *bytes;
        position.type = std::move(field->type);
        position.segments.emplace_back(name);
        return position;
    }
    if (const auto* bitSet = std::get_if<NamedBitSet>(&position.type.variant()))
    {
        const auto bit = bitSet->getBitIndex(name);
        if (! bit || *bit > static_cast<std::uint64_t>(std::numeric_limits<Path::Index>::max()))
            return std::nullopt;
        position.type = Bit {};
        position.bitNumbered = true;
        position.segments.emplace_back(static_cast<Path::Index>(*bit));
        return position;
    }
    return std::nullopt;
}

const Path::Identifier* firstIdentifier(const Path& path) noexcept
{
    if (path.segments().empty())
        return nullptr;
    return std::get_if<Path::Identifier>(&path.segments().front());
}

} // namespace

std::optional<View> View::operator[](Path::Index index) const
{
    return getView(*member, path + index);
}

std::optional<View> View::operator[](const std::vector<int>& indices) const
{
    return getView(*member, path + indices);
}

View getView(const Member& member)
{
    return View { &member, Path(Path::Identifier(member.name)), member.type, member.byteRange };
}

std::optional<View> getView(const Member& member, const Path& path)
{
    const auto* name = firstIdentifier(path);
    if (name == nullptr || name->text() != member.name)
        return std::nullopt;

    std::optional<Position> position = Position { { path.segments().front() }, member.byteRange, member.type, false };
    for (auto segment = path.segments().begin() + 1; segment != path.segments().end() && position; ++segment)
    {
        if (const auto* index = std::get_if<Path::Index>(&*segment))
            position = applyIndex(std::move(*position), *index);
        else
            position = applyIdentifier(std::move(*position), std::get<Path::Identifier>(*segment));
    }
    if (! position)
        return std::nullopt;

    // The walk trusts the sizes that the metadata declares; a window outside the member's own
    // bytes would read or write another member's.
    const auto& bytes = position->byteRange;
    if (bytes.min < member.byteRange.min || bytes.max > member.byteRange.max || bytes.min > bytes.max)
        return std::nullopt;

    return View { &member, Path(std::move(position->segments)), std::move(position->type), bytes };
}

std::vector<std::int32_t> toMultidimensionalIndex(const Path& path)
{
    std::vector<std::int32_t> indices;
    const auto& segments = path.segments();
    for (std::size_t i = 1; i < segments.size(); ++i)
    {
        const auto* index = std::get_if<Path::Index>(&segments[i]);
        if (index == nullptr)
            break;
        indices.push_back(*index);
    }
    return indices;
}

MembersAccess::MembersAccess(MetadataParser parser)
    : parser(std::move(parser))
{
    populateMembersCache();
    cacheParameterBufferNames();
}

MembersAccess::MembersAccess(const metadata::Metadata& metadata)
    : MembersAccess(MetadataParser(metadata))
{
}

void MembersAccess::populateMembersCache()
{
    for (const auto& name : parser.getAppSpaceMemberNames())
    {
        // A member that does not parse is left out, as if the metadata did not have it.
        auto member = parser.parseAppSpaceMember(name);
        if (member)
            members.emplace(name, std::move(*member));
    }
    orderedMembers.reserve(members.size());
    for (const auto& [name, member] : members)
        orderedMembers.push_back(&member);
    std::sort(orderedMembers.begin(), orderedMembers.end(),
        [](const Member* a, const Member* b) { return a->name < b->name; });
}

void MembersAccess::cacheParameterBufferNames()
{
    parameterBufferNames = parser.getParameterBufferMemberNames();
}

const Member* MembersAccess::findMember(std::string_view name) const
{
    const auto found = members.find(name);
    return found != members.end() ? &found->second : nullptr;
}

std::optional<Member> MembersAccess::getMember(std::string_view name) const
{
    if (const auto* member = findMember(name))
        return *member;
    return std::nullopt;
}

std::optional<Member> MembersAccess::getMember(const Path& path) const
{
    const auto* name = firstIdentifier(path);
    return name != nullptr ? getMember(std::string_view(name->text())) : std::nullopt;
}

std::optional<std::reference_wrapper<const Member>> MembersAccess::getMemberRef(const Path& path) const
{
    const auto* name = firstIdentifier(path);
    if (name == nullptr)
        return std::nullopt;
    if (const auto* member = findMember(name->text()))
        return std::cref(*member);
    return std::nullopt;
}

std::vector<std::string> MembersAccess::getMemberNames() const
{
    std::vector<std::string> names;
    names.reserve(members.size());
    for (const auto& [name, member] : members)
        names.push_back(name);
    return names;
}

std::optional<std::vector<std::int32_t>> MembersAccess::getMemberArrayShape(std::string_view name) const
{
    const auto* member = findMember(name);
    return member != nullptr ? member->arrayShape : std::nullopt;
}

std::optional<ValueRange> MembersAccess::getMemberValueRange(std::string_view name) const
{
    const auto* member = findMember(name);
    return member != nullptr ? member->valueRange : std::nullopt;
}

std::optional<std::pair<const Member*, const Member*>> MembersAccess::getParameterBufferMembers() const
{
    const auto* index = findMember(parameterBufferNames.index);
    const auto* value = findMember(parameterBufferNames.value);
    if (index == nullptr || value == nullptr)
        return std::nullopt;
    return std::make_pair(index, value);
}

std::optional<ParameterBuffer> MembersAccess::getParameterBuffer() const
{
    const auto buffer = getParameterBufferMembers();
    if (! buffer)
        return std::nullopt;
    return ParameterBuffer { *buffer->first, *buffer->second };
}

ByteRange MembersAccess::getAppSpaceRange() const
{
    std::size_t end = 0;
    for (const auto& [name, member] : members)
        end = std::max(end, member.byteRange.max);
    return ByteRange { 0, end };
}

std::unordered_map<std::string, Member> MembersAccess::getChangedMembers(std::uint32_t notificationBits) const
{
    std::unordered_map<std::string, Member> changed;
    for (const auto& [name, member] : members)
        if (shouldUpdateMember(member.notifyClient, notificationBits))
            changed.emplace(name, member);
    return changed;
}

std::vector<const Member*> MembersAccess::getChangedMemberRefs(std::uint32_t notificationBits) const
{
    std::vector<const Member*> changed;
    for (const auto* member : orderedMembers)
        if (shouldUpdateMember(member->notifyClient, notificationBits))
            changed.push_back(member);
    return changed;
}

} // namespace kdp::appspace
