/*
 * Implements output level, hardware control, split to mono, main mute and dim, and speaker
 * switching for a third-generation Tamberly device. A level or split call looks up the app-space
 * field for its output, then reads that field or writes it with writeThenSaveLater. In the other
 * direction, onAppSpaceMemberChanged matches the reported member name and either notifies
 * listeners or copies the monitor knob's level to the outputs under hardware control. Speaker
 * switching ties in through the level setter, which first lifts the mute of a speaker pair, and
 * through the main mute and lowered levels applied when switching is turned off.
 */
#include "vov/ChannelFinders.h"
#include "vov/Exception.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/OutputBehaviours.h"
#include "vov/families/tamberly3rdGen/Tamberly3rdGenKdpDeviceStrategy.h"

#include "kdp/appspace/ValueConverter.h"
#include "utils/Log.h"

#include <fmt/format.h>

#include <exception>

namespace vov
{

namespace
{

namespace outputMember
{
constexpr char splitToMono[] = "appSplitToMono";
constexpr char level[] = "outputVol";
constexpr char directMonitor[] = "enableDirectMonitor";
constexpr char mainOutputMute[] = "muteSwitch";
constexpr char mainOutputDim[] = "dimSwitch";
constexpr char hardwareControl[] = "outputCtrl";
constexpr char monitorKnob[] = "monitorGain";
// An array member with one flag per output. outputWasUnderHardwareControl reads a single element,
// and syncMainOutputMute takes its loop length from the array's shape.
constexpr char savedHardwareControl[] = "altMonSavedOutputCtrl";
} // namespace outputMember

namespace outputControl
{
// Control names passed to findAppSpaceFieldForOutputControl, which answers with a member and an
// index. The names in outputMember are the app-space members themselves, so the two sets can't be
// swapped.
constexpr char level[] = "level";
constexpr char mute[] = "mute";
constexpr char splitToMono[] = "split-to-mono";
} // namespace outputControl

// The quietest level that speaker switching turns an output down to.
const utils::Level speakerSwitchingSilence = ::kdp::appspace::levelFromWholeDecibels(-127);

bool isNamedOutput(const std::vector<Channel<DestinationId>>& outputs, DestinationId output, std::string_view name)
{
    // The validity check matters when the id asked about is itself invalid: two invalid ids must
    // not pass for the same monitor. A name missing from the list matches nothing.
    const auto named = findChannelByName(outputs, name);
    return named && named->getId().isValid() && named->getId() == output;
}

// The operations name the control they miss, as every per-channel operation does.
template <typename T>
Result<T> asControlNotSupported(Result<T> lookup, const char* control)
{
    // Whatever error the lookup gave is replaced below, so callers see one error type for a
    // missing control.
    if (lookup)
        return lookup;
    return result::error<ControlNotSupportedOnChannel>(std::string(control));
}

// Runs the handler and turns an exception into a log entry that names what changed. The second
// catch covers thrown objects not derived from std::exception, which carry no message to log, so
// nothing the handler throws reaches the caller.
template <typename F>
void guardThirdGenNotification(const std::string& what, F&& handle)
{
    try
    {
        handle();
    }
    catch (const std::exception& e)
    {
        utils::log::error("vov", fmt::format("handling the change of \"{}\" failed: {}", what, e.what()));
    }
    catch (...)
    {
        utils::log::error("vov", fmt::format("handling the change of \"{}\" failed", what));
    }
}

} // namespace

// A failed read counts as false, so an output whose flag can't be read is treated as not having
// been under hardware control: it is not turned down and doesn't cause the main mute.
bool outputWasUnderHardwareControl(const ::kdp::AppSpace& appSpace, int index)
{
    return appSpace.get<bool>(outputMember::savedHardwareControl, { index }).value_or(false);
}

// Matched by channel name and not by position, so the pair may sit anywhere in the list.
bool isMainOutput(const std::vector<Channel<DestinationId>>& outputs, DestinationId output)
{
    return isNamedOutput(outputs, output, "Monitor 1") || isNamedOutput(outputs, output, "Monitor 2");
}

bool isAltOutput(const std::vector<Channel<DestinationId>>& outputs, DestinationId output)
{
    return isNamedOutput(outputs, output, "Monitor 3") || isNamedOutput(outputs, output, "Monitor 4");
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setOutputLevelForChannel(DestinationId output, const utils::Level& level)
{
    // The unmute goes out before the level field is looked up, so it happens even when the output
    // turns out to have no level control. It covers the whole pair: setting Monitor 3 also unmutes
    // Monitor 4.
    syncSpeakerSwitchingMutes(output);
    const auto decibels = kdp::mainOutputLevelToStoredDecibels(level);
    const auto field
        = asControlNotSupported(findAppSpaceFieldForOutputControl(output, outputControl::level), outputControl::level);
    if (! field)
        return utils::unexpected(field.error());
    // The template argument fixes the stored type as a 32-bit integer, the type
    // getOutputLevelForChannel reads back.
    return writeThenSaveLater<std::int32_t>(field->member, decibels, field->index);
}

Result<utils::Level> Tamberly3rdGenKdpDeviceStrategy::getOutputLevelForChannel(DestinationId output) const
{
    const auto field
        = asControlNotSupported(findAppSpaceFieldForOutputControl(output, outputControl::level), outputControl::level);
    if (! field)
        return utils::unexpected(field.error());
    // A failed read is the error: taken as 0 dB, it would show, and could be written back as,
    // full level on a speaker output.
    const auto decibels = appSpace->get<std::int32_t>(field->member, { field->index });
    if (! decibels)
        return utils::unexpected(decibels.error());
    return ::kdp::appspace::levelFromWholeDecibels(*decibels);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setOutputHardwareControlForChannel(DestinationId output, bool on)
{
    return outputHardwareControl.set(*context, output, on);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getOutputHardwareControlForChannel(DestinationId output) const
{
    return outputHardwareControl.get(*context, output);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setSplitToMonoForChannel(DestinationId output, bool on)
{
    const auto field = asControlNotSupported(
        findAppSpaceFieldForOutputControl(output, outputControl::splitToMono), outputControl::splitToMono);
    if (! field)
        return utils::unexpected(field.error());
    return writeThenSaveLater(field->member, on, field->index);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getSplitToMonoForChannel(DestinationId output) const
{
    const auto field = asControlNotSupported(
        findAppSpaceFieldForOutputControl(output, outputControl::splitToMono), outputControl::splitToMono);
    if (! field)
        return utils::unexpected(field.error());
    return appSpace->get<bool>(field->member, { field->index });
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setMainOutputMute(bool on)
{
    // Main mute and dim are single members for the whole device, so they need no field lookup and
    // no index.
    return writeThenSaveLater(outputMember::mainOutputMute, on);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getMainOutputMute() const
{
    return appSpace->get<bool>(outputMember::mainOutputMute);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setMainOutputDim(bool on)
{
    return writeThenSaveLater(outputMember::mainOutputDim, on);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getMainOutputDim() const
{
    return appSpace->get<bool>(outputMember::mainOutputDim);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::isAlternateMonitorSwitchingEnabled() const
{
    return alternateMonitorEnable.get(*context);
}

// Turning the feature off first asks for the main speakers, so that the alternate pair isn't left
// selected while switching is disabled. The outcome of that step is ignored and the enable flag is
// written either way.
Result<void> Tamberly3rdGenKdpDeviceStrategy::enableAlternateMonitorSwitching(bool on)
{
    if (! on)
        (void)alternateMonitorSwitch.set(*context, false);
    return alternateMonitorEnable.set(*context, on);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setActiveMonitorGroup(MonitorGroup group)
{
    return alternateMonitorSwitch.set(*context, group == MonitorGroup::alternate);
}

Result<MonitorGroup> Tamberly3rdGenKdpDeviceStrategy::getActiveMonitorGroup() const
{
    return alternateMonitorSwitch.get(*context).transform(
        [](bool alternate) { return alternate ? MonitorGroup::alternate : MonitorGroup::main; });
}

void Tamberly3rdGenKdpDeviceStrategy::onAltMonitorActiveChanged(DeviceListener* listener, bool active)
{
    if (listener != nullptr)
        listener->onActiveMonitorGroupChanged(active ? MonitorGroup::alternate : MonitorGroup::main);
}

void Tamberly3rdGenKdpDeviceStrategy::onAltMonitorEnabledChanged(DeviceListener* listener, bool enabled)
{
    // Called from the app space's change report, as onAppSpaceMemberChanged is.
    guardThirdGenNotification("altAndTalkEnable",
        [&]
        {
            // The main mute has to come first, because setOutputLevelForChannel lifts the mute of
            // a monitor pair before it writes the new level. In the other order a pair would be
            // unmuted at its old level with the main mute not yet requested.
            if (! enabled)
            {
                syncMainOutputMute();
                silenceSpeakerSwitchingOutputs();
            }
        });
    if (listener != nullptr)
        listener->onAlternateMonitorSwitchingEnabledChanged(enabled);
}

// Sets the main mute if at least one output has its saved flag set, and otherwise leaves it as it
// is. The loop takes its length from the first dimension, so a member that is missing or isn't a
// one-dimensional array is left alone.
void Tamberly3rdGenKdpDeviceStrategy::syncMainOutputMute()
{
    const auto shape = appSpace->getMemberArrayShape(outputMember::savedHardwareControl);
    if (! shape || shape->size() != 1)
        return;
    for (int i = 0; i < shape->front(); ++i)
        if (outputWasUnderHardwareControl(*appSpace, i))
        {
            (void)setMainOutputMute(true);
            return;
        }
}

// Turns down those of the first four outputs whose saved flag is set. The same position picks both
// the flag and the entry in outputs, so the two must keep the same order. With three outputs or
// fewer nothing is touched.
void Tamberly3rdGenKdpDeviceStrategy::silenceSpeakerSwitchingOutputs()
{
    if (outputs.size() < 4)
        return;
    for (int i = 0; i < 4; ++i)
        if (outputWasUnderHardwareControl(*appSpace, i))
            (void)setOutputLevelForChannel(outputs[static_cast<std::size_t>(i)].getId(), speakerSwitchingSilence);
}

// An output that belongs to neither speaker pair, a headphone output for example, changes no mute.
void Tamberly3rdGenKdpDeviceStrategy::syncSpeakerSwitchingMutes(DestinationId output)
{
    if (isAltOutput(outputs, output))
        unmuteOutputs("Monitor 3", "Monitor 4");
    else if (isMainOutput(outputs, output))
        unmuteOutputs("Monitor 1", "Monitor 2");
}

// A name without a valid channel, or an output without a mute control, is skipped and the other
// side is still handled. The mute is cleared without reading it first.
void Tamberly3rdGenKdpDeviceStrategy::unmuteOutputs(const char* left, const char* right)
{
    for (const auto* name : { left, right })
    {
        const auto output = findChannelByName(outputs, name);
        if (! output || ! output->getId().isValid())
            continue;
        const auto field = findAppSpaceFieldForOutputControl(output->getId(), outputControl::mute);
        if (! field)
            continue;
        (void)writeThenSaveLater(field->member, false, field->index);
    }
}

// Runs for a change of the knob and of the control flags alike, so an output newly handed to the
// knob takes on the knob's level without waiting for it to be turned. A knob value of -20 sets
// those outputs to -20 dB. Going through setOutputLevelForChannel also lifts the mute of a speaker
// pair.
void Tamberly3rdGenKdpDeviceStrategy::syncHardwareOutputControls()
{
    const auto knob = appSpace->get<std::int32_t>(outputMember::monitorKnob);
    if (! knob)
        return;
    const auto level = ::kdp::appspace::levelFromWholeDecibels(*knob);
    // An output whose flag can't be read counts as not under hardware control and keeps its level.
    for (const auto& output : outputs)
        if (outputHardwareControl.get(*context, output.getId()).value_or(false))
            (void)setOutputLevelForChannel(output.getId(), level);
}

// Works back from a field to the outputs mapped to it. Several outputs can share one field, and
// each one found gets its own callback; a field mapped to no output sends nothing.
template <typename T>
void Tamberly3rdGenKdpDeviceStrategy::notifyOutputControlChanged(
    void (DeviceListener::*callback)(DestinationId, T), T value, const ::kdp::metadata::AppSpaceField& field)
{
    for (const auto& output : ::kdp::metadata::findChannelsWhichUseAppSpaceField(field, outputControlMap))
        notifyListeners(callback, output, value);
}

void Tamberly3rdGenKdpDeviceStrategy::onMainOutputMuteChanged()
{
    // The value is read from the app space again and not taken from the change report; if the read
    // fails, listeners hear nothing.
    if (const auto muted = appSpace->get<bool>(outputMember::mainOutputMute))
        notifyListeners(&DeviceListener::onMainOutputMuteChanged, *muted);
}

void Tamberly3rdGenKdpDeviceStrategy::onMainOutputDimChanged()
{
    if (const auto dimmed = appSpace->get<bool>(outputMember::mainOutputDim))
        notifyListeners(&DeviceListener::onMainOutputDimChanged, *dimmed);
}

void Tamberly3rdGenKdpDeviceStrategy::onAppSpaceMemberChanged(
    const ::kdp::appspace::Member& member, const ValueChange& change, const std::vector<int>& indices)
{
    // The app space is part way through its report: an exception from here would leave the
    // members after this one unreported.
    guardThirdGenNotification(member.name, [&] { handleAppSpaceMemberChanged(member.name, change, indices); });
}

void Tamberly3rdGenKdpDeviceStrategy::handleAppSpaceMemberChanged(
    const std::string& member, const ValueChange& change, const std::vector<int>& indices)
{
    // The per-output members name their output by index; a report without one names none.
    if (member == outputMember::splitToMono && ! indices.empty())
        notifyOutputControlChanged(&DeviceListener::onSplitToMonoChanged, change.newValue().to<bool>().value_or(false),
            ::kdp::metadata::AppSpaceField { member, indices.front() });
    if (member == outputMember::level && ! indices.empty())
    {
        const auto decibels = change.newValue().to<std::int32_t>();
        // The template argument must be spelled out: the callback takes a const reference while
        // the value would deduce as a plain Level, and the two deductions would conflict.
        notifyOutputControlChanged<const utils::Level&>(&DeviceListener::onOutputLevelChanged,
            decibels ? ::kdp::appspace::levelFromWholeDecibels(*decibels) : utils::Level(0.0f),
            ::kdp::metadata::AppSpaceField { member, indices.front() });
    }
    if (member == outputMember::directMonitor)
        onDirectMonitorChanged();
    if (member == outputMember::mainOutputMute)
        onMainOutputMuteChanged();
    if (member == outputMember::mainOutputDim)
        onMainOutputDimChanged();
    if (member == outputMember::hardwareControl || member == outputMember::monitorKnob)
        syncHardwareOutputControls();
}

} // namespace vov
