/*
 * Simulates a firmware update and a restart with timers. An update takes two calls in order:
 * updateFirmwareSegment checks the request and marks the update as pending, then reset starts the
 * timer that completes it. A reset with nothing pending is a plain restart. Both end in a
 * dispatched action that carries the device's options, and one product also reports progress step
 * by step in between.
 */
#include "device/VirtualDevice.h"

#include "device/Firmware.h"

#include "model/actions/FirmwareUpdateActions.h"

#include "vov/Result.h"

#include <cmath>

namespace tamberly
{

namespace
{

constexpr unsigned int veskFourthGenProductId = 0x4E1D;
constexpr std::chrono::milliseconds updateCompletionDelay { 3000 };
constexpr std::chrono::milliseconds restartDelay { 1000 };
// The whole run of the simulated steps; a step is reported at its share of it.
constexpr double progressRunSeconds = 3.0;
constexpr int simulatedComponentCount = 3;

// A step at 5 percent is due after 150 ms and the one at 95 percent after 2850 ms.
std::chrono::milliseconds delayOf(const FirmwareProgressStep& step)
{
    return std::chrono::milliseconds { std::lround(step.percentage / 100.0 * progressRunSeconds * 1000.0) };
}

} // namespace

// An unset product id compares unequal, so it gives false.
bool usesVovFirmwareUpdater(std::optional<unsigned int> productId)
{
    return productId == veskFourthGenProductId;
}

// Yields 16 values, 15, 20 and so on up to 90. Both ends are included, and counting in int keeps
// the steps exact.
std::vector<float> buildEspPercentages()
{
    std::vector<float> percentages;
    for (int percentage = 15; percentage <= 90; percentage += 5)
        percentages.push_back(float(percentage));
    return percentages;
}

// Built once on first use, and the reference stays valid afterwards. The list holds 18 steps with
// rising percentages, so its order is also the order in time. The component indices 0 to 2 have to
// stay below simulatedComponentCount.
const std::vector<FirmwareProgressStep>& getFirmwareProgressSteps()
{
    static const auto steps = []
    {
        std::vector<FirmwareProgressStep> built { { "Bootstrap", { "Bootstrap" }, 5.0f, 0 } };
        for (const auto percentage : buildEspPercentages())
            built.push_back({ "ESP32", { "ESP32" }, percentage, 1 });
        built.push_back({ "App", { "XMOS" }, 95.0f, 2 });
        return built;
    }();
    return steps;
}

// Name and segment are copied into the task, but the dispatcher is held by reference and has to
// outlive it.
std::function<void()> buildProgressTask(std::string name, float percentage, const vov::FirmwareSegment& segment,
    unsigned long componentIndex, const korvalund::ActionDispatcher& dispatcher)
{
    return [name = std::move(name), percentage, segment, componentIndex, &dispatcher]
    {
        dispatcher.dispatch<actions::ReportVovFirmwareUpdateStatus>(vov::firmwareUpdate::UpdatingSegmentProgress {
            name, segment.name, percentage, int(componentIndex), simulatedComponentCount });
    };
}

vov::Result<void> VirtualDevice::updateFirmwareSegment(
    const vov::FirmwareSegment& segment, const std::vector<std::byte>& image)
{
    // An unset product id is looked up as 0. The three checks come before any change, so a refused
    // call leaves the pending mark and the running reports as they were.
    const auto productId = options.productId.value_or(0);
    if (! bundledFirmware::findFirmware(productId))
        return vov::result::error("No firmware was found for the virtual device with pid " + std::to_string(productId));
    if (image.empty())
        return vov::result::error("Firmware image is invalid");
    if (segment.name != "App_Upgrade")
        return vov::result::error("Tried to update the wrong segment on a virtual device");

    if (usesVovFirmwareUpdater(options.productId))
    {
        const auto& steps = getFirmwareProgressSteps();
        // One slot per step, under the same index. Reports still waiting from an earlier call keep
        // their slots here and are cancelled one by one in the loop, so two updates do not mix
        // their progress.
        firmwareProgressTasks.resize(steps.size());
        for (std::size_t index = 0; index < steps.size(); ++index)
        {
            const auto& step = steps[index];
            if (const auto waiting = std::exchange(firmwareProgressTasks[index], std::nullopt))
                cancelTask(*waiting);
            // The report goes through the device's own bus handle: the task is destroyed as soon
            // as it has run, before its action is delivered.
            firmwareProgressTasks[index] = runDelayed(
                [index,
                    report = buildProgressTask(step.name, step.percentage, step.segment, step.componentIndex,
                        dispatcher)](VirtualDevice& device)
                {
                    // Clears the handle of the task now running, so that a later update does not
                    // try to cancel it.
                    device.firmwareProgressTasks[index].reset();
                    report();
                },
                delayOf(step));
        }
    }
    // Nothing is installed yet; the mark makes the next reset finish the update instead of
    // restarting.
    firmwareUpdatePending = true;
    return {};
}

vov::Result<void> VirtualDevice::reset()
{
    if (firmwareUpdatePending)
    {
        // The mark is used up here, so one accepted segment leads to one completion and a further
        // reset is a plain restart.
        firmwareUpdatePending = false;
        if (const auto waiting = std::exchange(firmwareUpdateTask, std::nullopt))
            cancelTask(*waiting);
        firmwareUpdateTask = runDelayed(
            [](VirtualDevice& device)
            {
                device.firmwareUpdateTask.reset();
                device.resolveVirtualFirmwareUpdate();
            },
            updateCompletionDelay);
        return {};
    }
    // Repeated resets share one timer: the waiting restart is dropped and the delay begins anew.
    if (const auto waiting = std::exchange(restartTask, std::nullopt))
        cancelTask(*waiting);
    restartTask = runDelayed(
        [](VirtualDevice& device)
        {
            device.restartTask.reset();
            device.resolveVirtualRestart();
        },
        restartDelay);
    return {};
}

// Replaces the whole state at once, while the product id and other options not named here stay.
// The sample rate changes only if a factory value is known.
vov::Result<void> VirtualDevice::restoreFactoryDefaults()
{
    options.state = options.factoryDefaultState;
    meterPlan.reset();
    if (options.factoryDefaultSampleRate)
        options.sampleRate = options.factoryDefaultSampleRate;
    if (options.msdMode)
        options.msdMode = false;
    return {};
}

// Nothing is dispatched if the firmware cannot be found at this point, or for a sabotage method
// not listed below.
void VirtualDevice::resolveVirtualFirmwareUpdate()
{
    const auto firmware = bundledFirmware::findFirmware(options.productId.value_or(0));
    if (! firmware)
        return;
    std::string version;
    switch (options.firmwareUpdateSabotageMethod)
    {
        case FirmwareUpdateSabotageMethod::noSabotage:
            version = firmware->version.toStdString();
            break;
        case FirmwareUpdateSabotageMethod::errorDuringUpload:
        case FirmwareUpdateSabotageMethod::failToUpdateDevice:
        case FirmwareUpdateSabotageMethod::timeout:
            version = "0.0.0.0";
            break;
        default:
            return;
    }
    // The new version travels in the options handed to the action.
    dispatcher.dispatch<actions::ResolveVirtualDeviceFirmwareUpdate>(options.withFirmwareVersion(version));
}

void VirtualDevice::resolveVirtualRestart()
{
    dispatcher.dispatch<actions::ResolveVirtualDeviceRestart>(options);
}

} // namespace tamberly
