#pragma once

#include "pal/Device.h"
#include "utils/Error.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kdp
{

// Named NVM segments. Failures come back as errors with fixed messages; through the device
// proxy, erase, program and download are already retried underneath.

// The device's index of the segment; "invalid segment index" when it has none by that name.
utils::Result<std::uint32_t> getSegmentIndex(const Pal::Device& device, const std::string& name);
// Erases the segment, then programs `data` from its start (without the CRC check).
utils::Result<void> updateNvmSegment(Pal::Device& device, const std::vector<std::byte>& data, const std::string& name);
// The whole segment, or its first `limit` bytes; a limit of 0 or beyond the segment reads it all.
utils::Result<std::vector<std::byte>> downloadNvmSegment(
    Pal::Device& device, const std::string& name, std::optional<std::size_t> limit);
utils::Result<void> eraseNvmSegment(Pal::Device& device, const std::string& name);

// One device and one segment name bound together. The device must outlive the facade.
class NvmSegmentFacade
{
public:
    NvmSegmentFacade(Pal::Device& device, std::string name);
    virtual ~NvmSegmentFacade() = default;

    static NvmSegmentFacade appUpgrade(Pal::Device& device);
    static NvmSegmentFacade appSettings(Pal::Device& device);
    static NvmSegmentFacade appEnv(Pal::Device& device);

    utils::Result<void> update(const std::vector<std::byte>& data);
    utils::Result<std::vector<std::byte>> download();
    utils::Result<std::vector<std::byte>> downloadPartial(std::size_t limit);
    utils::Result<void> erase();
    // The transport offers no way to ask a segment's attributes: always an error.
    utils::Result<bool> isEncrypted() const;

    const std::string& getName() const noexcept { return name; }

private:
    Pal::Device& device;
    std::string name;
};

} // namespace kdp
