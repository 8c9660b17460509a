/*
 * Points the process's standard error descriptor at an unlinked temporary file for the object's
 * lifetime, so output from C++ streams, stdio and raw writes alike lands there and can be read
 * back at any time.
 */
#include "testsupport/StandardErrorCapture.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <unistd.h>

namespace testsupport
{

StandardErrorCapture::StandardErrorCapture()
{
    char name[] = "/tmp/standard-error-XXXXXX";
    file = ::mkstemp(name);
    if (file < 0)
        return;
    ::unlink(name);
    std::cerr.flush();
    std::fflush(stderr);
    saved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
}

StandardErrorCapture::~StandardErrorCapture()
{
    std::cerr.flush();
    std::fflush(stderr);
    if (saved >= 0)
    {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    if (file >= 0)
        ::close(file);
}

std::string StandardErrorCapture::text() const
{
    std::cerr.flush();
    std::fflush(stderr);
    std::string text;
    if (file < 0)
        return text;
    char buffer[4096];
    for (off_t offset = 0;;)
    {
        // Reads at an explicit offset: moving the descriptor's own offset, which standard error
        // now shares, would move where the next write lands.
        const auto read = ::pread(file, buffer, sizeof buffer, offset);
        if (read <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(read));
        offset += read;
    }
    return text;
}

} // namespace testsupport
