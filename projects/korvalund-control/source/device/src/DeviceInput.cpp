#include "device/DeviceInput.h"

#include "RecordFields.h"

#include <algorithm>

namespace tamberly
{

using records::read;
using records::replace;
using records::update;
using records::with;

DeviceInput DeviceInput::withSource(vov::Channel<vov::SourceId> channel) const
{
    auto copy = *this;
    copy.source = std::move(channel);
    return copy;
}

DeviceInput DeviceInput::withPhantomPower(bool value) const
{
    return with(*this, &DeviceInput::phantomPower, value);
}
DeviceInput DeviceInput::withHighPassFilter(bool value) const
{
    return with(*this, &DeviceInput::highPassFilter, value);
}
DeviceInput DeviceInput::withInsert(bool value) const
{
    return with(*this, &DeviceInput::insert, value);
}
DeviceInput DeviceInput::withVelvane(bool value) const
{
    return with(*this, &DeviceInput::velvane, value);
}
DeviceInput DeviceInput::withVelvaneMode(vov::VelvaneMode value) const
{
    return with(*this, &DeviceInput::velvaneMode, value);
}
DeviceInput DeviceInput::withPeakward(bool value) const
{
    return with(*this, &DeviceInput::peakward, value);
}

DeviceInput DeviceInput::withAvailableInputModes(std::vector<Mode> modes) const
{
    auto copy = *this;
    copy.availableInputModes = std::move(modes);
    return copy;
}

DeviceInput DeviceInput::withInputMode(Mode value) const
{
    return with(*this, &DeviceInput::inputMode, value);
}
DeviceInput DeviceInput::withPreampGain(LevelWithRange value) const
{
    return with(*this, &DeviceInput::preampGain, std::move(value));
}
DeviceInput DeviceInput::withConsole(vov::Console value) const
{
    return with(*this, &DeviceInput::console, value);
}
DeviceInput DeviceInput::withDrive(vov::Drive value) const
{
    return with(*this, &DeviceInput::drive, value);
}
DeviceInput DeviceInput::withAutoGainInProgress(bool value) const
{
    return with(*this, &DeviceInput::autoGainInProgress, value);
}
DeviceInput DeviceInput::withAutoGainResult(vov::AutoGainResult value) const
{
    return with(*this, &DeviceInput::autoGainResult, value);
}
DeviceInput DeviceInput::withLinkState(bool value) const
{
    return with(*this, &DeviceInput::linkState, value);
}
DeviceInput DeviceInput::withPad(bool value) const
{
    return with(*this, &DeviceInput::pad, value);
}
DeviceInput DeviceInput::withAutoGainSabotageMode(AutoGainSabotageMode value) const
{
    return with(*this, &DeviceInput::autoGainSabotageMode, value);
}

vov::Result<void> DeviceInput::setPhantomPower(bool value)
{
    return replace(phantomPower, value, "setPhantomPower");
}
vov::Result<bool> DeviceInput::getPhantomPower() const
{
    return read(phantomPower, "getPhantomPower");
}
vov::Result<void> DeviceInput::setPad(bool value)
{
    return replace(pad, value, "setPad");
}
vov::Result<bool> DeviceInput::getPad() const
{
    return read(pad, "getPad");
}

vov::Result<void> DeviceInput::setHighPassFilterEnabled(bool value)
{
    return replace(highPassFilter, value, "setHighPassFilterEnabled");
}

vov::Result<bool> DeviceInput::getHighPassFilterEnabled() const
{
    return read(highPassFilter, "getHighPassFilterEnabled");
}

vov::Result<void> DeviceInput::setInsertEnabled(bool value)
{
    return replace(insert, value, "setInsertEnabled");
}
vov::Result<bool> DeviceInput::getInsertEnabled() const
{
    return read(insert, "getInsertEnabled");
}
vov::Result<void> DeviceInput::setVelvane(bool value)
{
    return replace(velvane, value, "setVelvane");
}
vov::Result<bool> DeviceInput::getVelvane() const
{
    return read(velvane, "getVelvane");
}

vov::Result<void> DeviceInput::setVelvaneMode(vov::VelvaneMode value)
{
    return replace(velvaneMode, value, "setVelvaneMode");
}

vov::Result<vov::VelvaneMode> DeviceInput::getVelvaneMode() const
{
    return read(velvaneMode, "getVelvaneMode");
}
vov::Result<void> DeviceInput::setLinked(bool value)
{
    return replace(linkState, value, "setLinked");
}
vov::Result<bool> DeviceInput::getIsLinked() const
{
    return read(linkState, "getIsLinked");
}

vov::Result<vov::SourceId> DeviceInput::getLinkedChannelId() const
{
    return read(linkedChannelId, "getLinkedChannelId");
}

vov::Result<void> DeviceInput::setPeakwardEnabled(bool value)
{
    return replace(peakward, value, "setPeakwardEnabled");
}

vov::Result<bool> DeviceInput::getPeakwardEnabled() const
{
    return read(peakward, "getPeakwardEnabled");
}

vov::Result<void> DeviceInput::setInputType(vov::InputType type)
{
    if (! inputMode)
        return vov::result::error<vov::NotImplemented>("setInputType");
    const auto mode = InputChannel::vovInputTypeToMode(type);
    if (! mode)
        return vov::result::error("setInputType: unknown input type {}", static_cast<int>(type));
    inputMode = *mode;
    return {};
}

vov::Result<vov::InputType> DeviceInput::getInputType() const
{
    return read(inputMode, "getInputType").transform(InputChannel::toInputType);
}

vov::Result<void> DeviceInput::setInputMode(Mode value)
{
    return replace(inputMode, value, "setInputMode");
}
vov::Result<DeviceInput::Mode> DeviceInput::getInputMode() const
{
    return read(inputMode, "getInputMode");
}

vov::Result<void> DeviceInput::setPreampGain(const utils::Level& level)
{
    const auto held = getPreampGainRange();
    return update(preampGain, "setPreampGain",
        [&](LevelWithRange& gain)
        {
            // Compared in decibels (-128 dB stands for silence), and a value that is no number
            // counts as below the range. A gain held at an end takes that end's own level, so no
            // conversion moves it off the end.
            const auto& range = *held;
            const auto decibels = utils::Decibels(level);
            gain.level = ! (decibels >= utils::Decibels(range.minimum)) ? range.minimum
                : decibels > utils::Decibels(range.maximum)             ? range.maximum
                                                                        : level;
        });
}

vov::Result<DeviceInput::LevelWithRange> DeviceInput::getPreampGain() const
{
    return read(preampGain, "getPreampGain");
}

vov::Result<vov::GainRange> DeviceInput::getPreampGainRange() const
{
    return getPreampGain().transform([this](const LevelWithRange& gain)
        { return inputMode == Mode::inst && gain.instrumentRange ? *gain.instrumentRange : gain.range; });
}

vov::Result<void> DeviceInput::setAutoGainInProgress(bool value)
{
    return replace(autoGainInProgress, value, "setAutoGainInProgress");
}

vov::Result<bool> DeviceInput::getAutoGainInProgress() const
{
    return read(autoGainInProgress, "getAutoGainInProgress");
}

vov::Result<void> DeviceInput::setAutoGainResult(vov::AutoGainResult value)
{
    return replace(autoGainResult, value, "setAutoGainResult");
}

vov::Result<vov::AutoGainResult> DeviceInput::getAutoGainResult() const
{
    return read(autoGainResult, "getAutoGainResult");
}

vov::Result<void> DeviceInput::setAutoGainSabotageMode(AutoGainSabotageMode value)
{
    autoGainSabotageMode = value;
    return {};
}

vov::Result<DeviceInput::AutoGainSabotageMode> DeviceInput::getAutoGainSabotageMode() const
{
    return read(autoGainSabotageMode, "getAutoGainSabotageMode");
}

vov::Result<void> DeviceInput::setImpedanceMode(vov::ImpedanceMode value)
{
    return update(impedance, "setImpedanceMode", [&](auto& control) { control.value = value; });
}

vov::Result<vov::ValueWithOptions<vov::ImpedanceMode>> DeviceInput::getImpedance() const
{
    return read(impedance, "getImpedance");
}

vov::Result<void> DeviceInput::setLineBoost(const utils::Level& value)
{
    return update(lineBoost, "setLineBoost", [&](auto& control) { control.value = value; });
}

vov::Result<vov::ValueWithOptions<utils::Level>> DeviceInput::getLineBoost() const
{
    return read(lineBoost, "getLineBoost");
}

vov::Result<void> DeviceInput::setConsoleEnabled(vov::Enabled value)
{
    return update(console, "setConsoleEnabled", [&](vov::Console& control) { control.enabled = value; });
}

vov::Result<void> DeviceInput::setConsoleAmount(int value)
{
    return update(console, "setConsoleAmount", [&](vov::Console& control) { control.amount.value = value; });
}

vov::Result<vov::Enabled> DeviceInput::getConsoleEnabled() const
{
    return read(console, "getConsoleEnabled").transform([](const vov::Console& control) { return control.enabled; });
}

vov::Result<vov::Console> DeviceInput::getConsole() const
{
    return read(console, "getConsole");
}

vov::Result<void> DeviceInput::setDriveEnabled(vov::Enabled value)
{
    return update(drive, "setDriveEnabled", [&](vov::Drive& control) { control.enabled = value; });
}

vov::Result<void> DeviceInput::setDriveAmount(int value)
{
    return update(drive, "setDriveAmount", [&](vov::Drive& control) { control.amount.value = value; });
}

vov::Result<vov::Drive> DeviceInput::getDrive() const
{
    return read(drive, "getDrive");
}

std::vector<vov::InputType> DeviceInput::getAvailableInputTypes() const
{
    std::vector<vov::InputType> types;
    types.reserve(availableInputModes.size());
    std::transform(
        availableInputModes.begin(), availableInputModes.end(), std::back_inserter(types), InputChannel::toInputType);
    return types;
}

void DeviceInput::setImpedanceModeAvailable(vov::ImpedanceMode mode, bool available)
{
    if (! impedance)
        return;
    const auto option = std::find_if(impedance->options.begin(), impedance->options.end(),
        [&](const auto& candidate) { return candidate.value == mode; });
    if (option != impedance->options.end())
        option->available = vov::Available { available };
}

void DeviceInput::setLineBoostAvailable(const utils::Level& level, bool available)
{
    if (! lineBoost)
        return;
    const auto option = std::find_if(lineBoost->options.begin(), lineBoost->options.end(),
        [&](const auto& candidate) { return candidate.value.isApproximatelyEqualTo(level, 0.0001f); });
    if (option != lineBoost->options.end())
        option->available = vov::Available { available };
}

std::vector<vov::Channel<vov::SourceId>> DeviceInput::toSources(const List& inputs)
{
    std::vector<vov::Channel<vov::SourceId>> sources;
    sources.reserve(inputs.size());
    for (const auto& input : inputs)
        sources.push_back(input.source);
    return sources;
}

DeviceInput::List::const_iterator DeviceInput::findWithId(const List& inputs, const vov::SourceId& id)
{
    return std::find_if(inputs.begin(), inputs.end(), [&](const DeviceInput& input) { return input.getId() == id; });
}

DeviceInput::List::iterator DeviceInput::findWithId(List& inputs, const vov::SourceId& id)
{
    return std::find_if(inputs.begin(), inputs.end(), [&](const DeviceInput& input) { return input.getId() == id; });
}

DeviceInput::AutoGainSabotageMode DeviceInput::toAutoGainSabotageMode(const std::string& text)
{
    return text == "fail" ? AutoGainSabotageMode::fail : AutoGainSabotageMode::dontSabotage;
}

vov::AutoGainResult DeviceInput::toAutoGainResult(AutoGainSabotageMode mode)
{
    return mode == AutoGainSabotageMode::dontSabotage ? vov::AutoGainResult::succeeded : vov::AutoGainResult::failed;
}

} // namespace tamberly
