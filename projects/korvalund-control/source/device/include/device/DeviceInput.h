#pragma once

// One input channel of a simulated interface: its channel and one optional field per control.
// An empty field means the simulated model lacks the control; its accessors then change
// nothing and fail with vov::NotImplemented carrying the accessor's own name.

#include "model/InputChannel.h"

#include "vov/AutoGain.h"
#include "vov/Channel.h"
#include "vov/InputControls.h"
#include "vov/Result.h"
#include "vov/ValueWrappers.h"

#include "utils/Level.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamberly
{

// What an input reports while an auto-gain run is on: "pending", number 4 of the result, which the
// device layer's enum names after the hardware's other cancellation.
inline constexpr vov::AutoGainResult pendingAutoGainResult { 4 };

struct DeviceInput
{
    // The preamp gain with the range the device reports for it. The instrument range, when
    // there is one, stands in for `range` while the input is in instrument mode.
    struct LevelWithRange
    {
        utils::Level level;
        vov::GainRange range;
        std::optional<vov::GainRange> instrumentRange;

        friend bool operator==(const LevelWithRange&, const LevelWithRange&) = default;
    };

    // How the next simulated auto-gain run on the input ends.
    enum class AutoGainSabotageMode : std::int32_t
    {
        dontSabotage = 0,
        fail = 1,
    };

    using Mode = InputChannel::Mode;
    using List = std::vector<DeviceInput>;

    vov::Channel<vov::SourceId> source { vov::SourceId {}, vov::ChannelType::analogue, 0, {}, {} };
    std::optional<bool> phantomPower;
    std::optional<vov::Drive> drive;
    std::optional<bool> velvane;
    std::optional<vov::VelvaneMode> velvaneMode;
    std::optional<bool> peakward;
    std::optional<bool> highPassFilter;
    std::optional<bool> insert;
    std::optional<Mode> inputMode;
    std::vector<Mode> availableInputModes;
    std::optional<vov::ValueWithOptions<vov::ImpedanceMode>> impedance;
    std::optional<vov::ValueWithOptions<utils::Level>> lineBoost;
    std::optional<vov::Console> console;
    std::optional<bool> pad;
    std::optional<LevelWithRange> preampGain;
    std::optional<bool> autoGainInProgress;
    std::optional<vov::AutoGainResult> autoGainResult;
    std::optional<AutoGainSabotageMode> autoGainSabotageMode;
    // Stereo-linked with the input that `linkedChannelId` names.
    std::optional<bool> linkState;
    std::optional<vov::SourceId> linkedChannelId;

    friend bool operator==(const DeviceInput&, const DeviceInput&) = default;

    // Builders: a copy with one field replaced (an optional one filled).
    DeviceInput withSource(vov::Channel<vov::SourceId> channel) const;
    DeviceInput withPhantomPower(bool value) const;
    DeviceInput withHighPassFilter(bool value) const;
    DeviceInput withInsert(bool value) const;
    DeviceInput withVelvane(bool value) const;
    DeviceInput withVelvaneMode(vov::VelvaneMode value) const;
    DeviceInput withPeakward(bool value) const;
    DeviceInput withAvailableInputModes(std::vector<Mode> modes) const;
    DeviceInput withInputMode(Mode value) const;
    DeviceInput withPreampGain(LevelWithRange value) const;
    DeviceInput withConsole(vov::Console value) const;
    DeviceInput withDrive(vov::Drive value) const;
    DeviceInput withAutoGainInProgress(bool value) const;
    DeviceInput withAutoGainResult(vov::AutoGainResult value) const;
    DeviceInput withLinkState(bool value) const;
    DeviceInput withPad(bool value) const;
    DeviceInput withAutoGainSabotageMode(AutoGainSabotageMode value) const;

    const vov::SourceId& getId() const noexcept { return source.id; }

    vov::Result<void> setPhantomPower(bool value);
    vov::Result<bool> getPhantomPower() const;
    vov::Result<void> setPad(bool value);
    vov::Result<bool> getPad() const;
    vov::Result<void> setHighPassFilterEnabled(bool value);
    vov::Result<bool> getHighPassFilterEnabled() const;
    vov::Result<void> setInsertEnabled(bool value);
    vov::Result<bool> getInsertEnabled() const;
    vov::Result<void> setVelvane(bool value);
    vov::Result<bool> getVelvane() const;
    vov::Result<void> setVelvaneMode(vov::VelvaneMode value);
    vov::Result<vov::VelvaneMode> getVelvaneMode() const;
    vov::Result<void> setLinked(bool value);
    vov::Result<bool> getIsLinked() const;
    vov::Result<vov::SourceId> getLinkedChannelId() const;
    vov::Result<void> setPeakwardEnabled(bool value);
    vov::Result<bool> getPeakwardEnabled() const;
    vov::Result<void> setInputType(vov::InputType type);
    vov::Result<vov::InputType> getInputType() const;
    vov::Result<void> setInputMode(Mode value);
    vov::Result<Mode> getInputMode() const;
    // Only the level changes; both ranges stay. The level is held inside the range the input has
    // now, as the hardware holds it, whoever asks for it: a value from outside the range is stored
    // as the nearer end.
    vov::Result<void> setPreampGain(const utils::Level& level);
    vov::Result<LevelWithRange> getPreampGain() const;
    // The instrument range while the input is on instrument and has one, else `range`.
    vov::Result<vov::GainRange> getPreampGainRange() const;
    vov::Result<void> setAutoGainInProgress(bool value);
    vov::Result<bool> getAutoGainInProgress() const;
    vov::Result<void> setAutoGainResult(vov::AutoGainResult value);
    vov::Result<vov::AutoGainResult> getAutoGainResult() const;
    // Never fails: it fills the field.
    vov::Result<void> setAutoGainSabotageMode(AutoGainSabotageMode value);
    vov::Result<AutoGainSabotageMode> getAutoGainSabotageMode() const;
    vov::Result<void> setImpedanceMode(vov::ImpedanceMode value);
    vov::Result<vov::ValueWithOptions<vov::ImpedanceMode>> getImpedance() const;
    vov::Result<void> setLineBoost(const utils::Level& value);
    vov::Result<vov::ValueWithOptions<utils::Level>> getLineBoost() const;
    vov::Result<void> setConsoleEnabled(vov::Enabled value);
    vov::Result<void> setConsoleAmount(int value);
    vov::Result<vov::Enabled> getConsoleEnabled() const;
    vov::Result<vov::Console> getConsole() const;
    vov::Result<void> setDriveEnabled(vov::Enabled value);
    vov::Result<void> setDriveAmount(int value);
    vov::Result<vov::Drive> getDrive() const;

    // The types of `availableInputModes`, in order.
    std::vector<vov::InputType> getAvailableInputTypes() const;

    // Marks the first offered impedance equal to `mode`; nothing without the control or a match.
    void setImpedanceModeAvailable(vov::ImpedanceMode mode, bool available);
    // Marks the first offered boost within 0.0001 dB of `level`; nothing without the control or a match.
    void setLineBoostAvailable(const utils::Level& level, bool available);

    static std::vector<vov::Channel<vov::SourceId>> toSources(const List& inputs);
    // The first input with the identifier, or the end of the list.
    static List::const_iterator findWithId(const List& inputs, const vov::SourceId& id);
    static List::iterator findWithId(List& inputs, const vov::SourceId& id);
    // "dontSabotage" and "fail" name their modes, compared with case; any other text is dontSabotage.
    static AutoGainSabotageMode toAutoGainSabotageMode(const std::string& text);
    static vov::AutoGainResult toAutoGainResult(AutoGainSabotageMode mode);
};

} // namespace tamberly
