#include "utils/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace utils
{

namespace
{
constexpr std::size_t bufferSize = 32 * 1024;

// zlib counts its input in 32 bits: larger inputs are handed over in pieces.
void refillInput(z_stream& stream, std::span<const std::byte>& remaining)
{
    if (stream.avail_in != 0 || remaining.empty())
        return;
    const auto count = std::min<std::size_t>(remaining.size(), UINT_MAX);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(remaining.data()));
    stream.avail_in = static_cast<uInt>(count);
    remaining = remaining.subspan(count);
}

void append(std::vector<std::byte>& output, const std::array<std::byte, bufferSize>& buffer, const z_stream& stream)
{
    output.insert(output.end(), buffer.begin(), buffer.begin() + (bufferSize - stream.avail_out));
}
} // namespace

std::vector<std::byte> compress(std::span<const std::byte> input)
{
    if (input.empty())
        return {};
    z_stream stream {};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};

    std::vector<std::byte> output;
    output.reserve(input.size() / 2);
    std::array<std::byte, bufferSize> buffer;
    auto remaining = input;
    int result = Z_OK;
    while (result != Z_STREAM_END)
    {
        refillInput(stream, remaining);
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = bufferSize;
        result = deflate(&stream, remaining.empty() ? Z_FINISH : Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
        {
            deflateEnd(&stream);
            return {};
        }
        append(output, buffer, stream);
    }
    deflateEnd(&stream);
    return output;
}

std::vector<std::byte> decompress(std::span<const std::byte> input)
{
    if (input.empty())
        return {};
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return {};

    std::vector<std::byte> output;
    output.reserve(input.size() * 4);
    std::array<std::byte, bufferSize> buffer;
    auto remaining = input;
    int result = Z_OK;
    while (result != Z_STREAM_END)
    {
        refillInput(stream, remaining);
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = bufferSize;
        result = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR (no progress: the stream is truncated), Z_NEED_DICT and Z_DATA_ERROR all
        // end here.
        if (result != Z_OK && result != Z_STREAM_END)
        {
            inflateEnd(&stream);
            return {};
        }
        append(output, buffer, stream);
    }
    inflateEnd(&stream);
    return output;
}

} // namespace utils
