// Checks against tools that nobody here wrote: what we write they read, and what they write we read.
#include "utils/Base64.h"
#include "utils/Bytes.h"
#include "utils/Compression.h"
#include "utils/Digest.h"
#include "utils/File.h"
#include "utils/Zip.h"

#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace interoperabilityTests
{

namespace
{

// Raw bytes in a string, zeros and line ends included, because the process helper takes its input
// as text. The fixed seed makes a failure repeatable.
std::string randomText(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (auto& c : text)
        c = static_cast<char>(random() & 0xff);
    return text;
}

// Only a view: the text must outlive the span. A temporary passed here is good until the end of
// the full expression.
std::span<const std::byte> asBytes(std::string_view text)
{
    return { reinterpret_cast<const std::byte*>(text.data()), text.size() };
}

// Copies the bytes, so the result does not depend on the span's owner.
std::string asText(std::span<const std::byte> bytes)
{
    return { reinterpret_cast<const char*>(bytes.data()), bytes.size() };
}

// The program text goes to -c and the input to standard input. Python cares about indentation, so
// the programs below start at the left margin.
testsupport::ProcessResult python(const std::string& program, std::string_view input = {})
{
    return testsupport::runProcess({ "python3", "-c", program }, input);
}

TEST(Interoperability, Base64MatchesCoreutilsOnRandomBuffers)
{
    // Sizes 0 to 3 cover the padding forms. 57 bytes make 76 characters, the width at which base64
    // wraps by default, and -w 0 switches wrapping off so that the outputs can be compared as they
    // are. The size also serves as the seed.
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
    // The random part hardly compresses, the long run of one letter compresses very well, and the
    // last three letters show that the tail arrives.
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
    // Takes the answer apart item by item: read eight bytes of length, then cut off that many
    // bytes of content.
    while (rest.size() >= 8)
    {
        std::size_t length = 0;
        // The length is little-endian, so the loop starts at the highest byte: 2, 1 and six zeros
        // give 1 * 256 + 2 = 258. The cast to unsigned char keeps bytes from 0x80 up from turning
        // negative.
        for (int i = 7; i >= 0; --i)
            length = length << 8 | static_cast<unsigned char>(rest[static_cast<std::size_t>(i)]);
        rest.remove_prefix(8);
        // Stops on a length larger than what is left, since remove_prefix past the end is
        // undefined.
        ASSERT_LE(length, rest.size());
        items.emplace_back(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    ASSERT_EQ(items.size(), 5u);
    // Item 0 is our stream as Python inflated it. Items 1 to 4 are Python's own streams, from
    // level 0, which only stores, to level 9.
    EXPECT_EQ(items[0], data);
    for (std::size_t i = 1; i < items.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(asText(utils::decompress(asBytes(items[i]))), data);
    }
}

// Archive entries own their data, so this makes a copy where asBytes gives only a view.
std::vector<std::byte> bytesOf(std::string_view text)
{
    const auto span = asBytes(text);
    return { span.begin(), span.end() };
}

TEST(Interoperability, DigestsMatchSha256sumAndMd5sum)
{
    // 64 bytes fill exactly one block of both hashes, so the padding goes into a block of its own.
    for (const std::size_t size : { 0u, 3u, 64u, 1000u, 100000u })
    {
        SCOPED_TRACE(size);
        const auto data = randomText(size, static_cast<unsigned>(size) + 1);
        const auto sha = testsupport::runProcess({ "sha256sum" }, data);
        const auto md5 = testsupport::runProcess({ "md5sum" }, data);
        ASSERT_EQ(sha.exitCode, 0);
        ASSERT_EQ(md5.exitCode, 0);
        // The tools print a file name after the digest. The first 64 or 32 characters are the hex
        // digits, two for each byte.
        EXPECT_EQ(utils::toHexString(utils::sha256(asBytes(data))), sha.output.substr(0, 64));
        EXPECT_EQ(utils::toHexString(utils::md5(asBytes(data)).bytes), md5.output.substr(0, 32));
    }
}

TEST(Interoperability, UnzipAcceptsOurArchives)
{
    // A text entry, a binary one in a folder and one without content. 70,000 random bytes are more
    // than a single stored deflate block can hold, which is 65,535.
    const utils::ZipContents files {
        { "manifest.json", bytesOf(R"({"version":"1.2.3.4"})") },
        { "firmware/app.bin", bytesOf(randomText(70000, 3)) },
        { "empty", {} },
    };
    const auto archive = utils::writeZip(files);
    ASSERT_TRUE(archive);
    testsupport::TemporaryDirectory folder;
    const auto path = (folder / "ours.zip").string();
    utils::file::writeBinaryFile(path, *archive);

    // -t makes unzip unpack the entries and check their CRCs without writing files; its output is
    // shown if that fails.
    const auto test = testsupport::runProcess({ "unzip", "-t", "-qq", path });
    EXPECT_EQ(test.exitCode, 0) << test.output;
    const auto listing = testsupport::runProcess({ "unzip", "-Z1", path });
    EXPECT_EQ(listing.exitCode, 0);
    for (const auto& [name, data] : files)
    {
        SCOPED_TRACE(name);
        // -Z1 prints one name per line, so the line end in the search keeps a longer name that
        // merely begins the same way from matching.
        EXPECT_NE(listing.output.find(name + "\n"), std::string::npos);
        // -p writes the bare content of the entry to standard output, so it can be compared byte
        // for byte.
        const auto extracted = testsupport::runProcess({ "unzip", "-p", path, name });
        EXPECT_EQ(extracted.output, asText(data));
    }
}

TEST(Interoperability, ArchivesMadeByZipReadBack)
{
    testsupport::TemporaryDirectory folder;
    const utils::ZipContents files {
        { "readme.txt", bytesOf("plain text\n") },
        { "empty.bin", {} },
        { "sub/dir/data.bin", bytesOf(randomText(20000, 4)) },
        { "sub/dir/zeros.bin", bytesOf(std::string(50000, '\0')) },
    };
    for (const auto& [name, data] : files)
    {
        // For names without a folder the parent is the temporary folder itself; create_directories
        // accepts one that already exists.
        std::filesystem::create_directories((folder / name).parent_path());
        utils::file::writeBinaryFile((folder / name).string(), data);
    }
    // -0 stores the data as it is, while -6 and -9 deflate it, so both ways of keeping an entry
    // are read.
    for (const std::string level : { "-0", "-6", "-9" })
    {
        SCOPED_TRACE(level);
        const auto path = (folder / ("made" + level + ".zip")).string();
        // -D: no entries for the folders themselves.
        const std::vector<std::string> command { "zip", "-q", "-D", level, path, "readme.txt", "empty.bin",
            "sub/dir/data.bin", "sub/dir/zeros.bin" };
        ASSERT_EQ(testsupport::runProcess(command, {}, folder.path()).exitCode, 0);
        // Compares the whole contents, so a missing, extra or renamed entry fails as well as wrong
        // data.
        EXPECT_EQ(utils::readZip(utils::file::getBinaryFileContents(path)), files);
    }
}

TEST(Interoperability, ArchivesMadeByPythonReadBackAndTheFirstOfTwoNamesCounts)
{
    const auto made = python(R"(
import io, sys, warnings, zipfile
warnings.simplefilter("ignore")
buffer = io.BytesIO()
with zipfile.ZipFile(buffer, "w") as archive:
    archive.writestr("stored.txt", b"stored " * 100, compress_type=zipfile.ZIP_STORED)
    archive.writestr("deflated.txt", b"deflated " * 1000, compress_type=zipfile.ZIP_DEFLATED)
    archive.writestr("empty", b"", compress_type=zipfile.ZIP_DEFLATED)
    archive.writestr("twice", b"first", compress_type=zipfile.ZIP_STORED)
    archive.writestr("twice", b"second", compress_type=zipfile.ZIP_DEFLATED)
    archive.writestr("caf\u00e9/\u65e5\u672c.txt", b"utf-8 name", compress_type=zipfile.ZIP_DEFLATED)
sys.stdout.buffer.write(buffer.getvalue())
)");
    ASSERT_EQ(made.exitCode, 0);

    std::string stored, deflated;
    for (int i = 0; i < 100; ++i)
        stored += "stored ";
    for (int i = 0; i < 1000; ++i)
        deflated += "deflated ";
    // "twice" is in the archive two times, stored as "first" and deflated as "second", and the
    // earlier entry must win. The last name is spelled out as the UTF-8 bytes that Python writes
    // for its non-ASCII characters.
    const utils::ZipContents expected {
        { "stored.txt", bytesOf(stored) },
        { "deflated.txt", bytesOf(deflated) },
        { "empty", {} },
        { "twice", bytesOf("first") },
        { "caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac.txt", bytesOf("utf-8 name") },
    };
    EXPECT_EQ(utils::readZip(asBytes(made.output)), expected);
}

} // namespace

} // namespace interoperabilityTests
