/*
 * Collects device callbacks for later inspection: the four overrides take in mounts, progress
 * steps and notification bits, the getters hand the totals and lists out by value, and clear sits
 * between phases of a test.
 */
#pragma once

#include "pal/DeviceDelegate.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace deviceemulator
{

// A device delegate that remembers what it was told. Calls may come from any thread.
class RecordingDelegate : public Pal::DeviceDelegate
{
public:
    using Progress = std::pair<FirmwareOperation, std::uint32_t>;

    void mount() override;
    void unmount() override;
    void firmwareProgress(std::uint32_t percent, FirmwareOperation operation) override;
    void userDcpReceived(std::uint32_t bits) override;

    int getMountCount() const;
    int getUnmountCount() const;
    std::vector<Progress> getProgress() const;
    std::vector<std::uint32_t> getProgress(FirmwareOperation operation) const;
    std::vector<std::uint32_t> getNotifications() const;
    void clear();

private:
    // Mutable so that the const getters can lock it too.
    mutable std::mutex mutex;
    int mounts = 0;
    int unmounts = 0;
    std::vector<Progress> progress;
    std::vector<std::uint32_t> notifications;
};

} // namespace deviceemulator
