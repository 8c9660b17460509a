#pragma once

// The texts with which the simulated device reports a feature its options leave out: the
// operation's full signature, written out once here as literals (what a compiler would print
// for the function differs between compilers, so it is never generated).

#include "vov/Result.h"

#include <array>
#include <string>
#include <string_view>

namespace tamberly::signatures
{

struct OperationSignature
{
    std::string_view operation;
    std::string_view text;
};

// clang-format off
inline constexpr std::array operationSignatures {
    OperationSignature { "getProductId", "virtual ada::Result<uint32_t> tamberly::VirtualDevice::getProductId() const" },
    OperationSignature { "getProductName", "virtual ada::Result<std::string> tamberly::VirtualDevice::getProductName() const" },
    OperationSignature { "getSerialNumber", "virtual ada::Result<std::string> tamberly::VirtualDevice::getSerialNumber() const" },
    OperationSignature { "getFirmwareVersion", "virtual ada::Result<ada::FirmwareVersion> tamberly::VirtualDevice::getFirmwareVersion() const" },
    OperationSignature { "getFirmwareIsEncrypted", "virtual ada::Result<bool> tamberly::VirtualDevice::getFirmwareIsEncrypted(const ada::FirmwareSegment &) const" },
    OperationSignature { "getSampleRate", "virtual ada::Result<utils::SampleRate> tamberly::VirtualDevice::getSampleRate() const" },
    OperationSignature { "getClocks", "virtual ada::Result<ada::Clocks> tamberly::VirtualDevice::getClocks() const" },
    OperationSignature { "getClockSource", "virtual ada::Result<ada::Clock> tamberly::VirtualDevice::getClockSource() const" },
    OperationSignature { "setClockSource", "virtual ada::Result<void> tamberly::VirtualDevice::setClockSource(ada::Clock::Id)" },
    OperationSignature { "setExternalClockFollow", "virtual ada::Result<void> tamberly::VirtualDevice::setExternalClockFollow(ada::Enabled)" },
    OperationSignature { "getExternalClockFollow", "virtual ada::Result<ada::ExternalClockFollow> tamberly::VirtualDevice::getExternalClockFollow() const" },
    OperationSignature { "getDigitalIoConfig", "virtual ada::Result<ada::DigitalIoConfig> tamberly::VirtualDevice::getDigitalIoConfig() const" },
    OperationSignature { "getActiveMonitorGroup", "virtual ada::Result<ada::MonitorGroup> tamberly::VirtualDevice::getActiveMonitorGroup() const" },
    OperationSignature { "getMonitorGroupEntries", "virtual ada::Result<std::vector<ada::MonitorGroupEntry>> tamberly::VirtualDevice::getMonitorGroupEntries(ada::MonitorGroup) const" },
    OperationSignature { "getDspPresetIndexForChannel", "virtual ada::Result<int> tamberly::VirtualDevice::getDspPresetIndexForChannel(ada::SourceId) const" },
    OperationSignature { "setPhantomPowerForChannel", "virtual ada::Result<void> tamberly::VirtualDevice::setPhantomPowerForChannel(ada::SourceId, bool)" },
    OperationSignature { "setPadForChannel", "virtual ada::Result<void> tamberly::VirtualDevice::setPadForChannel(ada::SourceId, bool)" },
    OperationSignature { "setDriveEnabledForChannel", "virtual ada::Result<void> tamberly::VirtualDevice::setDriveEnabledForChannel(ada::SourceId, ada::Enabled)" },
    OperationSignature { "setDriveAmountForChannel", "virtual ada::Result<void> tamberly::VirtualDevice::setDriveAmountForChannel(ada::SourceId, int)" },
    OperationSignature { "setConsoleEnabledForChannel", "virtual ada::Result<void> tamberly::VirtualDevice::setConsoleEnabledForChannel(ada::SourceId, ada::Enabled)" },
    OperationSignature { "setConsoleAmountForChannel", "virtual ada::Result<void> tamberly::VirtualDevice::setConsoleAmountForChannel(ada::SourceId, int)" },
    OperationSignature { "getPreampGainRangeForChannel", "virtual ada::Result<ada::GainRange> tamberly::VirtualDevice::getPreampGainRangeForChannel(ada::SourceId) const" },
    OperationSignature { "getMultiAutoGainState", "virtual ada::Result<ada::MultiAutoGainState> tamberly::VirtualDevice::getMultiAutoGainState() const" },
    OperationSignature { "getMultiAutoGainChannels", "virtual ada::Result<std::vector<ada::SourceId>> tamberly::VirtualDevice::getMultiAutoGainChannels() const" },
    OperationSignature { "enterMultiAutoGainSelectState", "virtual ada::Result<void> tamberly::VirtualDevice::enterMultiAutoGainSelectState()" },
    OperationSignature { "setSelectedMultiAutoGainChannels", "virtual ada::Result<void> tamberly::VirtualDevice::setSelectedMultiAutoGainChannels(const std::vector<ada::SourceId> &)" },
    OperationSignature { "startMultiAutoGain", "virtual ada::Result<void> tamberly::VirtualDevice::startMultiAutoGain()" },
    OperationSignature { "startMultiAutoGainForChannels", "virtual ada::Result<void> tamberly::VirtualDevice::startMultiAutoGainForChannels(const std::vector<ada::SourceId> &)" },
    OperationSignature { "cancelMultiAutoGain", "virtual ada::Result<void> tamberly::VirtualDevice::cancelMultiAutoGain()" },
    OperationSignature { "setAutoGainTargetLevel", "virtual ada::Result<void> tamberly::VirtualDevice::setAutoGainTargetLevel(const utils::Level &)" },
    OperationSignature { "getAutoGainTargetLevel", "virtual ada::Result<utils::Level> tamberly::VirtualDevice::getAutoGainTargetLevel() const" },
    OperationSignature { "setDirectMonitor", "virtual ada::Result<void> tamberly::VirtualDevice::setDirectMonitor(ada::DirectMonitor)" },
    OperationSignature { "getDirectMonitor", "virtual ada::Result<ada::DirectMonitor> tamberly::VirtualDevice::getDirectMonitor() const" },
    OperationSignature { "setDirectMonitorEnabled", "virtual ada::Result<void> tamberly::VirtualDevice::setDirectMonitorEnabled(bool)" },
    OperationSignature { "getDirectMonitorEnabled", "virtual ada::Result<bool> tamberly::VirtualDevice::getDirectMonitorEnabled() const" },
    OperationSignature { "setDirectMonitorMode", "virtual ada::Result<void> tamberly::VirtualDevice::setDirectMonitorMode(ada::DirectMonitorMode)" },
    OperationSignature { "getDirectMonitorMode", "virtual ada::Result<ada::DirectMonitorMode> tamberly::VirtualDevice::getDirectMonitorMode() const" },
    OperationSignature { "getMixerPan", "virtual ada::Result<ada::PanPosition> tamberly::VirtualDevice::getMixerPan(ada::MixId, ada::SourceId) const" },
};
// clang-format on

// The signature of an operation of the table; any other name does not compile.
consteval std::string_view of(std::string_view operation)
{
    for (const auto& signature : operationSignatures)
        if (signature.operation == operation)
            return signature.text;
    throw "no signature text for this operation";
}

inline utils::unexpected<utils::Error> notImplemented(std::string_view signature)
{
    return vov::result::error<vov::NotImplemented>(std::string(signature));
}

} // namespace tamberly::signatures
