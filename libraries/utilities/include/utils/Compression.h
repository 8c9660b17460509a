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

// Room for a firmware image, many times the size of any the devices take, yet far from all the
// memory a few kilobytes of outside zlib stream could otherwise inflate to.
inline constexpr std::size_t defaultMaxDecompressedSize = std::size_t(256) << 20;

// The inflated bytes of one zlib stream; bytes after the stream's end are ignored. Empty for
// empty input, for a damaged, truncated or dictionary-needing stream, and for a stream that
// inflates to more than maxOutputSize bytes.
std::vector<std::byte> decompress(
    std::span<const std::byte> input, std::size_t maxOutputSize = defaultMaxDecompressedSize);

} // namespace utils
