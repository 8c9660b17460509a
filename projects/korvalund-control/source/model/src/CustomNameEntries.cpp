/*
 * Filters, finds and compares custom name entries. Identity and content are separate questions
 * here: findMatchingEntry looks only at channel ids, while namesMatch looks only at names. A
 * caller that wants to know whether two lists agree therefore finds the counterpart first and
 * compares names second, after removing entries that name nothing.
 */
#include "model/CustomNameEntries.h"

#include <algorithm>

namespace tamberly
{

namespace
{

// Entries of different kinds never compare equal, whatever is compared.
template <typename CompareMono, typename CompareStereo>
bool compareSameKind(const customChannelName::Entry& a, const customChannelName::Entry& b, CompareMono compareMono,
    CompareStereo compareStereo)
{
    using customChannelName::MonoEntry;
    using customChannelName::StereoEntry;
    // The kind of a decides which comparison runs, and b must hold the same kind. The std::get
    // below cannot throw as long as an entry is either mono or stereo.
    if (const auto* mono = std::get_if<MonoEntry>(&a))
    {
        const auto* other = std::get_if<MonoEntry>(&b);
        return other != nullptr && compareMono(*mono, *other);
    }
    const auto* other = std::get_if<StereoEntry>(&b);
    return other != nullptr && compareStereo(std::get<StereoEntry>(a), *other);
}

// Sides are compared by position, so a pair with ids 1 and 2 is not the same as one with 2 and 1.
bool isSameChannels(const customChannelName::Entry& a, const customChannelName::Entry& b)
{
    return compareSameKind(
        a, b, [](const auto& x, const auto& y) { return x.id == y.id; },
        [](const auto& x, const auto& y) { return x.left.id == y.left.id && x.right.id == y.right.id; });
}

} // namespace

bool customChannelName::hasAnyNamesDefined(const Entry& entry)
{
    if (const auto* mono = std::get_if<MonoEntry>(&entry))
        return mono->customName.isNotEmpty();
    // One name out of the three is enough to keep a pair.
    const auto& stereo = std::get<StereoEntry>(entry);
    return stereo.customName.isNotEmpty() || stereo.left.customName.isNotEmpty()
        || stereo.right.customName.isNotEmpty();
}

std::vector<customChannelName::Entry> withEmptyCustomNamesRemoved(const std::vector<customChannelName::Entry>& entries)
{
    std::vector<customChannelName::Entry> named;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(named), customChannelName::hasAnyNamesDefined);
    return named;
}

// Returns a copy of the first entry for the same channels, whatever its names are.
std::optional<customChannelName::Entry> findMatchingEntry(
    const customChannelName::Entry& entry, const std::vector<customChannelName::Entry>& entries)
{
    const auto found = std::find_if(
        entries.begin(), entries.end(), [&](const auto& candidate) { return isSameChannels(entry, candidate); });
    if (found == entries.end())
        return std::nullopt;
    return *found;
}

bool namesMatch(const customChannelName::Entry& a, const customChannelName::Entry& b)
{
    return compareSameKind(
        a, b, [](const auto& x, const auto& y) { return x.customName == y.customName; },
        [](const auto& x, const auto& y)
        {
            return x.customName == y.customName && x.left.customName == y.left.customName
                && x.right.customName == y.right.customName;
        });
}

} // namespace tamberly
