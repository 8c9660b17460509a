#include "deviceemulator/DeviceState.h"

#include <algorithm>
#include <numeric>

namespace deviceemulator
{

Segment* NvmState::findSegment(const std::string& name)
{
    const auto found = std::find_if(segments.begin(), segments.end(), [&](const auto& s) { return s.name == name; });
    return found != segments.end() ? &*found : nullptr;
}

const Segment* NvmState::findSegment(const std::string& name) const
{
    return const_cast<NvmState*>(this)->findSegment(name);
}

std::uint32_t NvmState::getTotalSize() const
{
    if (totalSize)
        return *totalSize;
    return static_cast<std::uint32_t>(std::accumulate(segments.begin(), segments.end(), std::size_t { 0 },
        [](std::size_t sum, const auto& s) { return sum + s.bytes.size(); }));
}

std::vector<std::uint8_t> NvmState::flatten() const
{
    std::vector<std::uint8_t> flash;
    for (const auto& segment : segments)
        flash.insert(flash.end(), segment.bytes.begin(), segment.bytes.end());
    flash.resize(getTotalSize(), 0xFF);
    return flash;
}

std::vector<std::uint8_t> makeAppEnv(const std::string& text, std::size_t segmentSize)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    bytes.resize(std::max(segmentSize, bytes.size()), 0xFF);
    return bytes;
}

DeviceState makeStandardDevice()
{
    DeviceState state;
    state.supportedCategories = { 1, 2, 3, 4 };
    state.system = { .firmwareBuild = 1234, .vendorId = 0x2F1A, .productId = 0x4E10, .serialNumber = 7654321 };

    state.router.tables
        = { std::vector<std::uint32_t>(512), std::vector<std::uint32_t>(256), std::vector<std::uint32_t>(128) };

    state.mixer.outputs = 8;
    state.mixer.inputs = 16;
    state.mixer.coefficients.assign(std::size_t { 8 } * 16, 0);

    state.peaks.meters.assign(32, 0);

    const auto erased = [](std::size_t size) { return std::vector<std::uint8_t>(size, 0xFF); };
    state.nvm.segments = {
        { "App_Upgrade", erased(16384) },
        { "App_Settings", erased(4096) },
        { "App_Env", makeAppEnv("serial_str=KV1234567\n", 4096) },
        { "App_Gold", erased(8192) },
    };
    return state;
}

} // namespace deviceemulator
