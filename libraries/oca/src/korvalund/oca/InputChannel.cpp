#include "korvalund/oca/InputChannel.h"

#include "utils/Debug.h"

#include <string>

namespace korvalund::oca::detail
{

namespace
{
constexpr double minimumMeter = -63.0;
constexpr double maximumMeter = 0.0;
} // namespace

std::vector<std::pair<InputMode, std::string>> buildInputModeStates(const std::vector<InputMode>& modes)
{
    std::vector<std::pair<InputMode, std::string>> positions;
    for (const auto mode : modes)
        if (const auto name = remoteName(mode); ! name.empty())
            positions.emplace_back(mode, std::string(name));
    return positions;
}

OcaInputChannelBlockAdapter::OcaInputChannelBlockAdapter(
    std::shared_ptr<DeviceControlAdapter> controlAdapterToUse, int ordinal, InputChannelConfig config)
    : StaticBlockAdapter(std::to_string(ordinal + 1))
    , controlAdapter(std::move(controlAdapterToUse))
    , channel(config.id)
    , name("Name")
    , type("Type")
    , level("Level", utils::Decibels(minimumMeter), utils::Decibels(maximumMeter))
    , peak("Peak", utils::Decibels(minimumMeter), utils::Decibels(maximumMeter))
    , clipping("Clipping")
    , autoGainState("AutoGainState")
    , customName("CustomName", nullptr)
    , linkMode("LinkMode", controlAdapter->makeInputChannelCallback<Kind::linkMode>(channel),
          remotePositions<ChannelLinkMode>())
    , multiChannelAutoGainSelected("MultiChannelAutoGainSelected",
          controlAdapter->makeInputChannelCallback<Kind::multiChannelAutoGainSelected>(channel))
    , phantomPower("PhantomPower", controlAdapter->makeInputChannelCallback<Kind::phantomPower>(channel))
    , pad("Pad", controlAdapter->makeInputChannelCallback<Kind::pad>(channel))
    , safe("Safe", controlAdapter->makeInputChannelCallback<Kind::safe>(channel))
    , velvaneOn(config.velvane ? config.velvane->role : std::string(),
          controlAdapter->makeInputChannelCallback<Kind::velvaneOn>(channel))
    , velvaneMode("VelvaneMode", controlAdapter->makeInputChannelCallback<Kind::velvaneMode>(channel),
          remotePositions<VelvaneMode>())
    , instrument("Instrument", controlAdapter->makeInputChannelCallback<Kind::instrument>(channel))
    , insert("Insert", controlAdapter->makeInputChannelCallback<Kind::insert>(channel))
    , _startAutoGain(
          "StartAutoGainCommand", controlAdapter->makeCommandCallback<&DeviceControlAdapter::startAutoGain>(channel))
    , _cancelAutoGain(
          "CancelAutoGainCommand", controlAdapter->makeCommandCallback<&DeviceControlAdapter::cancelAutoGain>(channel))
{
    members.reserve(18);

    name.update(config.name);
    members.push_back(&name);
    customName.update(config.customName);
    customName.disable();
    members.push_back(&customName);
    updateType(config.type);
    members.insert(members.end(), { &type, &level, &peak, &clipping });
    if (config.linkUnavailable == 1)
        linkMode.disable();
    linkMode.update(config.linkMode);
    members.push_back(&linkMode);

    if (config.gain)
    {
        gain.emplace("Gain", controlAdapter->makeInputChannelCallback<Kind::gain>(channel),
            utils::Decibels(config.gain->minimum), utils::Decibels(config.gain->maximum),
            utils::Decibels(config.gain->value));
        members.push_back(&*gain);
    }
    if (config.autoGain)
    {
        updateAutoGainState(config.autoGain->state, config.autoGain->value);
        members.insert(
            members.end(), { &autoGainState, &multiChannelAutoGainSelected, &_startAutoGain, &_cancelAutoGain });
    }
    const std::pair<const std::optional<bool>&, actuators::BooleanActuator&> switches[] {
        { config.phantomPower, phantomPower }, { config.pad, pad }, { config.safe, safe }
    };
    for (const auto& [value, actuator] : switches)
        if (value)
        {
            actuator.update(*value);
            members.push_back(&actuator);
        }
    if (config.velvane)
    {
        velvaneOn.update(config.velvane->on);
        members.push_back(&velvaneOn);
        if (config.velvane->mode)
        {
            velvaneMode.update(*config.velvane->mode);
            members.push_back(&velvaneMode);
        }
    }
    if (config.impedance)
    {
        impedance.emplace("Impedance", controlAdapter->makeInputChannelCallback<Kind::impedance>(channel),
            remotePositions<ImpedanceMode>());
        impedance->update(*config.impedance);
        members.push_back(&*impedance);
    }
    if (config.instrument)
    {
        instrument.update(*config.instrument);
        members.push_back(&instrument);
    }
    if (config.inputMode)
    {
        inputMode.emplace("InputMode", controlAdapter->makeInputChannelCallback<Kind::inputMode>(channel),
            buildInputModeStates(config.inputMode->availableModes));
        inputMode->update(config.inputMode->mode);
        members.push_back(&*inputMode);
    }
    if (config.insert)
    {
        insert.update(*config.insert);
        members.push_back(&insert);
    }
    if (config.highPassFilter)
    {
        highPassFilter.emplace(
            "HighPassFilter", controlAdapter->makeInputChannelCallback<Kind::highPassFilter>(channel));
        highPassFilter->update(*config.highPassFilter);
        members.push_back(&*highPassFilter);
    }
    if (config.console)
    {
        console.emplace("Console", controlAdapter->makeInputChannelCallback<Kind::consoleOn>(channel));
        consoleAmount.emplace("ConsoleAmount", controlAdapter->makeInputChannelCallback<Kind::consoleAmount>(channel),
            config.console->minimum, config.console->maximum, config.console->amount);
        console->update(config.console->on);
        members.insert(members.end(), { &*console, &*consoleAmount });
    }
    if (config.drive)
    {
        drive.emplace("Drive", controlAdapter->makeInputChannelCallback<Kind::driveOn>(channel));
        driveAmount.emplace("DriveAmount", controlAdapter->makeInputChannelCallback<Kind::driveAmount>(channel),
            config.drive->minimum, config.drive->maximum, config.drive->amount);
        drive->update(config.drive->on);
        members.insert(members.end(), { &*drive, &*driveAmount });
    }
}

void OcaInputChannelBlockAdapter::updateType(InputChannelType value)
{
    const auto text = remoteName(value);
    utils::assertTrue(! text.empty());
    if (! text.empty())
        type.update(std::string(text));
}

void OcaInputChannelBlockAdapter::updateGain(utils::Decibels value)
{
    if (gain)
        gain->update(value);
}

void OcaInputChannelBlockAdapter::updateGainRange(utils::Decibels minimum, utils::Decibels maximum)
{
    if (gain)
        gain->adapter().updateRange(minimum, maximum);
}

void OcaInputChannelBlockAdapter::updateAutoGainState(AutoGainState state, float)
{
    const auto text = remoteName(state);
    utils::assertTrue(! text.empty());
    if (! text.empty())
        autoGainState.update(std::string(text));
}

void OcaInputChannelBlockAdapter::updateHighPassFilter(bool on)
{
    if (highPassFilter)
        highPassFilter->update(on);
}

void OcaInputChannelBlockAdapter::updateConsoleOn(bool on)
{
    if (console)
        console->update(on);
}

void OcaInputChannelBlockAdapter::updateDriveOn(bool on)
{
    if (drive)
        drive->update(on);
}

void OcaInputChannelBlockAdapter::updateConsoleAmount(std::uint32_t amount)
{
    if (consoleAmount)
        consoleAmount->update(amount);
}

void OcaInputChannelBlockAdapter::updateDriveAmount(std::uint32_t amount)
{
    if (driveAmount)
        driveAmount->update(amount);
}

void OcaInputChannelBlockAdapter::updateImpedance(ImpedanceMode mode)
{
    if (impedance)
        impedance->update(mode);
}

void OcaInputChannelBlockAdapter::updateInputMode(InputMode mode)
{
    if (inputMode)
        inputMode->update(mode);
}

void OcaInputChannelBlockAdapter::setGainEnabled(bool enabled)
{
    if (gain)
        gain->setEnabled(enabled);
}

void OcaInputChannelBlockAdapter::setHighPassFilterEnabled(bool enabled)
{
    if (highPassFilter)
        highPassFilter->setEnabled(enabled);
}

void OcaInputChannelBlockAdapter::setImpedanceEnabled(bool enabled)
{
    if (impedance)
        impedance->setEnabled(enabled);
}

void OcaInputChannelBlockAdapter::setConsoleEnabled(bool enabled)
{
    if (console)
        console->setEnabled(enabled);
}

void OcaInputChannelBlockAdapter::setConsoleAmountEnabled(bool enabled)
{
    if (consoleAmount)
        consoleAmount->setEnabled(enabled);
}

void OcaInputChannelBlockAdapter::setDriveEnabled(bool enabled)
{
    if (drive)
        drive->setEnabled(enabled);
}

void OcaInputChannelBlockAdapter::setDriveAmountEnabled(bool enabled)
{
    if (driveAmount)
        driveAmount->setEnabled(enabled);
}

void OcaInputChannelBlockAdapter::setVelvaneModePresenceDriveEnabled(bool enabled)
{
    velvaneMode.adapter().setPositionEnabled(VelvaneMode::presenceDrive, enabled);
}

void OcaInputChannelBlockAdapter::setImpedanceStateEnabled(ImpedanceMode mode, bool enabled)
{
    if (impedance)
        impedance->adapter().setPositionEnabled(mode, enabled);
}

} // namespace korvalund::oca::detail
