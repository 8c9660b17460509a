#pragma once

// zlib streams (RFC 1950 wrapper, default level) in memory. An empty result stands both for
// no data and for failure.

#include <cstddef>
#include <span>
#include <vector>

namespace utils
{

// The zlib stream of the bytes; empty for empty input or on failure.
std::vector<std::byte> compress(std::span<const std::byte> input);

// The inflated bytes of one zlib stream; bytes after the stream's end are ignored. Empty for
// empty input and for a damaged, truncated or dictionary-needing stream.
std::vector<std::byte> decompress(std::span<const std::byte> input);

} // namespace utils
