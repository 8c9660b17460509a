#pragma once

// The device layer's bundle updater: writes the components of a firmware bundle that fit a
// device, one after another, resets the device and waits for it to come back. Each update runs
// on the updater's own sequencer, "Firmware Updater", which is also where its callbacks run.

#include "vov/Device.h"
#include "vov/Exception.h"
#include "vov/FirmwareBundle.h"
#include "vov/FirmwareUpdaterStatus.h"
#include "vov/Vov.h"

#include "utils/TaskSequencer.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace vov::firmwareUpdate
{

namespace error
{

// The device left the bus while a component was being written to it.
class DisconnectDuringUpdate : public vov::Exception
{
public:
    DisconnectDuringUpdate()
        : Exception("Device disconnected during firmware update")
    {
    }
};

} // namespace error

// Whether the device holds every condition. The names a condition may use: "productId" (the
// product as "0x4E1D" in either case, or in decimal), "serialNumber" and "firmwareVersion"
// (four dot-separated numbers, missing ones 0). Another name, or a failed read, is an error.
// Waits for the device.
utils::expected<bool, utils::Error> conditionsHold(const Device& device, const Conditions& conditions);

// The components whose conditions the device holds, in bundle order; an error when a
// condition cannot be checked. Waits for the device.
utils::expected<std::vector<const BundleComponent*>, utils::Error> findFittingComponents(
    const Device& device, const Bundle& bundle);

// Used from one thread (the message thread in the application); the callbacks run on the
// updater's sequencer.
class Updater
{
public:
    using StatusFunction = std::function<void(const Status&)>;
    // Called just before the reset, once per written component that the reset installs.
    using ComponentFunction = std::function<void(const Device&, const BundleComponent&)>;

    struct Timeouts
    {
        // From the start of a component's write to the device's report that it is written.
        std::chrono::milliseconds segmentWrite { std::chrono::minutes { 5 } };
        // From the reset to the device's disconnection.
        std::chrono::milliseconds disconnect { std::chrono::seconds { 30 } };
        // From the disconnection to a device with the same serial number connecting.
        std::chrono::milliseconds reconnect { std::chrono::minutes { 2 } };
    };

    explicit Updater(Vov& registry);
    Updater(Vov& registry, Timeouts timeouts);
    // Stops a running update at its next wait; it reports nothing more.
    ~Updater();

    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Returns at once; the future is ready when the update has ended, and may be dropped. The
    // update ends with exactly one Success or Fail, unless the updater is destroyed first.
    std::future<void> updateFirmware(
        const Device& device, const Bundle& bundle, StatusFunction onStatus, ComponentFunction onComponent);

    // What a running update waits on, shared with it.
    struct Stop;

private:
    Vov& registry;
    const Timeouts timeouts;
    std::shared_ptr<Stop> stop;
    utils::TaskSequencer sequencer { "Firmware Updater" };
};

} // namespace vov::firmwareUpdate
