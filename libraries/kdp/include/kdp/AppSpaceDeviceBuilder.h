#pragma once

// Builds the device side of an app space over a transport device: the app-space commands of the
// vendor category, and saving to flash by the notification ids that the metadata names, or by a
// strategy of the device family's own for the deferred form.

#include "kdp/AppSpace.h"
#include "kdp/appspace/Notifications.h"
#include "kdp/metadata/Metadata.h"
#include "utils/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace Pal
{
class Device;
}

namespace kdp
{

class SaveToFlashError : public std::runtime_error
{
public:
    SaveToFlashError();
};

using SaveToFlashStrategy = std::function<utils::Result<void>(AppSpace::Device&)>;

// Sends the id through the device's notify; without an id it sends nothing and fails with
// SaveToFlashError.
SaveToFlashStrategy defaultSaveToFlashImplementation(std::optional<appspace::NotificationToDevice> notification);

class AppSpaceDeviceBuilder
{
public:
    // The transport device must outlive the built device.
    AppSpaceDeviceBuilder(Pal::Device& device, metadata::Metadata metadata);
    ~AppSpaceDeviceBuilder();
    AppSpaceDeviceBuilder(const AppSpaceDeviceBuilder&) = delete;
    AppSpaceDeviceBuilder& operator=(const AppSpaceDeviceBuilder&) = delete;

    // Replaces an earlier strategy; the function must be callable.
    AppSpaceDeviceBuilder& withDeferredSaveToFlashStrategy(SaveToFlashStrategy strategy);

    // Moves the builder's state into the device; only the destructor may follow.
    std::unique_ptr<AppSpace::Device> build();

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace kdp
