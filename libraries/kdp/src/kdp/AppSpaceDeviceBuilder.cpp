#include "kdp/AppSpaceDeviceBuilder.h"

#include "kdp/appspace/DeviceCommunications.h"
#include "kdp/appspace/MetadataParser.h"

#include <stdexcept>

namespace kdp
{

struct AppSpaceDeviceBuilder::Impl
{
    Pal::Device& device;
    metadata::Metadata metadata;
    std::optional<appspace::NotificationToDevice> immediateNotification;
    std::optional<appspace::NotificationToDevice> deferredNotification;
    std::optional<SaveToFlashStrategy> deferredStrategy;
};

namespace
{

class ChannelDevice final : public AppSpace::Device
{
public:
    explicit ChannelDevice(AppSpaceDeviceBuilder::Impl state)
        : communications(state.device)
        , metadata(std::move(state.metadata))
        , immediateNotification(state.immediateNotification)
        , deferredNotification(state.deferredNotification)
        , deferredStrategy(std::move(state.deferredStrategy))
    {
    }

    metadata::Metadata getMetadata() const override { return metadata; }

    utils::Result<void> setAppSpace(const appspace::Slice& slice) override
    {
        return communications.setAppSpaceSlice(slice);
    }

    utils::Result<appspace::Slice> getAppSpace(appspace::AppSpaceRange range) const override
    {
        return communications.getAppSpaceSlice(range);
    }

    utils::Result<void> notify(appspace::NotificationToDevice id) override { return communications.notifyDevice(id); }

    utils::Result<void> saveToFlashImmediate() override
    {
        return defaultSaveToFlashImplementation(immediateNotification)(*this);
    }

    utils::Result<void> saveToFlashDeferred() override
    {
        if (deferredStrategy)
            return (*deferredStrategy)(*this);
        return defaultSaveToFlashImplementation(deferredNotification)(*this);
    }

private:
    appspace::DeviceCommunications communications;
    metadata::Metadata metadata;
    std::optional<appspace::NotificationToDevice> immediateNotification;
    std::optional<appspace::NotificationToDevice> deferredNotification;
    std::optional<SaveToFlashStrategy> deferredStrategy;
};

} // namespace

SaveToFlashError::SaveToFlashError()
    : std::runtime_error("Failed to find save-to-flash notification. Make sure your firmware is up-to-date and "
                         "supports save-to-flash.")
{
}

SaveToFlashStrategy defaultSaveToFlashImplementation(std::optional<appspace::NotificationToDevice> notification)
{
    return [notification](AppSpace::Device& device) -> utils::Result<void>
    {
        if (! notification)
            return utils::unexpected(utils::error(SaveToFlashError()));
        return device.notify(*notification);
    };
}

AppSpaceDeviceBuilder::AppSpaceDeviceBuilder(Pal::Device& device, metadata::Metadata metadata)
    : impl(std::make_unique<Impl>(Impl { device, metadata, appspace::getSaveToFlashImmediateNotification(metadata),
        appspace::getSaveToFlashDeferredNotification(metadata), std::nullopt }))
{
}

AppSpaceDeviceBuilder::~AppSpaceDeviceBuilder() = default;

AppSpaceDeviceBuilder& AppSpaceDeviceBuilder::withDeferredSaveToFlashStrategy(SaveToFlashStrategy strategy)
{
    if (! strategy)
        throw std::invalid_argument("a deferred save-to-flash strategy must be callable");
    impl->deferredStrategy = std::move(strategy);
    return *this;
}

std::unique_ptr<AppSpace::Device> AppSpaceDeviceBuilder::build()
{
    auto state = std::move(impl);
    return std::make_unique<ChannelDevice>(std::move(*state));
}

} // namespace kdp
