#pragma once

#include <string>

namespace utils
{

// Held by the application for its whole life so that an installer can tell that it runs.
// Installers on Linux (the package manager) do not look for it, so it holds nothing.
class ApplicationInstallerMutex
{
public:
    explicit ApplicationInstallerMutex(const std::string& name) noexcept { (void)name; }
    ApplicationInstallerMutex(const ApplicationInstallerMutex&) = delete;
    ApplicationInstallerMutex& operator=(const ApplicationInstallerMutex&) = delete;
};

} // namespace utils
