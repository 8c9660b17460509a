#pragma once

// A registry without a transport, into which tests connect scripted devices as the application
// connects simulated ones, and the delay seam that fires a delay when the test says so.

#include "device/MediationDelays.h"
#include "device/testsupport/ScriptedDevice.h"

#include "vov/Vov.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mediationkit
{

// A registry that finds no hardware: only the devices that tests add, simulated ones included.
// It fits the device mediation's registry seam.
std::shared_ptr<vov::Vov> makeRegistryWithoutTransport(std::unique_ptr<vov::DeviceSupport> support);

class MediationKit
{
public:
    MediationKit();
    ~MediationKit();

    // Adds the device through the registry, as a simulated device is added, and returns its
    // handle once the registry has announced it. Keep a reference to script it further: it lives
    // while the registry holds it.
    vov::Device connect(std::unique_ptr<ScriptedDevice> device);
    void disconnect(const vov::Device& device);

    vov::Vov& getRegistry() { return *registry; }

private:
    std::shared_ptr<vov::Vov> registry;
};

// Records every delay asked for; a delay runs only when the test fires it, at once, however long
// it is. Message thread only, as the seam is.
class ManualDelays : public tamberly::MediationDelays
{
public:
    std::unique_ptr<Pending> schedule(std::chrono::milliseconds delay, std::function<void()> task) override;

    // The delays still pending, in the order asked.
    std::vector<std::chrono::milliseconds> getPending() const;
    // Runs every pending delay of that length (all of them without one); returns how many ran.
    int fire(std::optional<std::chrono::milliseconds> delay = std::nullopt);

private:
    struct Entry
    {
        std::chrono::milliseconds delay;
        std::function<void()> task;
        bool cancelled = false;
    };
    class Handle;

    std::vector<std::shared_ptr<Entry>> entries;
};

} // namespace mediationkit
