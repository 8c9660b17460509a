#pragma once

// Whole-file binary reads and writes.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace utils::file
{

// Restores a stream's read position when it goes out of scope; a failing seek is ignored.
class ScopedFileReadPosition
{
public:
    explicit ScopedFileReadPosition(std::ifstream& stream);
    ~ScopedFileReadPosition();
    ScopedFileReadPosition(const ScopedFileReadPosition&) = delete;
    ScopedFileReadPosition& operator=(const ScopedFileReadPosition&) = delete;

private:
    std::ifstream& stream;
    std::ifstream::pos_type position;
};

// The file opened for reading in binary mode; a stream in the failed state when it cannot be.
std::ifstream openBinaryFile(const std::string& path);

// The size of the file behind the stream, leaving its read position as it was; -1 when the
// stream cannot tell.
std::int64_t getFileSize(std::ifstream& stream);

// The whole file; empty when it is not a readable regular file.
std::vector<std::byte> getBinaryFileContents(const std::string& path);

// Creates or truncates the file and writes the bytes; failures are not reported.
void writeBinaryFile(const std::string& path, const std::vector<std::byte>& bytes);

} // namespace utils::file
