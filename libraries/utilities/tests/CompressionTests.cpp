/*
 * Treats compress and decompress as an inverse pair, then feeds decompress input it must turn
 * down. Failure is reported as an empty vector, which is also the answer to empty input, so the
 * round trips use data that is not empty and first check that the compressed stream has content.
 * The size limit of decompress is an optional second argument, tested here on both sides of its
 * boundary.
 */
#include "utils/Compression.h"

#include "utils/Strings.h"

#include <gtest/gtest.h>

#include <random>

namespace compressionTests
{

namespace
{

// The seed is fixed and the output of std::mt19937 is set by the standard, so a failing run can be
// repeated with the same bytes.
std::vector<std::byte> randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::byte> bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::byte>(random() & 0xff);
    return bytes;
}

std::vector<std::byte> textBytes(std::string_view text)
{
    const auto span = utils::string::asBytesWithoutNullTerminator(text);
    return { span.begin(), span.end() };
}

TEST(Compression, RoundTripsInputsAcrossTheWorkingBufferSize)
{
    struct Case
    {
        const char* name;
        std::vector<std::byte> data;
    };
    // Random bytes hardly shrink, so that row is large on both the compressed and the plain side.
    // The zeros are the opposite: a tiny stream that yields 1,048,576 bytes.
    const Case cases[] = {
        { "one byte", textBytes("x") },
        { "text", textBytes(R"({"device":"metadata","values":[1,2,3]})") },
        { "random, larger than the buffer", randomBytes(100 * 1024, 1) },
        { "zeros, expanding past the buffer many times", std::vector<std::byte>(1 << 20) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto compressed = utils::compress(c.data);
        ASSERT_FALSE(compressed.empty());
        EXPECT_EQ(utils::decompress(compressed), c.data);
    }
}

// A few kilobytes of stream from outside can inflate to gigabytes; past the caller's limit the
// result is the failure, never a partial output.
TEST(Compression, DecompressionFailsBeyondTheCallersLimit)
{
    const std::vector<std::byte> zeros(1 << 20);
    const auto stream = utils::compress(zeros);
    // Makes sure the stream really is small next to its output, at least 256 times smaller, before
    // the limits are tried.
    ASSERT_LT(stream.size(), 4096u);
    struct Case
    {
        const char* name;
        std::size_t limit;
        bool inflates;
    };
    // The limit is inclusive: 1,048,576 passes and 1,048,575 fails. A limit of 0 means no room and
    // is not a way to ask for unlimited output.
    const Case cases[] = {
        { "limit of exactly the output", zeros.size(), true },
        { "one byte short", zeros.size() - 1, false },
        { "short within the first working buffer", 1000, false },
        { "no room at all", 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utils::decompress(stream, c.limit), c.inflates ? zeros : std::vector<std::byte> {});
    }
    EXPECT_EQ(utils::decompress(stream), zeros);
}

TEST(Compression, EmptyInputGivesEmptyOutput)
{
    // Nothing in gives nothing out, not even a zlib header.
    EXPECT_TRUE(utils::compress({}).empty());
    EXPECT_TRUE(utils::decompress({}).empty());
}

TEST(Compression, DamagedStreamsGiveNothingAndTrailingBytesAreIgnored)
{
    const auto data = textBytes("the same text, the same text, the same text");
    const auto stream = utils::compress(data);

    auto truncated = stream;
    // A zlib stream ends with a four-byte checksum. Losing its last byte leaves the data complete
    // but unconfirmed, and that already counts as failure.
    truncated.pop_back();
    EXPECT_TRUE(utils::decompress(truncated).empty());

    auto corrupted = stream;
    // Flipped bits either break the deflate codes or change the output so that the checksum
    // disagrees. Both must end in an empty result.
    corrupted[corrupted.size() / 2] ^= std::byte { 0x55 };
    EXPECT_TRUE(utils::decompress(corrupted).empty());

    auto followed = stream;
    followed.insert(followed.end(), { std::byte { 1 }, std::byte { 2 }, std::byte { 3 } });
    EXPECT_EQ(utils::decompress(followed), data);

    EXPECT_TRUE(utils::decompress(textBytes("not a zlib stream")).empty());
    // A valid header asking for a preset dictionary.
    EXPECT_TRUE(utils::decompress(std::vector<std::byte> { std::byte { 0x78 }, std::byte { 0xbb }, std::byte { 0 },
                                      std::byte { 0 }, std::byte { 0 }, std::byte { 1 } })
                    .empty());
}

} // namespace

} // namespace compressionTests
