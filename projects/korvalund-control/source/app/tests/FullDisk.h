#pragma once

// While it lives, every write of a byte to a regular file by this process fails with "File too
// large", as writes fail on a full disk: the process's file-size limit is 0 and SIGXFSZ is
// ignored, so that the write fails instead of the process ending. With room given, a file may
// grow to that many bytes and no further, as on a disk with that much room left for one file.
// Files can still be created, read, renamed and removed. Unlike a read-only folder, it binds a
// test run as root too. Message thread only; nothing else of the test may write files meanwhile.

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace tamberly::test
{

class FullDisk
{
public:
    explicit FullDisk(rlim_t room = 0)
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        EXPECT_EQ(::sigaction(SIGXFSZ, &ignore, &previousAction), 0);
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
        auto full = previousLimit;
        full.rlim_cur = room;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    }

    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &previousLimit);
        ::sigaction(SIGXFSZ, &previousAction, nullptr);
    }

    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    struct rlimit previousLimit = {};
    struct sigaction previousAction = {};
};

} // namespace tamberly::test
