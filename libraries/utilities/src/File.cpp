#include "utils/File.h"

#include <filesystem>

namespace utils::file
{

ScopedFileReadPosition::ScopedFileReadPosition(std::ifstream& stream)
    : stream(stream)
    , position(stream.tellg())
{
}

ScopedFileReadPosition::~ScopedFileReadPosition()
{
    try
    {
        stream.clear();
        stream.seekg(position);
    }
    catch (...)
    {
    }
}

std::ifstream openBinaryFile(const std::string& path)
{
    return std::ifstream(path, std::ios::in | std::ios::binary);
}

std::int64_t getFileSize(std::ifstream& stream)
{
    if (! stream.is_open())
        return -1;
    const ScopedFileReadPosition restore(stream);
    stream.seekg(0, std::ios::end);
    return static_cast<std::int64_t>(stream.tellg());
}

std::vector<std::byte> getBinaryFileContents(const std::string& path)
{
    // A folder opens as a stream too, and its "size" is whatever the file system reports: only
    // regular files are read.
    std::error_code error;
    if (! std::filesystem::is_regular_file(path, error))
        return {};
    auto stream = openBinaryFile(path);
    const auto size = getFileSize(stream);
    if (! stream || size <= 0)
        return {};
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The file may have shrunk since its size was taken.
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    return bytes;
}

void writeBinaryFile(const std::string& path, const std::vector<std::byte>& bytes)
{
    std::ofstream stream(path, std::ios::out | std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace utils::file
