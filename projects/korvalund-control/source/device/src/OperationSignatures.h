/*
 * Maps operation names to fixed texts at compile time and turns a missing optional value into an
 * error that carries such a text. A name goes through the lookup while the code is compiled; the
 * resulting view is then passed at run time to the function that reads an optional field, or
 * straight to the one that makes the error. The table is constant and shared by the including
 * sources, so there is no state to set up and no order of calls to keep beyond looking up the text
 * first.
 */
#pragma once

// The texts with which the simulated device reports a feature its options leave out: the
// operation's full signature, written out once here as literals (what a compiler would print
// for the function differs between compilers, so it is never generated).

#include "vov/Result.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tamberly::signatures
{

// One row of the table. It is a plain aggregate of two views, which lets the rows be written with
// braces and used in constant expressions. The views own nothing; they refer to string literals,
// which live as long as the program, so copies of a row or of its text can be passed around
// freely. A row built from a temporary std::string would not have that property and would leave
// its views dangling once the string was gone.
struct OperationSignature
{
    // The key of the lookup, compared as a whole and with regard to case: getMixLevel and
    // getMixerLevel are separate rows, and neither is found by a part of its name. It holds the
    // bare function name without parameters, so overloads of one name could not be told apart by
    // it. A new row needs a key not used before, because the search stops at the first match and a
    // later row with the same key would not be reached.
    std::string_view operation;
    // Becomes the content of the error word for word. Nothing connects it to a real declaration:
    // the compiler does not compare it with the function it describes, and the lookup does not
    // check that it contains the operation's name. A changed parameter or return type therefore
    // has to be carried over here by hand, and a text copied into the wrong row would compile
    // without complaint. Spacing and qualifiers are part of the text too, so reformatting it
    // changes what the error says.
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
    OperationSignature { "setMixerLevel", "virtual ada::Result<void> tamberly::VirtualDevice::setMixerLevel(ada::MixId, ada::SourceId, const utils::Level &)" },
    OperationSignature { "getMixerLevel", "virtual ada::Result<utils::Level> tamberly::VirtualDevice::getMixerLevel(ada::MixId, ada::SourceId) const" },
    OperationSignature { "setMixerPan", "virtual ada::Result<void> tamberly::VirtualDevice::setMixerPan(ada::MixId, ada::SourceId, ada::PanPosition)" },
    OperationSignature { "setMixerMute", "virtual ada::Result<void> tamberly::VirtualDevice::setMixerMute(ada::MixId, ada::SourceId, bool)" },
    OperationSignature { "getMixerMute", "virtual ada::Result<bool> tamberly::VirtualDevice::getMixerMute(ada::MixId, ada::SourceId) const" },
    OperationSignature { "setMixerSolo", "virtual ada::Result<void> tamberly::VirtualDevice::setMixerSolo(ada::MixId, ada::SourceId, bool)" },
    OperationSignature { "getMixerSolo", "virtual ada::Result<bool> tamberly::VirtualDevice::getMixerSolo(ada::MixId, ada::SourceId) const" },
    OperationSignature { "getMixerEffectiveMute", "virtual ada::Result<bool> tamberly::VirtualDevice::getMixerEffectiveMute(ada::MixId, ada::SourceId) const" },
    OperationSignature { "setMixerParameters", "virtual ada::Result<void> tamberly::VirtualDevice::setMixerParameters(ada::MixId, const ada::MixerParameters &)" },
    OperationSignature { "setMixLevel", "virtual ada::Result<void> tamberly::VirtualDevice::setMixLevel(ada::MixId, const utils::Level &)" },
    OperationSignature { "getMixLevel", "virtual ada::Result<utils::Level> tamberly::VirtualDevice::getMixLevel(ada::MixId) const" },
    OperationSignature { "setMixMute", "virtual ada::Result<void> tamberly::VirtualDevice::setMixMute(ada::MixId, bool)" },
    OperationSignature { "getMixMute", "virtual ada::Result<bool> tamberly::VirtualDevice::getMixMute(ada::MixId) const" },
    OperationSignature { "setMixerSplitToMono", "virtual ada::Result<void> tamberly::VirtualDevice::setMixerSplitToMono(ada::SourceId, bool)" },
    OperationSignature { "setRoutings", "virtual ada::Result<void> tamberly::VirtualDevice::setRoutings(const ada::Routings &)" },
    OperationSignature { "getRoutings", "virtual ada::Result<ada::Routings> tamberly::VirtualDevice::getRoutings() const" },
    OperationSignature { "clearRoutings", "virtual ada::Result<void> tamberly::VirtualDevice::clearRoutings(const std::vector<ada::Routing> &)" },
    OperationSignature { "setOutputHardwareControlForChannel", "virtual ada::Result<void> tamberly::VirtualDevice::setOutputHardwareControlForChannel(ada::DestinationId, bool)" },
    OperationSignature { "getOutputHardwareControlForChannel", "virtual ada::Result<bool> tamberly::VirtualDevice::getOutputHardwareControlForChannel(ada::DestinationId) const" },
    OperationSignature { "setHeadphoneMute", "virtual ada::Result<void> tamberly::VirtualDevice::setHeadphoneMute(ada::DestinationId, bool)" },
    OperationSignature { "getHeadphoneMute", "virtual ada::Result<bool> tamberly::VirtualDevice::getHeadphoneMute(ada::DestinationId) const" },
    OperationSignature { "setMainOutputLevel", "virtual ada::Result<void> tamberly::VirtualDevice::setMainOutputLevel(const utils::Level &)" },
    OperationSignature { "getMainOutputLevel", "virtual ada::Result<utils::Level> tamberly::VirtualDevice::getMainOutputLevel() const" },
    OperationSignature { "setMainOutputMute", "virtual ada::Result<void> tamberly::VirtualDevice::setMainOutputMute(bool)" },
    OperationSignature { "getMainOutputMute", "virtual ada::Result<bool> tamberly::VirtualDevice::getMainOutputMute() const" },
    OperationSignature { "setMainOutputDim", "virtual ada::Result<void> tamberly::VirtualDevice::setMainOutputDim(bool)" },
    OperationSignature { "getMainOutputDim", "virtual ada::Result<bool> tamberly::VirtualDevice::getMainOutputDim() const" },
    OperationSignature { "setMainOutputMonoEnabled", "virtual ada::Result<void> tamberly::VirtualDevice::setMainOutputMonoEnabled(ada::Enabled)" },
    OperationSignature { "getMainOutputMono", "virtual ada::Result<ada::MainOutputMono> tamberly::VirtualDevice::getMainOutputMono() const" },
    OperationSignature { "enableTalkback", "virtual ada::Result<void> tamberly::VirtualDevice::enableTalkback(bool)" },
    OperationSignature { "isTalkbackEnabled", "virtual ada::Result<bool> tamberly::VirtualDevice::isTalkbackEnabled() const" },
    OperationSignature { "setTalkbackIsActive", "virtual ada::Result<void> tamberly::VirtualDevice::setTalkbackIsActive(bool)" },
    OperationSignature { "getTalkbackIsActive", "virtual ada::Result<bool> tamberly::VirtualDevice::getTalkbackIsActive() const" },
    OperationSignature { "setTalkbackDestinations", "virtual ada::Result<void> tamberly::VirtualDevice::setTalkbackDestinations(const std::vector<ada::MixId> &)" },
    OperationSignature { "getTalkbackDestinations", "virtual ada::Result<std::vector<ada::MixId>> tamberly::VirtualDevice::getTalkbackDestinations() const" },
    OperationSignature { "setTalkbackSourceLevel", "virtual ada::Result<void> tamberly::VirtualDevice::setTalkbackSourceLevel(const utils::Level &)" },
    OperationSignature { "getTalkbackSourceLevel", "virtual ada::Result<ada::TalkbackSourceLevel> tamberly::VirtualDevice::getTalkbackSourceLevel() const" },
    OperationSignature { "enableAlternateMonitorSwitching", "virtual ada::Result<void> tamberly::VirtualDevice::enableAlternateMonitorSwitching(bool)" },
    OperationSignature { "isAlternateMonitorSwitchingEnabled", "virtual ada::Result<bool> tamberly::VirtualDevice::isAlternateMonitorSwitchingEnabled() const" },
    OperationSignature { "setActiveMonitorGroup", "virtual ada::Result<void> tamberly::VirtualDevice::setActiveMonitorGroup(ada::MonitorGroup)" },
    OperationSignature { "setMonitorGroupEntries", "virtual ada::Result<void> tamberly::VirtualDevice::setMonitorGroupEntries(ada::MonitorGroup, const std::vector<ada::MonitorGroupEntry> &)" },
    OperationSignature { "getMsdMode", "virtual ada::Result<bool> tamberly::VirtualDevice::getMsdMode() const" },
    OperationSignature { "setVideoCallModeEnabled", "virtual ada::Result<void> tamberly::VirtualDevice::setVideoCallModeEnabled(bool)" },
    OperationSignature { "getVideoCallModeEnabled", "virtual ada::Result<bool> tamberly::VirtualDevice::getVideoCallModeEnabled() const" },
    OperationSignature { "setStreamingMode", "virtual ada::Result<void> tamberly::VirtualDevice::setStreamingMode(ada::StreamingMode)" },
    OperationSignature { "getStreamingMode", "virtual ada::Result<ada::StreamingMode> tamberly::VirtualDevice::getStreamingMode() const" },
    OperationSignature { "setDigitalIoConfig", "virtual ada::Result<void> tamberly::VirtualDevice::setDigitalIoConfig(ada::DigitalIoMode)" },
    OperationSignature { "setInterfaceMode", "virtual ada::Result<void> tamberly::VirtualDevice::setInterfaceMode(ada::InterfaceModeType)" },
    OperationSignature { "getInterfaceMode", "virtual ada::Result<ada::ValueWithOptions<ada::InterfaceModeType>> tamberly::VirtualDevice::getInterfaceMode() const" },
    OperationSignature { "setPhantomPowerPersist", "virtual ada::Result<void> tamberly::VirtualDevice::setPhantomPowerPersist(bool)" },
    OperationSignature { "getPhantomPowerPersist", "virtual ada::Result<bool> tamberly::VirtualDevice::getPhantomPowerPersist() const" },
    OperationSignature { "setLedBrightness", "virtual ada::Result<void> tamberly::VirtualDevice::setLedBrightness(ada::LedBrightness)" },
    OperationSignature { "getLedBrightness", "virtual ada::Result<ada::LedBrightness> tamberly::VirtualDevice::getLedBrightness() const" },
    OperationSignature { "setLedSleep", "virtual ada::Result<void> tamberly::VirtualDevice::setLedSleep(ada::Enabled)" },
    OperationSignature { "getLedSleep", "virtual ada::Result<ada::Enabled> tamberly::VirtualDevice::getLedSleep() const" },
};
// clang-format on

// The signature of an operation of the table; any other name does not compile.
consteval std::string_view of(std::string_view operation)
{
    // A linear search from the top, done by the compiler because the function is consteval, so the
    // length of the table costs nothing at run time. For example, of("getMsdMode") passes over the
    // rows above it and is replaced by the getMsdMode text. The argument has to be a constant
    // expression as well: a name held in an ordinary run-time variable cannot be looked up this
    // way. The returned view refers to the literal and not to the loop variable, so it outlives
    // the call.
    for (const auto& signature : operationSignatures)
        if (signature.operation == operation)
            return signature.text;
    // Reached when no row matched. A throw is not allowed in a constant evaluation, so getting
    // here makes the call ill-formed and stops the build at the place where the name was used; the
    // exception is not thrown in a running program. A misspelt name, or a new operation without
    // its row, therefore shows up when compiling. Were the function merely constexpr, the same
    // mistake could compile and turn into a run-time exception.
    throw "no signature text for this operation";
}

// Returns the bare unexpected value and not a Result of some type, so one plain function serves
// operations with different value types: the conversion to the caller's own Result happens at its
// return statement. It is marked inline because it is an ordinary function defined in a header,
// and without that two sources including the header would define it twice and fail to link. The
// function templates here do not need the keyword for this.
inline utils::unexpected<utils::Error> notImplemented(std::string_view signature)
{
    // The view is copied into a std::string before it goes into the error, so the error does not
    // depend on the memory behind the view. This matters because the parameter accepts a view of
    // anything, not just the table's literals. The copy is made only when a feature is missing,
    // and the error's kind, NotImplemented, lets callers tell this case from other failures
    // without reading the text.
    return vov::result::error<vov::NotImplemented>(std::string(signature));
}

// The field's value, or the operation's signature when the model lacks the feature.
template <typename T>
vov::Result<T> readField(const std::optional<T>& field, std::string_view signature)
{
    // Tests whether a value is present, not what it is. An optional bool that holds false, or a
    // number that holds 0, passes on to the normal return and is reported as a successful read;
    // just the empty optional leads to the error. The signature is used on this path alone, so a
    // caller passes it along with each read at no more cost than copying a view.
    if (! field)
        return notImplemented(signature);
    // Dereferenced only after the check above, since reading an empty optional this way is
    // undefined behaviour. The value is copied into the result because the field is a const
    // reference, so the caller gets its own object, and a later change to the field does not reach
    // a result already returned. T must therefore be copyable, which the vectors and small value
    // types named in the table are if their elements are.
    return *field;
}

} // namespace tamberly::signatures
