#include "utils/Zip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <type_traits>

namespace utils
{

namespace
{
// The file functions below implement minizip's file interface over memory. minizip calls
// them only on the thread that runs writeZip or readZip.

// The new position of a seek, clamped to [0, size]; any other origin keeps the position.
std::size_t seekPosition(std::size_t position, std::size_t size, uLong offset, int origin)
{
    // Offsets from the current position or the end may be negative, carried in an unsigned
    // argument.
    const auto relative = static_cast<long long>(offset);
    const auto fromBase = [relative](std::size_t base) -> std::size_t
    {
        const auto target = static_cast<long long>(base) + relative;
        return target <= 0 ? 0 : static_cast<std::size_t>(target);
    };
    switch (origin)
    {
        case ZLIB_FILEFUNC_SEEK_SET:
            position = static_cast<std::size_t>(offset);
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            position = fromBase(position);
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            position = fromBase(size);
            break;
        default:
            break;
    }
    return std::min(position, size);
}

// The writer's file owns a growing buffer; the reader's views the caller's bytes and takes no
// writes.
template <typename Storage>
struct MemoryFile
{
    static constexpr bool isWritable = std::is_same_v<Storage, std::vector<std::byte>>;

    std::size_t position = 0;
    Storage bytes;

    static MemoryFile& of(voidpf stream) { return *static_cast<MemoryFile*>(stream); }

    static voidpf ZCALLBACK open(voidpf opaque, const char*, int) { return opaque; }

    static uLong ZCALLBACK read(voidpf, voidpf stream, void* destination, uLong size)
    {
        auto& self = of(stream);
        const auto count = std::min<std::size_t>(size, self.bytes.size() - self.position);
        if (count > 0)
            std::memcpy(destination, self.bytes.data() + self.position, count);
        self.position += count;
        return count;
    }

    static uLong ZCALLBACK write(voidpf, voidpf stream, const void* source, uLong size)
    {
        if constexpr (isWritable)
        {
            auto& self = of(stream);
            if (self.position + size > self.bytes.size())
                self.bytes.resize(self.position + size); // zero-fills any gap
            if (size > 0)
                std::memcpy(self.bytes.data() + self.position, source, size);
            self.position += size;
            return size;
        }
        else
        {
            (void)stream;
            (void)source;
            (void)size;
            return 0;
        }
    }

    static long ZCALLBACK tell(voidpf, voidpf stream) { return static_cast<long>(of(stream).position); }

    static long ZCALLBACK seek(voidpf, voidpf stream, uLong offset, int origin)
    {
        auto& self = of(stream);
        self.position = seekPosition(self.position, self.bytes.size(), offset, origin);
        return 0;
    }

    static int ZCALLBACK close(voidpf, voidpf) { return 0; }
    static int ZCALLBACK error(voidpf, voidpf) { return 0; }

    zlib_filefunc_def functions() { return { open, read, write, tell, seek, close, error, this }; }
};

using MemoryWriter = MemoryFile<std::vector<std::byte>>;
using MemoryReader = MemoryFile<std::span<const std::byte>>;

// minizip wants a file name to hand to the open function, which ignores it.
constexpr char memoryFileName[] = "memory";

bool isStorableName(const std::string& name)
{
    return name.size() <= 0xffff && name.find('\0') == std::string::npos;
}

// Reads the current entry's name whole, whatever its length.
std::optional<std::pair<std::string, unz_file_info>> readEntryInfo(unzFile archive)
{
    unz_file_info info {};
    if (unzGetCurrentFileInfo(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    std::vector<char> name(info.size_filename + 1);
    if (unzGetCurrentFileInfo(archive, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    return std::pair { std::string(name.data(), info.size_filename), info };
}

// An archive without entries is nothing but its end-of-central-directory record: its signature,
// zero counts and offsets, and a comment of the given length. minizip's search for that record
// never looks at offset 0, so it cannot open such an archive by itself.
bool isArchiveWithoutEntries(std::span<const std::byte> bytes)
{
    constexpr std::size_t recordSize = 22;
    if (bytes.size() < recordSize)
        return false;
    const auto byteAt = [&](std::size_t i) { return std::to_integer<unsigned>(bytes[i]); };
    constexpr unsigned char signature[] = { 'P', 'K', 5, 6 };
    for (std::size_t i = 0; i < 4; ++i)
        if (byteAt(i) != signature[i])
            return false;
    for (std::size_t i = 4; i < 20; ++i)
        if (byteAt(i) != 0)
            return false;
    const auto commentLength = byteAt(20) | byteAt(21) << 8;
    return bytes.size() == recordSize + commentLength;
}
} // namespace

expected<std::vector<std::byte>, std::variant<FailedToOpenZip, FailedToWriteFile, FailedToCloseZip>> writeZip(
    const ZipContents& files)
{
    MemoryWriter writer;
    auto functions = writer.functions();
    auto archive = zipOpen2(memoryFileName, APPEND_STATUS_CREATE, nullptr, &functions);
    if (archive == nullptr)
        return unexpected(FailedToOpenZip {});

    for (const auto& [name, data] : files)
    {
        const zip_fileinfo info {};
        const bool written = isStorableName(name) && data.size() <= UINT_MAX
            && zipOpenNewFileInZip(
                   archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION)
                == ZIP_OK
            && zipWriteInFileInZip(archive, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK
            && zipCloseFileInZip(archive) == ZIP_OK;
        if (! written)
        {
            zipClose(archive, nullptr);
            return unexpected(FailedToWriteFile { name });
        }
    }

    if (zipClose(archive, nullptr) != ZIP_OK)
        return unexpected(FailedToCloseZip {});
    return std::move(writer.bytes);
}

expected<ZipContents, std::variant<FailedToOpenZip, FailedToReadFile>> readZip(
    std::span<const std::byte> bytes, std::size_t maxEntrySize)
{
    if (isArchiveWithoutEntries(bytes))
        return ZipContents {};

    MemoryReader reader { 0, bytes };
    auto functions = reader.functions();
    auto archive = unzOpen2(memoryFileName, &functions);
    if (archive == nullptr)
        return unexpected(FailedToOpenZip {});
    struct Closer
    {
        unzFile archive;
        ~Closer() { unzClose(archive); }
    } closer { archive };

    unz_global_info global {};
    if (unzGetGlobalInfo(archive, &global) != UNZ_OK)
        return unexpected(FailedToOpenZip {});
    ZipContents files;
    if (global.number_entry == 0)
        return files;
    if (unzGoToFirstFile(archive) != UNZ_OK)
        return unexpected(FailedToOpenZip {});

    do
    {
        const auto entry = readEntryInfo(archive);
        if (! entry)
            return unexpected(FailedToReadFile {});
        const auto& [name, info] = *entry;
        // minizip hands out a bzip2 entry's compressed bytes and an encrypted entry's ciphertext
        // as if they were the data: only stored and deflated entries in clear are read.
        constexpr uLong stored = 0;
        constexpr uLong encrypted = 1;
        const bool decodable = (info.compression_method == stored || info.compression_method == Z_DEFLATED)
            && (info.flag & encrypted) == 0;
        if (! decodable || info.uncompressed_size > maxEntrySize || unzOpenCurrentFile(archive) != UNZ_OK)
            return unexpected(FailedToReadFile { name });

        // The header's size is only a hint from the archive: it may lie.
        constexpr uLong largestReservation = 1 << 20;
        std::vector<std::byte> data;
        data.reserve(std::min(info.uncompressed_size, largestReservation));
        std::byte piece[8192];
        int count = 0;
        while ((count = unzReadCurrentFile(archive, piece, sizeof piece)) > 0)
        {
            if (static_cast<std::size_t>(count) > maxEntrySize - data.size())
            {
                count = -1;
                break;
            }
            data.insert(data.end(), piece, piece + count);
        }
        if (count < 0)
        {
            unzCloseCurrentFile(archive);
            return unexpected(FailedToReadFile { name });
        }
        // A checksum mismatch shows only here.
        if (unzCloseCurrentFile(archive) != UNZ_OK)
            return unexpected(FailedToReadFile { name });
        data.shrink_to_fit();
        files.try_emplace(name, std::move(data));
    } while (unzGoToNextFile(archive) == UNZ_OK);

    return files;
}

} // namespace utils
