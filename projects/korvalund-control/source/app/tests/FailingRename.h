#pragma once

// While it lives, renaming anything to a path that holds the text given fails with the error
// given and changes nothing: a name taken between the look and the move (EEXIST), or a network
// share that fails the move (EIO). Every other rename goes through untouched. One at a time.

#include <string>

namespace tamberly::test
{

class FailingRename
{
public:
    FailingRename(std::string pathPart, int error);
    ~FailingRename();

    FailingRename(const FailingRename&) = delete;
    FailingRename& operator=(const FailingRename&) = delete;

    // How many renames it failed so far.
    int getFailures() const;
};

} // namespace tamberly::test
