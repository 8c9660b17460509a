#pragma once

// Comparing two lists of the user's channel names, as a device and a preset hold them: which
// entries carry a name, which entry stands for the same channels, and whether the names agree.

#include "model/CustomChannelName.h"

#include <optional>
#include <vector>

namespace tamberly
{

namespace customChannelName
{
// A mono entry with a name, or a pair with its own name or a name on either half.
bool hasAnyNamesDefined(const Entry& entry);
} // namespace customChannelName

// The entries that carry a name, in order.
std::vector<customChannelName::Entry> withEmptyCustomNamesRemoved(const std::vector<customChannelName::Entry>& entries);

// The first entry for the same channels: a mono entry with the same source, or a pair with the
// same left and the same right source. A mono entry never stands for a pair.
std::optional<customChannelName::Entry> findMatchingEntry(
    const customChannelName::Entry& entry, const std::vector<customChannelName::Entry>& entries);

// Whether the names agree exactly, whatever the sources; a mono entry and a pair never do.
bool namesMatch(const customChannelName::Entry& a, const customChannelName::Entry& b);

} // namespace tamberly
