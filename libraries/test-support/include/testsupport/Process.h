#pragma once

// Runs tools that the tests check against (zip, unzip, python3, coreutils) without a shell.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport
{

struct ProcessResult
{
    int exitCode = -1; // -1 when the program could not be started or did not exit normally
    std::string output; // what the program wrote to its standard output
};

// Runs arguments[0] (searched in PATH) with the arguments, feeding `input` to its standard
// input, in `workingDirectory` when one is given.
ProcessResult runProcess(const std::vector<std::string>& arguments, std::string_view input = {},
    const std::filesystem::path& workingDirectory = {});

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TemporaryDirectory
{
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const noexcept { return folder; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return folder / name; }

private:
    std::filesystem::path folder;
};

} // namespace testsupport
