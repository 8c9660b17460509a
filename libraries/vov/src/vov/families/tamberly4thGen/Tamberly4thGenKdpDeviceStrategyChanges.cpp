// The fourth generation's auto gain, what it makes of the device's own changes, and its resets.

#include "vov/families/tamberly4thGen/Tamberly4thGenKdpDeviceStrategy.h"

#include "vov/Exception.h"
#include "vov/KnownProductIds.h"
#include "vov/behaviours/FactoryTestBehaviour.h"
#include "vov/behaviours/InputControlBehaviours.h"
#include "vov/behaviours/StandardFirmwareBehaviour.h"
#include "vov/description/AppSpaceMembers.h"
#include "vov/families/tamberly4thGen/DeviceModes.h"

#include "kdp/AppSpace.h"
#include "kdp/NvmSegmentFacade.h"
#include "pal/Device.h"
#include "utils/Log.h"
#include "utils/Vector.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <unordered_map>

namespace vov
{

namespace
{

using ::kdp::appspace::indexOfFirstElement;
using ValueChange = ::kdp::AppSpace::Listener::ValueChange;

// In hertz. restoreFactoryDefaults passes it to the device together with the clock source below,
// in one call.
constexpr std::uint32_t factoryDefaultSampleRate = 48000;
// The device's internal clock.
constexpr std::uint32_t factoryDefaultClockSource = 0x29;

// The error's own type is deduced and returned, so the same helper can end methods that answer
// Result<void> and methods that answer Result<bool>.
auto autoGainNotSupportedOnChannel()
{
    return result::error<ControlNotSupportedOnChannel>(inputControls::autoGain);
}

// An empty request matches nothing, and a source listed twice counts the same as once.
bool isAutoGainRequested(const std::vector<SourceId>& sources, SourceId source)
{
    return std::find(sources.begin(), sources.end(), source) != sources.end();
}

// A value that does not convert to a number counts as 0. handleDirectMonitorChanged takes that as
// off, and the branch for the remembered mode discards it.
std::int32_t changedNumber(const ::kdp::appspace::Value& value)
{
    return value.to<std::int32_t>().value_or(0);
}

// A value that does not convert counts as false, so an unreadable old value followed by true is
// still seen as a start.
bool changedFlag(const ::kdp::appspace::Value& value)
{
    return value.to<bool>().value_or(false);
}

// 1 is mono and 2 is stereo; 0 is off and other numbers are no mode. Callers test this before
// casting a stored number to DirectMonitorMode.
bool isDirectMonitorNumberOn(std::int32_t value)
{
    return value == 1 || value == 2;
}

// The operation's answer once the gate has passed; the gate's failure otherwise, with nothing
// asked of the device.
template <typename Operation>
auto whenAutoGainGatePasses(const Result<void>& gate, Operation&& operation) -> decltype(operation())
{
    // Only the error is passed on, not the gate's Result<void>, so one gate can refuse operations
    // whose results carry other types, such as a state or a list of channels.
    if (! gate)
        return utils::unexpected(gate.error());
    return operation();
}

using InputControlReport = std::function<void(Tamberly4thGenKdpDeviceStrategy&, const ValueChange&, SourceId)>;

// The table is built on the first call and shared by every strategy object, which is why the
// handlers capture nothing and receive the strategy as an argument. A control without an entry is
// not reported to listeners; supporting another one means adding an entry here.
const std::unordered_map<std::string, InputControlReport>& inputControlReports()
{
    static const std::unordered_map<std::string, InputControlReport> reports {
        { inputControls::velvane,
            [](Tamberly4thGenKdpDeviceStrategy& strategy, const ValueChange& change, SourceId input)
            {
                // The on/off state comes from the change itself, while the mode has to be read
                // back through the strategy.
                strategy.notifyListeners(&DeviceListener::onVelvaneChanged, input, changedFlag(change.newValue()));
                // The mode is told only while velvane reads as on. If the mode cannot be read,
                // listeners are given presence.
                if (strategy.getVelvaneForChannel(input).value_or(false))
                    strategy.notifyListeners(&DeviceListener::onVelvaneModeChanged, input,
                        strategy.getVelvaneModeForChannel(input).value_or(VelvaneMode::presence));
            } },
        { inputControls::peakward,
            [](Tamberly4thGenKdpDeviceStrategy& strategy, const ValueChange& change, SourceId input) {
                strategy.notifyListeners(
                    &DeviceListener::onPeakwardEnabledChanged, input, changedFlag(change.newValue()));
            } },
        { inputControls::instrument,
            [](Tamberly4thGenKdpDeviceStrategy& strategy, const ValueChange& change, SourceId input)
            {
                // The range is worth announcing only when the instrument setting really moved, so
                // a report that repeats the old value ends here.
                if (change.oldValue() == change.newValue())
                    return;
                // The change holds the instrument setting, not a range, so the range is asked of
                // the strategy. If it cannot be read, listeners hear nothing.
                if (const auto range = strategy.getPreampGainRangeForChannel(input))
                    strategy.notifyListeners(&DeviceListener::onPreampGainRangeChanged, input, *range);
            } },
        { inputControls::preampGain,
            [](Tamberly4thGenKdpDeviceStrategy& strategy, const ValueChange& change, SourceId input)
            {
                // The bottom of the scale doubles as the fallback, so a value that does not
                // convert is reported as silence rather than as unity gain.
                const auto decibels = change.newValue().to<std::int32_t>().value_or(-128);
                // Decibels become a linear factor: 0 gives 1.0, 6 gives about 2.0 and -20 gives
                // 0.1. -128 would still give a tiny positive number, so it is mapped to exactly
                // zero.
                const auto gain = decibels > -128 ? std::pow(10.0, decibels * 0.05) : 0.0;
                strategy.notifyListeners(
                    &DeviceListener::onPreampGainChanged, input, utils::Level(static_cast<float>(gain)));
            } },
        { inputControls::autoGain,
            [](Tamberly4thGenKdpDeviceStrategy& strategy, const ValueChange& change, SourceId input)
            {
                const bool running = changedFlag(change.newValue());
                // Both sides are compared as flags, so a step from an unreadable value to false is
                // not announced as a stop.
                if (changedFlag(change.oldValue()) != running)
                    strategy.notifyListeners(&DeviceListener::onAutoGainInProgressChanged, input, running);
            } },
    };
    return reports;
}

} // namespace

// One field can serve several inputs, so the same change is reported once for each of them.
void notifyListenersOfInputControlChanged(Tamberly4thGenKdpDeviceStrategy& strategy, const std::string& control,
    const std::vector<SourceId>& inputs, const ValueChange& change)
{
    const auto& reports = inputControlReports();
    const auto report = reports.find(control);
    // Controls without a report are ordinary here and are passed over without a log entry.
    if (report == reports.end())
        return;
    for (const auto& input : inputs)
        report->second(strategy, change, input);
}

// The result has exactly one flag per input with auto gain, in the specification's order. An input
// without a field, or whose flag cannot be read, contributes false instead of being left out, so
// the length stays equal to the number of inputs.
std::vector<::kdp::appspace::Value> getAutoGainInProgressArray(
    const std::shared_ptr<::kdp::AppSpace>& appSpace, const tamberly4thGen::DeviceSpecification& specification)
{
    std::vector<::kdp::appspace::Value> flags;
    for (const auto& input : specification.getInputsWhichHaveControl(inputControls::autoGain))
    {
        const auto field = specification.getAppSpaceFieldForInputControl(inputControls::autoGain, input);
        // The field is tested first, so it is not dereferenced when the input has none.
        flags.emplace_back(field && appSpace->get<bool>(field->member, { field->index }).value_or(false));
    }
    return flags;
}

// This writes only the input's own element and tells no listener. The notification comes from the
// app space's change report, by way of handleInputControlChanged.
Result<void> Tamberly4thGenKdpDeviceStrategy::startAutoGainForChannel(SourceId source)
{
    const auto field = specification.getAppSpaceFieldForInputControl(inputControls::autoGain, source);
    if (! field)
        return autoGainNotSupportedOnChannel();
    return appSpace->set(field->member, true, { field->index });
}

// Cancelling clears the same element that starting sets, so the two must keep using the same field
// lookup.
Result<void> Tamberly4thGenKdpDeviceStrategy::cancelAutoGainForChannel(SourceId source)
{
    const auto field = specification.getAppSpaceFieldForInputControl(inputControls::autoGain, source);
    if (! field)
        return autoGainNotSupportedOnChannel();
    return appSpace->set(field->member, false, { field->index });
}

// A channel without auto gain is an error and not false. Callers that need a plain flag, such as
// resetAutoGainInProgress, fold the two together with value_or(false).
Result<bool> Tamberly4thGenKdpDeviceStrategy::isAutoGainInProgressForChannel(SourceId source) const
{
    const auto field = specification.getAppSpaceFieldForInputControl(inputControls::autoGain, source);
    if (! field)
        return autoGainNotSupportedOnChannel();
    return appSpace->get<bool>(field->member, { field->index });
}

// The flags of all auto gain inputs are read, altered in memory and written back as one array.
// Inputs that are not altered are therefore written with the state they were just read in.
Result<void> Tamberly4thGenKdpDeviceStrategy::setAutoGainForChannels(const std::vector<SourceId>& sources, bool start)
{
    const auto inputs = specification.getInputsWhichHaveControl(inputControls::autoGain);
    auto flags = getAutoGainInProgressArray(appSpace, specification);
    // This also guards the call to inputs.front() further down, which needs at least one input.
    if (inputs.empty() || flags.empty())
        return autoGainNotSupportedOnChannel();
    const bool multiProcessor = KnownProductIds::isTamberly4thGenMultiProcessor(StrategyParts::device.getProductId());

    const auto setFlag = [&](SourceId input)
    {
        const auto field = specification.getAppSpaceFieldForInputControl(inputControls::autoGain, input);
        // The field's index picks the position in the array. An index that is negative or past the
        // end is ignored, so it cannot write outside the flags.
        if (field && field->index >= 0 && static_cast<std::size_t>(field->index) < flags.size())
            flags[static_cast<std::size_t>(field->index)] = start;
    };
    utils::vector::iteratePairwise(inputs.begin(), inputs.end(),
        [&](SourceId first, SourceId second)
        {
            if (! isAutoGainRequested(sources, first))
                return;
            setFlag(first);
            if (! isAutoGainRequested(sources, second))
                return;
            // The co-processor models run a linked pair from its first input.
            if (multiProcessor && getBehaviours().preampLinking.get(getContext(), first).value_or(false))
                return;
            setFlag(second);
        });

    // The whole array is written, so the first input's field is needed only for the name of the
    // member; its index plays no part.
    const auto field = specification.getAppSpaceFieldForInputControl(inputControls::autoGain, inputs.front());
    if (! field)
        return autoGainNotSupportedOnChannel();
    ::kdp::appspace::ArrayValue array;
    // The flags are moved out here and must not be read after this loop.
    for (auto& flag : flags)
        ::kdp::appspace::addElement(array, std::move(flag));
    // One write covers all channels, so they do not start one after another as they would with a
    // call to startAutoGainForChannel for each.
    return appSpace->set(field->member, array);
}

// The gate for the seven multi-channel methods that follow: one product passes, and any other gets
// an error that names the control. Supporting another product means widening this one test.
Result<void> Tamberly4thGenKdpDeviceStrategy::requireMultiAutoGain() const
{
    if (StrategyParts::device.getProductId() != KnownProductIds::Tamberly_Gen4_Vesk)
        return result::error<tamberly4thGen::FeatureNotSupportedOnDevice>(inputControls::autoGain);
    return {};
}

// The base class is named in the call on purpose. Without the qualifier the call would resolve to
// this same method and recurse without end.
Result<MultiAutoGainState> Tamberly4thGenKdpDeviceStrategy::getMultiAutoGainState() const
{
    return whenAutoGainGatePasses(
        requireMultiAutoGain(), [&] { return CompositeBehaviourStrategy::getMultiAutoGainState(); });
}

// Where the feature is missing the answer is an error and not an empty list, so a caller can tell
// it from having no channels selected.
Result<std::vector<SourceId>> Tamberly4thGenKdpDeviceStrategy::getMultiAutoGainChannels() const
{
    return whenAutoGainGatePasses(
        requireMultiAutoGain(), [&] { return CompositeBehaviourStrategy::getMultiAutoGainChannels(); });
}

Result<void> Tamberly4thGenKdpDeviceStrategy::enterMultiAutoGainSelectState()
{
    return whenAutoGainGatePasses(
        requireMultiAutoGain(), [&] { return CompositeBehaviourStrategy::enterMultiAutoGainSelectState(); });
}

// The lambda holds the sources by reference. That is sound because the gate helper runs it before
// returning and does not keep it.
Result<void> Tamberly4thGenKdpDeviceStrategy::setSelectedMultiAutoGainChannels(const std::vector<SourceId>& sources)
{
    return whenAutoGainGatePasses(
        requireMultiAutoGain(), [&] { return CompositeBehaviourStrategy::setSelectedMultiAutoGainChannels(sources); });
}

Result<void> Tamberly4thGenKdpDeviceStrategy::startMultiAutoGain()
{
    return whenAutoGainGatePasses(
        requireMultiAutoGain(), [&] { return CompositeBehaviourStrategy::startMultiAutoGain(); });
}

Result<void> Tamberly4thGenKdpDeviceStrategy::startMultiAutoGainForChannels(const std::vector<SourceId>& sources)
{
    return whenAutoGainGatePasses(
        requireMultiAutoGain(), [&] { return CompositeBehaviourStrategy::startMultiAutoGainForChannels(sources); });
}

// On a product that does not pass the gate, cancelling fails as well, rather than counting as
// nothing to do.
Result<void> Tamberly4thGenKdpDeviceStrategy::cancelMultiAutoGain()
{
    return whenAutoGainGatePasses(
        requireMultiAutoGain(), [&] { return CompositeBehaviourStrategy::cancelMultiAutoGain(); });
}

// This only tells listeners that auto gain has ended; the flags in the app space are left as they
// are. Sources without auto gain answer with an error, which value_or turns into false, so they
// are skipped.
void Tamberly4thGenKdpDeviceStrategy::resetAutoGainInProgress()
{
    for (const auto& source : getContext().device().getSources())
        if (isAutoGainInProgressForChannel(source.getId()).value_or(false))
            notifyListeners(&DeviceListener::onAutoGainInProgressChanged, source.getId(), false);
}

// Listeners that saw auto gain running at the old rate are told that it is over, and routings
// cached under that rate are dropped.
void Tamberly4thGenKdpDeviceStrategy::sampleRateChanged()
{
    updateControlsForQuadBandSampleRate();
    resetAutoGainInProgress();
    invalidateRoutingCache();
}

// The stored settings are erased first, and a failure there returns before the rate, clock or
// standalone mode is touched. A failure in a later step leaves the earlier ones done.
Result<void> Tamberly4thGenKdpDeviceStrategy::restoreFactoryDefaults()
{
    if (auto erased = ::kdp::NvmSegmentFacade::appSettings(StrategyParts::device).erase(); ! erased)
        return erased;
    kdp::setFactoryRateAndClock(StrategyParts::device, factoryDefaultSampleRate, factoryDefaultClockSource);
    if (auto written = appSpace->set(appSpaceMember::standaloneMode, false, indexOfFirstElement); ! written)
        return written;
    // The save is immediate here, unlike the deferred saves of the mixer code, so its result can
    // be handed to the caller.
    return appSpace->saveToFlashImmediate();
}

// This records the mode of each input whose velvane is on. Inputs with velvane off are skipped, so
// switching it off does not overwrite the mode that was remembered while it was on.
void Tamberly4thGenKdpDeviceStrategy::saveCurrentVelvaneModesInAppSpace(const std::vector<SourceId>& inputs)
{
    for (const auto& input : inputs)
    {
        if (! getVelvaneForChannel(input).value_or(false))
            continue;
        // The index of the velvane field is also the slot under which the mode is remembered.
        const auto field = specification.getAppSpaceFieldForInputControl(inputControls::velvane, input);
        if (! field)
            continue;
        (void)kdp::updatePreviouslySelectedVelvaneMode(
            *appSpace, field->index, getVelvaneModeForChannel(input).value_or(VelvaneMode::presence));
    }
}

void Tamberly4thGenKdpDeviceStrategy::onAppSpaceMemberChanged(
    const ::kdp::appspace::Member& member, const ValueChange& change, const std::vector<int>& indices)
{
    // The app space is part way through its report: an exception from here would leave the
    // members after this one unreported.
    try
    {
        // Listener callbacks run inside this call too, so an exception thrown by a listener is
        // caught and logged like one from the handling itself.
        handleAppSpaceMemberChanged(member, change, indices);
    }
    catch (const std::exception& e)
    {
        utils::log::error("vov", fmt::format("handling the change of \"{}\" failed: {}", member.name, e.what()));
    }
    catch (...)
    {
        // This catches objects that do not derive from std::exception, which have no message to
        // log.
        utils::log::error("vov", fmt::format("handling the change of \"{}\" failed", member.name));
    }
}

// The member's name picks the branch, and the first match ends the handling. A name that matches
// none is passed on to handleInputControlChanged, which looks it up in the specification.
void Tamberly4thGenKdpDeviceStrategy::handleAppSpaceMemberChanged(
    const ::kdp::appspace::Member& member, const ValueChange& change, const std::vector<int>& indices)
{
    namespace factoryTestMember = kdp::factoryTestMember;
    const auto& name = member.name;
    if (name == appSpaceMember::directMonitor)
        return handleDirectMonitorChanged(change);
    if (name == appSpaceMember::previouslySelectedDirectMonitorMode)
    {
        const auto mode = changedNumber(change.newValue());
        // Numbers other than 1 and 2 stop here because the casts below would turn them into modes
        // that do not exist.
        if (! isDirectMonitorNumberOn(mode))
            return;
        notifyListenersOfUpdatedDirectMonitorPanPositions(static_cast<DirectMonitorMode>(mode));
        notifyListeners(&DeviceListener::onDirectMonitorModeChanged, static_cast<DirectMonitorMode>(mode));
        return;
    }
    if (name == factoryTestMember::continuousPot || name == factoryTestMember::singlePot
        || name == factoryTestMember::buttonClicks)
    {
        // One change can yield no event, one or several, and listeners get them in the order in
        // which they are returned.
        for (const auto& event : factoryTest.update(name, indices, change.newValue()))
            notifyListeners(&DeviceListener::onHardwareUserInterfaceEvent, event);
        return;
    }
    if (name == appSpaceMember::lowPowerState)
    {
        // The mode is read back through getPowerMode instead of being taken from the raw value; if
        // it cannot be read, nothing is announced.
        if (const auto mode = getPowerMode())
            notifyListeners(&DeviceListener::onPowerModeChanged, *mode);
        return;
    }
    if (name == appSpaceMember::channels::trsPresent)
    {
        // Without an index there is no telling which input the jack belongs to.
        if (indices.empty())
            return;
        // The jack's index has its own mapping to inputs. If it maps to one, that input's gain
        // range is read afresh, as plugging in can alter it.
        if (const auto input = controls->fromTrsDetectIndex(indices.front()))
            if (const auto range = getPreampGainRangeForChannel(*input))
                notifyListeners(&DeviceListener::onPreampGainRangeChanged, *input, *range);
        return;
    }
    if (name == appSpaceMember::selectedInput)
        return notifyListeners(
            &DeviceListener::onSelectedInputChanged, static_cast<int>(changedNumber(change.newValue())));
    if (name == appSpaceMember::videoCallModeEnabled)
        return notifyListeners(&DeviceListener::onVideoCallModeEnabledChanged, changedFlag(change.newValue()));
    if (name == appSpaceMember::audioConfig)
    {
        if (const auto config = getDigitalIoConfig())
            notifyListeners(&DeviceListener::onDigitalIoModeChanged, config->value);
        return;
    }
    // Without indices there is no single old and new flag per input, so the state of each is read
    // and reported, even if it did not change. A change with an index falls through to the input
    // control table, which reports only real transitions.
    if (name == appSpaceMember::isAutoGainInProgress && indices.empty())
    {
        for (const auto& input : specification.getInputsWhichHaveControl(inputControls::autoGain))
            if (const auto running = isAutoGainInProgressForChannel(input))
                notifyListeners(&DeviceListener::onAutoGainInProgressChanged, input, *running);
        return;
    }
    if (name == appSpaceMember::streamingMode)
        return invalidateRoutingCache();
    // Ending here keeps this member from being looked up as an input control.
    if (name == appSpaceMember::esp32::espSpace)
        return;
    handleInputControlChanged(name, change, indices);
}

void Tamberly4thGenKdpDeviceStrategy::handleDirectMonitorChanged(const ValueChange& change)
{
    const auto now = changedNumber(change.newValue());
    // The range check comes before the cast to DirectMonitor at the end of this method, which
    // needs 0, 1 or 2.
    if (now < 0 || now > 2)
        return;
    const auto before = changedNumber(change.oldValue());
    if (before >= 3)
        return;
    if (isDirectMonitorNumberOn(now))
    {
        const auto mode = static_cast<DirectMonitorMode>(now);
        notifyListenersOfUpdatedDirectMonitorPanPositions(mode);
        // The app space holds the new value already, so a device with modes reads it back; one
        // without them is told which mode was chosen, as far as it keeps one.
        if (const auto current = getDirectMonitorMode(); current && *current == mode)
            notifyListeners(&DeviceListener::onDirectMonitorModeChanged, mode);
        else if (const auto remembered = updatePreviouslySelectedDirectMonitorMode(*appSpace, mode); ! remembered)
            utils::log::warning(
                "vov", fmt::format("Failed to remember the direct monitor mode: {}", remembered.error().what()));
    }
    // Only a crossing between off and on counts. Going from 1 to 2 changes the mode but sends no
    // enabled notification, while going from 0 to 2 sends one with true.
    if (isDirectMonitorNumberOn(before) != isDirectMonitorNumberOn(now))
        notifyListeners(&DeviceListener::onDirectMonitorEnabledChanged, isDirectMonitorNumberOn(now));
    // This goes out for every change that gets this far, after the more specific notifications, so
    // a listener hears about pans and enabling before the combined state.
    notifyListeners(&DeviceListener::onDirectMonitorChanged, static_cast<DirectMonitor>(now));
}

void Tamberly4thGenKdpDeviceStrategy::handleInputControlChanged(
    const std::string& member, const ValueChange& change, const std::vector<int>& indices)
{
    // The first index selects the field's element, so a change without one cannot be matched to an
    // input.
    if (indices.empty())
        return;
    const ::kdp::metadata::AppSpaceField field { member, indices.front() };
    const auto control = specification.getControlIdentifierForAppSpaceField(field);
    if (! control)
        return;
    // Several inputs may share the field, and all of them are reported and have their mode saved.
    const auto inputs = specification.getInputsWhichUseAppSpaceField(field);
    if (! inputs.empty())
        notifyListenersOfInputControlChanged(*this, *control, inputs, change);
    // The mode is saved after the listeners have been told. Inputs whose velvane has just gone off
    // are skipped by the callee.
    if (*control == inputControls::velvane)
        saveCurrentVelvaneModesInAppSpace(inputs);
}

} // namespace vov
