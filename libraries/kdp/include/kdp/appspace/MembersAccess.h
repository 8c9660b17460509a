#pragma once

// The app space's directory: every member of the metadata parsed once, the byte window that a
// member path reaches (a view), and the members that a device notification concerns.

#include "kdp/appspace/Member.h"
#include "kdp/appspace/MetadataParser.h"
#include "kdp/appspace/Path.h"
#include "kdp/appspace/Type.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kdp::appspace
{

// The bytes and type that a member path reaches. Valid while its member lives; a cached member
// lives as long as its MembersAccess.
struct View
{
    // The top-level member the view was made from, also for an element or field inside it.
    const Member* member = nullptr;
    // For a named bit, the bit name is turned into the bit's index.
    Path path;
    Type type;
    // Offsets from the start of the app space. A bit's view spans whole bytes (its bit-array
    // row, or the whole named bit set); the path's last index numbers the bit inside them.
    ByteRange byteRange;

    // The view of the path with the index appended, resolved again from the member.
    std::optional<View> operator[](Path::Index index) const;
    std::optional<View> operator[](const std::vector<int>& indices) const;
};

View getView(const Member& member);
// None when the path does not name a place inside the member, or names one whose bytes would
// lie outside the member's bytes.
std::optional<View> getView(const Member& member, const Path& path);

// The indices that directly follow the path's first segment, up to the first identifier.
std::vector<std::int32_t> toMultidimensionalIndex(const Path& path);

inline bool shouldUpdateMember(NotificationFromDevice notifyClient, std::uint32_t notificationBits) noexcept
{
    return (notifyClient.value & notificationBits) != 0;
}

// Read-only after construction, so queries may come from any thread.
class MembersAccess
{
public:
    explicit MembersAccess(MetadataParser parser);
    explicit MembersAccess(const metadata::Metadata& metadata);
    // Views point into the cache, so it is never copied.
    MembersAccess(const MembersAccess&) = delete;
    MembersAccess& operator=(const MembersAccess&) = delete;
    MembersAccess(MembersAccess&&) = default;

    std::optional<Member> getMember(std::string_view name) const;
    // By the path's first segment; none for a path that does not begin with an identifier.
    std::optional<Member> getMember(const Path& path) const;
    std::optional<std::reference_wrapper<const Member>> getMemberRef(const Path& path) const;
    const Member* findMember(std::string_view name) const;

    std::vector<std::string> getMemberNames() const;
    std::optional<std::vector<std::int32_t>> getMemberArrayShape(std::string_view name) const;
    std::optional<ValueRange> getMemberValueRange(std::string_view name) const;
    std::optional<ParameterBuffer> getParameterBuffer() const;
    // The cached buffer members, index first; none unless both are cached.
    std::optional<std::pair<const Member*, const Member*>> getParameterBufferMembers() const;

    // [0, end of the furthest member); [0, 0) without members.
    ByteRange getAppSpaceRange() const;

    std::unordered_map<std::string, Member> getChangedMembers(std::uint32_t notificationBits) const;
    // The same members, cached, in ascending name order.
    std::vector<const Member*> getChangedMemberRefs(std::uint32_t notificationBits) const;

    const MetadataParser& getParser() const noexcept { return parser; }

private:
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view> {}(name); }
    };

    void populateMembersCache();
    void cacheParameterBufferNames();

    MetadataParser parser;
    std::unordered_map<std::string, Member, NameHash, std::equal_to<>> members;
    // The cached members in ascending name order, for walks that must be repeatable.
    std::vector<const Member*> orderedMembers;
    ParameterBufferMemberNames parameterBufferNames;
};

} // namespace kdp::appspace
