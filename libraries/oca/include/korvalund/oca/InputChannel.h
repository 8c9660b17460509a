/*
 * Keeps the state of one input channel in sensors and actuators and lets the program update it. A
 * call on InputChannel goes straight to the block adapter, which passes it to the sensor or
 * actuator concerned. Changes made by a phone take the other way, through the DeviceControlAdapter
 * given at construction. Updating a value and enabling its control are separate calls, and neither
 * implies the other here.
 */
#pragma once

// One input channel as a paired phone sees it: its name, type, meters and link mode always, and
// one member per control that the channel's configuration gives it. An optional control the
// channel lacks is not a member at all; its update and enable operations then do nothing.

#include "korvalund/oca/Actuators.h"
#include "korvalund/oca/DeviceConfigs.h"
#include "korvalund/oca/DeviceControlAdapter.h"
#include "korvalund/oca/Sensors.h"
#include "korvalund/oca/StaticBlock.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvalund::oca
{

namespace detail
{

// The positions of an input-mode switch, one per listed mode in list order; a value that is
// not a mode is skipped.
std::vector<std::pair<InputMode, std::string>> buildInputModeStates(const std::vector<InputMode>& modes);

class OcaInputChannelBlockAdapter : public StaticBlockAdapter
{
public:
    OcaInputChannelBlockAdapter(
        std::shared_ptr<DeviceControlAdapter> controlAdapter, int ordinal, InputChannelConfig config);
    // Hands out a copy of the list, but the pointers in it own nothing and are good only while
    // this adapter lives.
    std::vector<aes70::device::object*> list_members() { return members; }

    // The parameter hides the field of the same name, hence "this->"; without it the call would go
    // to the string itself. The same applies to the level and clipping updates below.
    void updateName(std::string name) { this->name.update(std::move(name)); }
    void updateCustomName(std::string name) { customName.update(std::move(name)); }
    // The sensor behind this holds a string, so the enumerator has to be turned into text first.
    // The auto gain state is kept as a string in the same way.
    void updateType(InputChannelType type);
    void updateLevel(utils::Decibels level) { this->level.update(level); }
    // Refers to a field of this adapter, so a caller that keeps the reference must drop it before
    // the channel is destroyed.
    sensors::LevelSensor& getLevelSensor() noexcept { return level; }
    // Level, peak and clipping are three independent readings: updating one leaves the other two
    // as they were, so a writer has to send each.
    void updatePeak(utils::Decibels level) { peak.update(level); }
    void updateClipping(bool clipping) { this->clipping.update(clipping); }
    void updateGain(utils::Decibels value);
    void updateGainRange(utils::Decibels minimum, utils::Decibels maximum);
    void updateAutoGainState(AutoGainState state, float ignored);
    void updateMultiChannelAutoGainSelected(bool selected) { multiChannelAutoGainSelected.update(selected); }
    void updatePhantomPower(bool on) { phantomPower.update(on); }
    void updatePad(bool on) { pad.update(on); }
    void updateSafe(bool on) { safe.update(on); }
    void updateVelvaneOn(bool on) { velvaneOn.update(on); }
    void updateInstrument(bool on) { instrument.update(on); }
    void updateInsert(bool on) { insert.update(on); }
    void updateHighPassFilter(bool on);
    void updateConsoleOn(bool on);
    void updateDriveOn(bool on);
    void updateConsoleAmount(std::uint32_t amount);
    void updateDriveAmount(std::uint32_t amount);
    void updateLinkMode(ChannelLinkMode mode) { linkMode.update(mode); }
    void updateVelvaneMode(VelvaneMode mode) { velvaneMode.update(mode); }
    void updateImpedance(ImpedanceMode mode);
    void updateInputMode(InputMode mode);

    // Concerns the start command alone; the class has no matching operation for the cancel
    // command.
    void setAutoGainStartEnabled(bool enabled) { _startAutoGain.setEnabled(enabled); }
    void setPhantomPowerEnabled(bool enabled) { phantomPower.setEnabled(enabled); }
    void setPadEnabled(bool enabled) { pad.setEnabled(enabled); }
    void setSafeEnabled(bool enabled) { safe.setEnabled(enabled); }
    void setVelvaneOnEnabled(bool enabled) { velvaneOn.setEnabled(enabled); }
    void setInsertEnabled(bool enabled) { insert.setEnabled(enabled); }
    void setGainEnabled(bool enabled);
    void setHighPassFilterEnabled(bool enabled);
    void setImpedanceEnabled(bool enabled);
    void setConsoleEnabled(bool enabled);
    // Separate from setConsoleEnabled because the switch and its amount are two controls, each
    // with its own optional field. The drive pair is split in the same way.
    void setConsoleAmountEnabled(bool enabled);
    void setDriveEnabled(bool enabled);
    void setDriveAmountEnabled(bool enabled);
    void setVelvaneModePresenceDriveEnabled(bool enabled);
    // Addresses the one position of the switch that the mode names, whereas setImpedanceEnabled
    // takes no mode and concerns the control as a whole.
    void setImpedanceStateEnabled(ImpedanceMode mode, bool enabled);
    // Calls the inherited setEnabled without naming a control, so it concerns the block itself.
    void updateEnablement(bool enabled) { setEnabled(enabled); }

    int getChannelId() const noexcept { return channel; }

private:
    using Kind = DeviceControlAdapter::InputChannelCallbackType;

    // A strong reference, unlike the weak one inside the callbacks: while this block holds it, the
    // callbacks still find their adapter.
    std::shared_ptr<DeviceControlAdapter> controlAdapter;
    int channel;
    sensors::StringSensor name;
    sensors::StringSensor type;
    sensors::LevelSensor level;
    sensors::LevelSensor peak;
    sensors::BooleanSensor clipping;
    // A sensor and no actuator: a phone influences the state only through the start and cancel
    // commands below, and reads the outcome here.
    sensors::StringSensor autoGainState;
    actuators::StringActuator customName;
    actuators::Switch<ChannelLinkMode> linkMode;
    actuators::BooleanActuator multiChannelAutoGainSelected;
    // Optional fields must be tested before use, which is why their operations are not written
    // inline above. The plain actuators exist as objects on every channel, so their updates can go
    // straight through.
    std::optional<actuators::Gain> gain;
    actuators::BooleanActuator phantomPower;
    actuators::BooleanActuator pad;
    actuators::BooleanActuator safe;
    actuators::BooleanActuator velvaneOn;
    actuators::Switch<VelvaneMode> velvaneMode;
    std::optional<actuators::Switch<ImpedanceMode>> impedance;
    std::optional<actuators::BooleanActuator> highPassFilter;
    std::optional<actuators::BooleanActuator> drive;
    std::optional<actuators::Uint32Actuator> driveAmount;
    actuators::BooleanActuator instrument;
    std::optional<actuators::Switch<InputMode>> inputMode;
    actuators::BooleanActuator insert;
    std::optional<actuators::BooleanActuator> console;
    std::optional<actuators::Uint32Actuator> consoleAmount;
    actuators::Command _startAutoGain;
    actuators::Command _cancelAutoGain;
    // Points at fields of this same object, so a copied or moved list would still refer to the
    // original's controls. Being declared last, it is built after the controls and destroyed
    // before them.
    std::vector<aes70::device::object*> members;
};

} // namespace detail

// Adds no state of its own: everything lives in the adapter that the base class holds. A new
// control therefore needs its field and operations in the adapter first, then a forwarding
// function here.
class InputChannel : public StaticBlock<detail::OcaInputChannelBlockAdapter>
{
public:
    using Base = StaticBlock<detail::OcaInputChannelBlockAdapter>;

    // Takes the control adapter and the configuration by value and moves them on, so a caller that
    // wants to keep its own reference passes a copy.
    InputChannel(std::shared_ptr<DeviceControlAdapter> controlAdapter, int ordinal, InputChannelConfig config)
        : Base(std::move(controlAdapter), ordinal, std::move(config))
    {
    }

    void updateName(std::string name) { adapter().updateName(std::move(name)); }
    void updateCustomName(std::string name) { adapter().updateCustomName(std::move(name)); }
    void updateType(InputChannelType type) { adapter().updateType(type); }
    void updateLevel(utils::Decibels level) { adapter().updateLevel(level); }
    // For a writer of many readings at once, which finds the sensor once.
    sensors::LevelSensor& getLevelSensor() noexcept { return adapter().getLevelSensor(); }
    void updatePeak(utils::Decibels level) { adapter().updatePeak(level); }
    void updateClipping(bool clipping) { adapter().updateClipping(clipping); }
    void updateGain(utils::Decibels gain) { adapter().updateGain(gain); }
    // The range is passed on separately from the gain value; this call carries no new gain, so a
    // caller whose value changes with the range also calls updateGain.
    void updateGainRange(utils::Decibels minimum, utils::Decibels maximum)
    {
        adapter().updateGainRange(minimum, maximum);
    }
    void updateAutoGainState(AutoGainState state, float ignored) { adapter().updateAutoGainState(state, ignored); }
    void updateMultiChannelAutoGainSelected(bool selected) { adapter().updateMultiChannelAutoGainSelected(selected); }
    void updatePhantomPower(bool on) { adapter().updatePhantomPower(on); }
    void updatePad(bool on) { adapter().updatePad(on); }
    void updateSafe(bool on) { adapter().updateSafe(on); }
    void updateVelvaneOn(bool on) { adapter().updateVelvaneOn(on); }
    void updateInstrument(bool on) { adapter().updateInstrument(on); }
    void updateInsert(bool on) { adapter().updateInsert(on); }
    void updateHighPassFilter(bool on) { adapter().updateHighPassFilter(on); }
    void updateConsoleOn(bool on) { adapter().updateConsoleOn(on); }
    void updateDriveOn(bool on) { adapter().updateDriveOn(on); }
    void updateConsoleAmount(std::uint32_t amount) { adapter().updateConsoleAmount(amount); }
    void updateDriveAmount(std::uint32_t amount) { adapter().updateDriveAmount(amount); }
    void updateLinkMode(ChannelLinkMode mode) { adapter().updateLinkMode(mode); }
    void updateVelvaneMode(VelvaneMode mode) { adapter().updateVelvaneMode(mode); }
    void updateImpedance(ImpedanceMode mode) { adapter().updateImpedance(mode); }
    void updateInputMode(InputMode mode) { adapter().updateInputMode(mode); }
    void setAutoGainStartEnabled(bool enabled) { adapter().setAutoGainStartEnabled(enabled); }
    void setPhantomPowerEnabled(bool enabled) { adapter().setPhantomPowerEnabled(enabled); }
    void setPadEnabled(bool enabled) { adapter().setPadEnabled(enabled); }
    void setSafeEnabled(bool enabled) { adapter().setSafeEnabled(enabled); }
    void setVelvaneOnEnabled(bool enabled) { adapter().setVelvaneOnEnabled(enabled); }
    void setInsertEnabled(bool enabled) { adapter().setInsertEnabled(enabled); }
    void setGainEnabled(bool enabled) { adapter().setGainEnabled(enabled); }
    void setHighPassFilterEnabled(bool enabled) { adapter().setHighPassFilterEnabled(enabled); }
    void setImpedanceEnabled(bool enabled) { adapter().setImpedanceEnabled(enabled); }
    void setConsoleEnabled(bool enabled) { adapter().setConsoleEnabled(enabled); }
    void setConsoleAmountEnabled(bool enabled) { adapter().setConsoleAmountEnabled(enabled); }
    void setDriveEnabled(bool enabled) { adapter().setDriveEnabled(enabled); }
    void setDriveAmountEnabled(bool enabled) { adapter().setDriveAmountEnabled(enabled); }
    void setVelvaneModePresenceDriveEnabled(bool enabled) { adapter().setVelvaneModePresenceDriveEnabled(enabled); }
    void setImpedanceStateEnabled(ImpedanceMode mode, bool enabled)
    {
        adapter().setImpedanceStateEnabled(mode, enabled);
    }
    // Applies to the channel's block, in contrast to the functions above, which each name one
    // control or one position.
    void updateEnablement(bool enabled) { adapter().updateEnablement(enabled); }
};

} // namespace korvalund::oca
