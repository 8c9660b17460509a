#pragma once

// The answers to the generic device requests, one function per record. They run on the device's
// task sequencer inside its request operation, against the transport device and an app space
// made for that one request. Transport exceptions are not caught here.

#include "vov/requests/Commands.h"

#include "kdp/AppSpace.h"
#include "utils/Error.h"
#include "utils/Level.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pal
{
class Device;
}

namespace vov::kdp
{

utils::Result<std::string> getAppSpaceMember(
    Pal::Device& device, ::kdp::AppSpace& appSpace, const commands::GetAppSpaceMember& request);
// The value must fit the integers it lands in: the writer would keep only their low bytes.
utils::Result<void> setAppSpaceMember(
    Pal::Device& device, ::kdp::AppSpace& appSpace, const commands::SetAppSpaceMember& request);
utils::Result<std::vector<std::string>> getAppSpaceMemberNames(
    Pal::Device& device, ::kdp::AppSpace& appSpace, const commands::GetAppSpaceMemberNames& request);
utils::Result<std::uint32_t> getBufferSize(
    Pal::Device& device, ::kdp::AppSpace& appSpace, const commands::GetBufferSize& request);
utils::Result<void> setBufferSize(
    Pal::Device& device, ::kdp::AppSpace& appSpace, const commands::SetBufferSize& request);
utils::Result<commands::MixerConfig> getMixerConfig(
    Pal::Device& device, ::kdp::AppSpace& appSpace, const commands::GetMixerConfig& request);
// Both mixer requests refuse an output or input beyond the device's mixer.
utils::Result<utils::Level> getMixerLevel(
    Pal::Device& device, ::kdp::AppSpace& appSpace, const commands::GetMixerLevel& request);
utils::Result<void> setMixerLevel(
    Pal::Device& device, ::kdp::AppSpace& appSpace, const commands::SetMixerLevel& request);
utils::Result<std::vector<utils::Level>> getPeaks(
    Pal::Device& device, ::kdp::AppSpace& appSpace, const commands::GetPeaks& request);
utils::Result<std::string> getMetadata(
    Pal::Device& device, ::kdp::AppSpace& appSpace, const commands::GetMetadata& request);

} // namespace vov::kdp
