#pragma once

// While it lives, closing a descriptor of a file whose path holds the text given closes it and
// then fails with "Input/output error", as a network share reports on close a write it could not
// finish after every write and flush had succeeded. Every other close goes through untouched.
// One at a time.

#include <string>

namespace tamberly::test
{

class FailingClose
{
public:
    explicit FailingClose(std::string pathPart);
    ~FailingClose();

    FailingClose(const FailingClose&) = delete;
    FailingClose& operator=(const FailingClose&) = delete;

    // How many closes it failed so far.
    int getFailures() const;
};

} // namespace tamberly::test
