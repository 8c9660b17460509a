// Checks against tools that nobody here wrote: what we write they read, and what they write we read.
#include "utils/Base64.h"
#include "utils/Compression.h"

#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

std::string randomText(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (auto& c : text)
        c = static_cast<char>(random() & 0xff);
    return text;
}

std::span<const std::byte> asBytes(std::string_view text)
{
    return { reinterpret_cast<const std::byte*>(text.data()), text.size() };
}

std::string asText(std::span<const std::byte> bytes)
{
    return { reinterpret_cast<const char*>(bytes.data()), bytes.size() };
}

testsupport::ProcessResult python(const std::string& program, std::string_view input = {})
{
    return testsupport::runProcess({ "python3", "-c", program }, input);
}

TEST(Interoperability, Base64MatchesCoreutilsOnRandomBuffers)
{
    for (const std::size_t size : { 0u, 1u, 2u, 3u, 57u, 1000u, 4099u })
    {
        SCOPED_TRACE(size);
        const auto data = randomText(size, static_cast<unsigned>(size));
        const auto theirs = testsupport::runProcess({ "base64", "-w", "0" }, data);
        ASSERT_EQ(theirs.exitCode, 0);
        EXPECT_EQ(utils::base64::encode(asBytes(data)), theirs.output);
        EXPECT_EQ(utils::base64::decodeString(theirs.output), data);
    }
}

TEST(Interoperability, PythonZlibReadsOurStreamsAndWeReadItsStreams)
{
    const std::string data = randomText(3000, 7) + std::string(100000, 'a') + "end";
    const auto ours = utils::compress(asBytes(data));

    // One interpreter start (they are slow): it inflates our stream and answers with its own
    // streams of the same data at four levels, each item preceded by its length as 8 bytes.
    const auto answer = python(R"(
import sys, zlib
data = zlib.decompress(sys.stdin.buffer.read())
items = [data] + [zlib.compress(data, level) for level in (0, 1, 6, 9)]
sys.stdout.buffer.write(b"".join(len(i).to_bytes(8, "little") + i for i in items))
)",
                               asText(ours));
    ASSERT_EQ(answer.exitCode, 0);

    std::vector<std::string> items;
    std::string_view rest = answer.output;
    while (rest.size() >= 8)
    {
        std::size_t length = 0;
        for (int i = 7; i >= 0; --i)
            length = length << 8 | static_cast<unsigned char>(rest[static_cast<std::size_t>(i)]);
        rest.remove_prefix(8);
        ASSERT_LE(length, rest.size());
        items.emplace_back(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0], data);
    for (std::size_t i = 1; i < items.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(asText(utils::decompress(asBytes(items[i]))), data);
    }
}

} // namespace
