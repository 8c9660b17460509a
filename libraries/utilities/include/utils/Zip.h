#pragma once

// ZIP archives held entirely in memory: an archive is read into a map from entry name to
// entry bytes and written back from such a map. Entry names are data, never paths: nothing
// here touches the file system.

#include "utils/Compression.h"
#include "utils/Expected.h"

#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace utils
{

struct FailedToOpenZip
{
    friend bool operator==(const FailedToOpenZip&, const FailedToOpenZip&) = default;
};

struct FailedToReadFile
{
    std::string name;
    friend bool operator==(const FailedToReadFile&, const FailedToReadFile&) = default;
};

struct FailedToWriteFile
{
    std::string name;
    friend bool operator==(const FailedToWriteFile&, const FailedToWriteFile&) = default;
};

struct FailedToCloseZip
{
    friend bool operator==(const FailedToCloseZip&, const FailedToCloseZip&) = default;
};

using ZipContents = std::unordered_map<std::string, std::vector<std::byte>>;

// Every entry deflated at the default level, with zero dates and attributes. A name that a
// ZIP entry cannot hold (a zero byte, or longer than 65535 bytes) fails with its name.
expected<std::vector<std::byte>, std::variant<FailedToOpenZip, FailedToWriteFile, FailedToCloseZip>> writeZip(
    const ZipContents& files);

// Every entry of the archive; of two entries with the same name the first one counts. An entry
// that is neither stored nor deflated, is encrypted, or whose checksum does not match its data
// fails with its name, as does an entry that inflates to more than maxEntrySize bytes: it is
// refused before it fills memory, as decompress() refuses a stream.
expected<ZipContents, std::variant<FailedToOpenZip, FailedToReadFile>> readZip(
    std::span<const std::byte> bytes, std::size_t maxEntrySize = defaultMaxDecompressedSize);

} // namespace utils
