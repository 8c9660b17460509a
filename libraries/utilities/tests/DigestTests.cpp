/*
 * Compares SHA-256, MD5 and SHA-1 results with known hex text. The first two are computed in one
 * call over a whole span, while the SHA-1 stream collects pieces through update and gives the
 * digest at finish. The text is hashed without its terminating zero, which would change the
 * digest.
 */
#include "utils/Bytes.h"
#include "utils/Digest.h"
#include "utils/Strings.h"

#include <gtest/gtest.h>

namespace digestTests
{

namespace
{

TEST(Digest, PublishedTestVectors)
{
    struct Case
    {
        std::string_view text, sha256, md5;
    };
    // The last text is 56 bytes long. With the padding byte and the eight-byte length it no longer
    // fits a 64-byte block, so a second block is needed.
    const Case cases[] = {
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
            "900150983cd24fb0d6963f7d28e17f72" },
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "d41d8cd98f00b204e9800998ecf8427e" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1", "8215ef0796a20bcaaae116d3876c664a" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto bytes = utils::string::asBytesWithoutNullTerminator(c.text);
        EXPECT_EQ(utils::toHexString(utils::sha256(bytes)), c.sha256);
        EXPECT_EQ(utils::toHexString(utils::md5(bytes).bytes), c.md5);
    }
}

// The stream gives the same digest however the input is cut, and starts again after each result.
TEST(Digest, Sha1StreamMatchesPublishedVectorsWhateverThePieces)
{
    struct Case
    {
        std::string_view text, sha1;
    };
    const Case cases[] = {
        { "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
    };
    // One object serves every text and cut, so state left over from an earlier finish would spoil
    // the next digest.
    utils::Sha1Stream stream;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto bytes = utils::string::asBytesWithoutNullTerminator(c.text);
        // For "abc" the only cut is 0, an empty piece followed by the whole text. The 56-byte text
        // is cut at 0, 7 and so on up to 56, where the second piece is empty.
        for (std::size_t cut = 0; cut <= bytes.size(); cut += 7)
        {
            stream.update(bytes.first(cut));
            stream.update(bytes.subspan(cut));
            EXPECT_EQ(utils::toHexString(stream.finish()), c.sha1);
        }
    }
}

} // namespace

} // namespace digestTests
