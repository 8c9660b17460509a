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
