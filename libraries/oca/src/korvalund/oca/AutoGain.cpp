#include "korvalund/oca/AutoGain.h"

#include "utils/Debug.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace korvalund::oca::detail
{

OcaMultiChannelAutoGainBlockAdapter::OcaMultiChannelAutoGainBlockAdapter(
    std::shared_ptr<DeviceControlAdapter> controlAdapter)
    : StaticBlockAdapter("MultiChannelAutoGain")
    , controlAdapter(std::move(controlAdapter))
    , _startAutoGain("StartAutoGainCommand",
          this->controlAdapter->makeCommandCallback<&DeviceControlAdapter::startMultiChannelAutoGain>())
    , _cancelAutoGain("CancelAutoGainCommand",
          this->controlAdapter->makeCommandCallback<&DeviceControlAdapter::cancelMultiChannelAutoGain>())
    , _beginChannelSelection("BeginChannelSelectionCommand",
          this->controlAdapter->makeCommandCallback<&DeviceControlAdapter::beginMultiChannelAutoGainSelection>())
{
    updateAutoGainStage(MultiChannelAutoGainStage::idle);
}

std::vector<aes70::device::object*> OcaMultiChannelAutoGainBlockAdapter::list_members()
{
    return { &stage, &_startAutoGain, &_cancelAutoGain, &_beginChannelSelection };
}

void OcaMultiChannelAutoGainBlockAdapter::updateAutoGainStage(MultiChannelAutoGainStage value)
{
    const auto name = remoteName(value);
    utils::assertTrue(! name.empty());
    if (! name.empty())
        stage.update(std::string(name));
}

OcaAutoGainBlockAdapter::OcaAutoGainBlockAdapter(
    std::shared_ptr<DeviceControlAdapter> controlAdapter, std::chrono::milliseconds duration)
    : StaticBlockAdapter("AutoGain")
    , multiChannel(std::move(controlAdapter))
{
    constexpr auto largest = static_cast<std::chrono::milliseconds::rep>(std::numeric_limits<std::uint32_t>::max());
    durationMs.update(
        static_cast<std::uint32_t>(std::clamp<std::chrono::milliseconds::rep>(duration.count(), 0, largest)));
}

std::vector<aes70::device::object*> OcaAutoGainBlockAdapter::list_members()
{
    return { &durationMs, &multiChannel };
}

} // namespace korvalund::oca::detail
