#include "deviceemulator/RecordingDelegate.h"

namespace deviceemulator
{

void RecordingDelegate::mount()
{
    std::lock_guard lock(mutex);
    ++mounts;
}

void RecordingDelegate::unmount()
{
    std::lock_guard lock(mutex);
    ++unmounts;
}

void RecordingDelegate::firmwareProgress(std::uint32_t percent, FirmwareOperation operation)
{
    std::lock_guard lock(mutex);
    progress.emplace_back(operation, percent);
}

void RecordingDelegate::userDcpReceived(std::uint32_t bits)
{
    std::lock_guard lock(mutex);
    notifications.push_back(bits);
}

int RecordingDelegate::getMountCount() const
{
    std::lock_guard lock(mutex);
    return mounts;
}

int RecordingDelegate::getUnmountCount() const
{
    std::lock_guard lock(mutex);
    return unmounts;
}

std::vector<RecordingDelegate::Progress> RecordingDelegate::getProgress() const
{
    std::lock_guard lock(mutex);
    return progress;
}

std::vector<std::uint32_t> RecordingDelegate::getProgress(FirmwareOperation operation) const
{
    std::lock_guard lock(mutex);
    std::vector<std::uint32_t> percents;
    for (const auto& [op, percent] : progress)
        if (op == operation)
            percents.push_back(percent);
    return percents;
}

std::vector<std::uint32_t> RecordingDelegate::getNotifications() const
{
    std::lock_guard lock(mutex);
    return notifications;
}

void RecordingDelegate::clear()
{
    std::lock_guard lock(mutex);
    mounts = 0;
    unmounts = 0;
    progress.clear();
    notifications.clear();
}

} // namespace deviceemulator
