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

} // namespace

} // namespace digestTests
