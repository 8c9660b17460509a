#pragma once

// The older control software's machine as tests script it: installed or not, its server running
// or not, an uninstallation that succeeds or fails and can be held until the test releases it.

#include "app/LegacySystem.h"

#include "utils/WaitableEvent.h"

#include <atomic>
#include <vector>

namespace tamberly::test
{

class FakeLegacySystem : public LegacySystem
{
public:
    bool isApplicationInstalled() const override { return installed; }
    bool isServerRunning() const override
    {
        const auto check = ++serverChecks;
        return serverRunning || (serverBackFromCheck > 0 && check >= serverBackFromCheck);
    }
    utils::Result<void> uninstall() override
    {
        ++uninstalls;
        if (holdUninstall)
            release.wait();
        if (! uninstallSucceeds)
            return utils::unexpected(utils::error("refused by the user"));
        installed = false;
        return {};
    }
    std::vector<juce::String> getInstalledApplicationVersions() const override { return versions; }

    std::atomic<bool> installed = false;
    std::atomic<bool> serverRunning = false;
    std::atomic<bool> uninstallSucceeds = true;
    bool holdUninstall = false;
    std::atomic<int> uninstalls = 0;
    // The server answers as running from this check on (1 the first), as one that restarts does.
    int serverBackFromCheck = 0;
    mutable std::atomic<int> serverChecks = 0;
    utils::WaitableEvent release;
    std::vector<juce::String> versions;
};

} // namespace tamberly::test
