#pragma once

// The maker's older control software as this machine has it: its application, its background
// server and their removal. This platform has none of it; tests give a fake.

#include "utils/Error.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace tamberly
{

class LegacySystem
{
public:
    virtual ~LegacySystem() = default;

    virtual bool isApplicationInstalled() const = 0;
    virtual bool isServerRunning() const = 0;
    // Removes the server and the application; an error saying why when that failed or was
    // refused. Called on a worker thread.
    virtual utils::Result<void> uninstall() = 0;
    // The versions of the older applications installed for the whole machine.
    virtual std::vector<juce::String> getInstalledApplicationVersions() const = 0;

    // Nothing installed, nothing running, and nothing to uninstall.
    static std::shared_ptr<LegacySystem> createForPlatform();
};

} // namespace tamberly
