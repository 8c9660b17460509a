#include "utils/Zip.h"

#include "utils/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace zipTests
{

namespace
{

std::vector<std::byte> textBytes(std::string_view text)
{
    const auto span = utils::string::asBytesWithoutNullTerminator(text);
    return { span.begin(), span.end() };
}

std::vector<std::byte> randomBytes(std::size_t size)
{
    std::mt19937 random(static_cast<unsigned>(size));
    std::vector<std::byte> bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::byte>(random() & 0xff);
    return bytes;
}

std::vector<std::byte> written(const utils::ZipContents& files)
{
    auto archive = utils::writeZip(files);
    EXPECT_TRUE(archive.has_value());
    return archive.value_or(std::vector<std::byte> {});
}

TEST(Zip, ReadingAWrittenArchiveGivesTheSameEntries)
{
    const utils::ZipContents files {
        { "manifest.json", textBytes(R"({"version":"1.2.3.4"})") },
        { "empty", {} },
        { "firmware/app.bin", randomBytes(50000) },
        { std::string(255, 'n'), textBytes("a name of 255 bytes") },
        { std::string(300, 'l'), textBytes("a longer name is read whole") },
        { "../../outside", textBytes("names are data, not paths") },
    };
    const auto archive = written(files);
    EXPECT_EQ(utils::readZip(archive), files);
}

TEST(Zip, AnArchiveWithoutEntries)
{
    const auto archive = written({});
    EXPECT_EQ(archive.size(), 22u) << "just the end-of-central-directory record";
    EXPECT_EQ(utils::readZip(archive), utils::ZipContents {});
}

TEST(Zip, BytesThatAreNoArchiveFailToOpen)
{
    using Failure = std::variant<utils::FailedToOpenZip, utils::FailedToReadFile>;
    const auto archive = written({ { "a", textBytes("abc") } });
    const std::vector<std::byte> cases[] = {
        {},
        textBytes("not an archive at all"),
        std::vector<std::byte>(archive.begin(), archive.begin() + static_cast<long>(archive.size() / 2)),
    };
    for (const auto& bytes : cases)
        EXPECT_EQ(utils::readZip(bytes), utils::unexpected(Failure { utils::FailedToOpenZip {} }));
}

std::size_t findSignature(const std::vector<std::byte>& archive, std::string_view signature)
{
    const auto pattern = textBytes(signature);
    const auto at = std::search(archive.begin(), archive.end(), pattern.begin(), pattern.end());
    return static_cast<std::size_t>(at - archive.begin());
}

// Firmware bundles are read through here: an entry that cannot be read back exactly as it was
// written fails with its name, never comes back as other bytes.
TEST(Zip, AnEntryThatCannotBeDecodedExactlyFailsWithItsName)
{
    using Failure = std::variant<utils::FailedToOpenZip, utils::FailedToReadFile>;
    const auto data = textBytes("some entry data, some entry data");
    const auto archive = written({ { "entry.txt", data } });
    const auto central = findSignature(archive, "PK\x01\x02");

    // The local and the central header must agree, or the entry does not open at all; each field
    // is given at its offset in the local header and in the central one.
    const auto changeBothHeaders = [&](std::size_t local, std::size_t inCentral, std::byte value)
    {
        auto damaged = archive;
        damaged[local] = value;
        damaged[central + inCentral] = value;
        return damaged;
    };
    auto badChecksum = archive;
    badChecksum[14] ^= std::byte { 0xff };
    badChecksum[central + 16] ^= std::byte { 0xff };
    // The first deflate block header becomes the reserved block type.
    auto badData = archive;
    badData[30 + std::string_view("entry.txt").size()] = std::byte { 0xff };

    const struct
    {
        const char* damage;
        std::vector<std::byte> bytes;
    } cases[] = {
        { "a checksum that does not match", badChecksum },
        { "bzip2, a method that is not decoded", changeBothHeaders(8, 10, std::byte { 12 }) },
        { "an encrypted entry", changeBothHeaders(6, 8, std::byte { 1 }) },
        { "damaged deflate data", badData },
    };
    for (const auto& [damage, bytes] : cases)
        EXPECT_EQ(utils::readZip(bytes), utils::unexpected(Failure { utils::FailedToReadFile { "entry.txt" } }))
            << damage;
}

// A few kilobytes of archive may inflate to gigabytes: an entry beyond the cap is refused, as
// decompress() refuses such a stream, instead of being read into memory.
TEST(Zip, AnEntryLargerThanTheCapFailsWithItsName)
{
    using Failure = std::variant<utils::FailedToOpenZip, utils::FailedToReadFile>;
    constexpr std::size_t cap = 20000;
    const std::vector<std::byte> atCap(cap, std::byte { 'a' });
    const std::vector<std::byte> overCap(cap + 1, std::byte { 'a' });
    EXPECT_EQ(utils::readZip(written({ { "fits", atCap } }), cap), (utils::ZipContents { { "fits", atCap } }));
    EXPECT_EQ(utils::readZip(written({ { "fits", atCap }, { "too large", overCap } }), cap),
        utils::unexpected(Failure { utils::FailedToReadFile { "too large" } }));
}

TEST(Zip, NamesAZipEntryCannotHoldFailToWrite)
{
    using Failure = std::variant<utils::FailedToOpenZip, utils::FailedToWriteFile, utils::FailedToCloseZip>;
    const std::string cases[] = { std::string("a\0b", 3), std::string(65536, 'x') };
    for (const auto& name : cases)
        EXPECT_EQ(utils::writeZip({ { name, textBytes("x") } }),
            utils::unexpected(Failure { utils::FailedToWriteFile { name } }));
}

} // namespace

} // namespace zipTests
