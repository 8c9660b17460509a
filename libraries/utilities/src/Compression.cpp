#include "utils/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <limits>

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

// Runs a deflate or inflate stream over the whole input, collecting its output; empty when a
// step reports anything but progress or the end of the stream, or when the output would pass
// maxOutputSize.
template <typename Step>
std::vector<std::byte> runStream(
    z_stream& stream, std::span<const std::byte> input, std::size_t reservation, std::size_t maxOutputSize, Step step)
{
    std::vector<std::byte> output;
    output.reserve(std::min(reservation, maxOutputSize));
    std::array<std::byte, bufferSize> buffer;
    auto remaining = input;
    int result = Z_OK;
    while (result != Z_STREAM_END)
    {
        refillInput(stream, remaining);
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = bufferSize;
        result = step(stream, remaining.empty());
        const auto produced = bufferSize - stream.avail_out;
        if ((result != Z_OK && result != Z_STREAM_END) || produced > maxOutputSize - output.size())
            return {};
        output.insert(output.end(), buffer.begin(), buffer.begin() + produced);
    }
    return output;
}
} // namespace

std::vector<std::byte> compress(std::span<const std::byte> input)
{
    if (input.empty())
        return {};
    z_stream stream {};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    auto output = runStream(stream, input, input.size() / 2, std::numeric_limits<std::size_t>::max(),
        [](z_stream& s, bool allInputGiven) { return deflate(&s, allInputGiven ? Z_FINISH : Z_NO_FLUSH); });
    deflateEnd(&stream);
    return output;
}

std::vector<std::byte> decompress(std::span<const std::byte> input, std::size_t maxOutputSize)
{
    if (input.empty())
        return {};
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return {};
    // Z_BUF_ERROR (no progress: the stream is truncated), Z_NEED_DICT and Z_DATA_ERROR all give
    // an empty result.
    auto output = runStream(
        stream, input, input.size() * 4, maxOutputSize, [](z_stream& s, bool) { return inflate(&s, Z_NO_FLUSH); });
    inflateEnd(&stream);
    return output;
}

} // namespace utils
