/*
 * Tests writing and reading whole binary files, and the size query on an open stream, inside a
 * temporary folder. Reading reports failure as an empty vector, so a missing file, a folder and an
 * empty file look the same to the caller. The stream from openBinaryFile does show that a file is
 * missing.
 */
#include "utils/File.h"

#include "testsupport/Process.h"

#include <gtest/gtest.h>

namespace fileTests
{

namespace
{

// Since 7 is odd, i * 7 cut to a byte runs through all 256 values, including zero and the line-end
// characters that a text mode could alter.
std::vector<std::byte> someBytes()
{
    std::vector<std::byte> bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.push_back(static_cast<std::byte>(i * 7));
    return bytes;
}

TEST(File, WrittenBytesReadBackWhole)
{
    testsupport::TemporaryDirectory folder;
    const auto path = (folder / "data.bin").string();
    utils::file::writeBinaryFile(path, someBytes());
    EXPECT_EQ(utils::file::getBinaryFileContents(path), someBytes());

    // One byte written over a thousand: any old content left behind would show in the length.
    utils::file::writeBinaryFile(path, { std::byte { 1 } });
    EXPECT_EQ(utils::file::getBinaryFileContents(path), std::vector<std::byte> { std::byte { 1 } })
        << "writing truncates";
}

TEST(File, WhatCannotBeReadReadsAsEmpty)
{
    testsupport::TemporaryDirectory folder;
    const auto empty = (folder / "empty").string();
    utils::file::writeBinaryFile(empty, {});
    for (const auto& path : { (folder / "missing").string(), folder.path().string(), empty })
    {
        SCOPED_TRACE(path);
        EXPECT_TRUE(utils::file::getBinaryFileContents(path).empty());
    }
    // Failures to write are silent.
    utils::file::writeBinaryFile((folder / "no-such-folder" / "file").string(), someBytes());
}

TEST(File, SizeQueryKeepsTheReadPosition)
{
    testsupport::TemporaryDirectory folder;
    const auto path = (folder / "data.bin").string();
    utils::file::writeBinaryFile(path, someBytes());

    auto stream = utils::file::openBinaryFile(path);
    char first[10];
    stream.read(first, sizeof first);
    // Finding the size must not disturb a reader: ten bytes were read, so the position is still 10
    // afterwards.
    EXPECT_EQ(utils::file::getFileSize(stream), 1000);
    EXPECT_EQ(stream.tellg(), 10);

    auto missing = utils::file::openBinaryFile((folder / "missing").string());
    EXPECT_FALSE(missing);
    // -1 marks a stream that did not open and cannot be mistaken for a file size.
    EXPECT_EQ(utils::file::getFileSize(missing), -1);
}

} // namespace

} // namespace fileTests
