/*
 * Simulates auto gain on a virtual device with a timer in place of a measurement, for single
 * inputs and for a selected group. A start flags the input, tells the listeners and schedules a
 * resolve through runDelayed; the resolve takes the flag back, settles the result and may set the
 * gain, while a cancel ends the run at once. Runs draw their numbers from the shared
 * lastRunNumber, and a resolve whose number is no longer current does nothing. The group adds a
 * state and a channel list in options.state, which lead from selection through inProgress and
 * showResult back to idle.
 */
#include "device/VirtualDevice.h"

#include "OperationSignatures.h"

namespace tamberly
{

namespace
{

using signatures::notImplemented;

// Counted from the start of a run to its scheduled resolve, for single and multi-channel runs
// alike.
constexpr std::chrono::milliseconds autoGainRunLength { 3000 };

// A selected channel takes part in a multi-channel run through the first input with its id that
// has auto gain.
DeviceInput::List::iterator findAutoGainInput(DeviceInput::List& inputs, const vov::SourceId& source)
{
    // Gives end() when nothing matches, so callers compare with end() before they touch the input.
    return std::find_if(inputs.begin(), inputs.end(),
        [&](const DeviceInput& each) { return each.getId() == source && each.autoGainInProgress; });
}

// +50 dB as a single-precision gain.
const utils::Level autoGainSuccessLevel { 316.22775f };

} // namespace

// Works on one input only; a linked partner is passed in by a call of its own and so gets its own
// number and timer.
void VirtualDevice::startAutoGainOnInput(DeviceInput& input)
{
    const auto id = input.getId();
    // Only the inputs the device was built with have a run; the others cannot start one.
    const auto run = autoGainRuns.find(id);
    // The lookup stands first in the condition, so an input without a run is turned away before
    // its progress flag is touched.
    if (run == autoGainRuns.end() || ! input.setAutoGainInProgress(true))
        return;
    if (! input.setAutoGainResult(pendingAutoGainResult))
        return;
    notifyListeners([id](Listener& listener) { listener.onAutoGainInProgressChanged(id, true); });

    // A start while running restarts the three seconds.
    if (run->second.task)
        cancelTask(*run->second.task);
    // The number ties the timer to this start. If the first start draws 7 and a second one draws
    // 8, a resolve for 7 that is already on its way finds 8 stored and leaves the newer run alone.
    const auto number = ++lastRunNumber;
    run->second.number = number;
    // The task carries the id and not the input itself; the input is looked up again when the run
    // ends.
    run->second.task
        = runDelayed([id, number](VirtualDevice& device) { device.resolveAutoGain(id, number); }, autoGainRunLength);
}

// Flag, result and announcement do not depend on a running timer or on an entry in autoGainRuns;
// the entry is touched only if there is one.
void VirtualDevice::cancelAutoGainOnInput(DeviceInput& input)
{
    const auto id = input.getId();
    (void)input.setAutoGainInProgress(false);
    (void)input.setAutoGainResult(vov::AutoGainResult::cancelled);
    notifyListeners([id](Listener& listener) { listener.onAutoGainInProgressChanged(id, false); });
    if (const auto run = autoGainRuns.find(id); run != autoGainRuns.end())
    {
        // Cancelling the timer does not help against a resolve that has already fired, so the
        // number moves on as well and makes that resolve stale.
        run->second.number = ++lastRunNumber;
        // Emptying the slot is what makes getPendingAutoGainRun report no run for this source.
        if (const auto task = std::exchange(run->second.task, std::nullopt))
            cancelTask(*task);
    }
}

// Common end of single and multi-channel runs. An input that refuses to leave the in-progress
// state keeps its result and gain, and nothing is announced.
void VirtualDevice::resolveAutoGainForInput(DeviceInput& input)
{
    const auto id = input.getId();
    if (! input.setAutoGainInProgress(false))
        return;
    // A stored mode, dontSabotage included, decides the result; without one the result set at the
    // start stands. Putting the mode back to dontSabotage afterwards limits a sabotage to one run.
    if (input.autoGainSabotageMode)
    {
        (void)input.setAutoGainResult(DeviceInput::toAutoGainResult(*input.autoGainSabotageMode));
        input.autoGainSabotageMode = DeviceInput::AutoGainSabotageMode::dontSabotage;
    }
    // This has to follow the sabotage step, since the gain moves only if the final result is a
    // success.
    if (input.autoGainResult == vov::AutoGainResult::succeeded)
    {
        (void)input.setPreampGain(autoGainSuccessLevel);
        notifyListeners([id](Listener& listener) { listener.onPreampGainChanged(id, autoGainSuccessLevel); });
    }
    // Announced last, so a listener that reacts to the end of the run finds the result and the
    // gain already stored.
    notifyListeners([id](Listener& listener) { listener.onAutoGainInProgressChanged(id, false); });
}

// The number returned is the one resolveAutoGain expects, which lets a caller end the run ahead of
// its timer. It is empty for a source without a run, and again once the run was resolved or
// cancelled.
std::optional<std::uint64_t> VirtualDevice::getPendingAutoGainRun(const vov::SourceId& source) const
{
    const auto run = autoGainRuns.find(source);
    if (run == autoGainRuns.end() || ! run->second.task)
        return std::nullopt;
    return run->second.number;
}

// Counterpart for the group run; its number belongs to resolveMultiAutoGain.
std::optional<std::uint64_t> VirtualDevice::getPendingMultiAutoGainRun() const
{
    if (! multiAutoGainRun.task)
        return std::nullopt;
    return multiAutoGainRun.number;
}

// Called by the timer, or directly with the number from getPendingAutoGainRun. A second call with
// the same number returns early, because the first one has replaced the stored number.
void VirtualDevice::resolveAutoGain(const vov::SourceId& source, std::uint64_t number)
{
    const auto run = autoGainRuns.find(source);
    // A run cancelled or started again after its timer fired must not end as a success.
    if (run == autoGainRuns.end() || run->second.number != number)
        return;
    // Each run ends once, also when a caller ends it before its timer.
    run->second.number = ++lastRunNumber;
    // The slot is still filled even when the timer itself led here, so it is emptied in both cases
    // and the run stops counting as pending.
    if (const auto task = std::exchange(run->second.task, std::nullopt))
        cancelTask(*task);
    // If the input cannot be found any more, the run is closed all the same and nothing is
    // announced.
    if (const auto input = findInput(source))
        resolveAutoGainForInput(**input);
}

// An error means that the source is unknown. An input that cannot start is passed over and the
// call still succeeds.
vov::Result<void> VirtualDevice::startAutoGainForChannel(vov::SourceId source)
{
    return onInputAndPartner(source, [this](DeviceInput& input) { startAutoGainOnInput(input); });
}

// Unknown ids are skipped and the call reports success. If both halves of a linked pair are
// listed, each half is started twice, and the later start replaces the timer of the earlier one.
vov::Result<void> VirtualDevice::startAutoGainForChannels(const std::vector<vov::SourceId>& sources)
{
    for (const auto& source : sources)
        (void)startAutoGainForChannel(source);
    return {};
}

vov::Result<void> VirtualDevice::cancelAutoGainForChannel(vov::SourceId source)
{
    return onInputAndPartner(source, [this](DeviceInput& input) { cancelAutoGainOnInput(input); });
}

// As with the start, ids that match no input do not stop the rest of the list.
vov::Result<void> VirtualDevice::cancelAutoGainForChannels(const std::vector<vov::SourceId>& sources)
{
    for (const auto& source : sources)
        (void)cancelAutoGainForChannel(source);
    return {};
}

vov::Result<bool> VirtualDevice::isAutoGainInProgressForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getAutoGainInProgress(); });
}

vov::Result<vov::AutoGainResult> VirtualDevice::getAutoGainResultForChannel(vov::SourceId source) const
{
    return findInput(source).and_then([](const DeviceInput* input) { return input->getAutoGainResult(); });
}

// Takes effect when the next run of the input is resolved. The mode is set later on the sequencer,
// so success here says nothing about whether the source exists; a detached device ignores the
// request.
vov::Result<void> VirtualDevice::sabotageAutoGainForChannel(vov::SourceId source)
{
    if (! isAttached())
        return {};
    // The posted step holds a weak reference, so waiting work does not keep the device alive, and
    // it does nothing if the device is gone by then.
    sequencer.post(
        [self = weak_from_this(), source]
        {
            if (const auto device = self.lock())
                if (const auto input = device->findInput(source))
                    (void)(*input)->setAutoGainSabotageMode(DeviceInput::AutoGainSabotageMode::fail);
        });
    return {};
}

// An unset state stands for a device without multi-channel auto gain, and the caller gets an error
// that names the operation.
vov::Result<vov::MultiAutoGainState> VirtualDevice::getMultiAutoGainState() const
{
    if (! options.state.multiAutoGainState)
        return notImplemented(signatures::of("getMultiAutoGainState"));
    return *options.state.multiAutoGainState;
}

vov::Result<std::vector<vov::SourceId>> VirtualDevice::getMultiAutoGainChannels() const
{
    if (! options.state.multiAutoGainChannels)
        return notImplemented(signatures::of("getMultiAutoGainChannels"));
    return *options.state.multiAutoGainChannels;
}

namespace
{

void announceMultiState(VirtualDevice::Listener& listener, vov::MultiAutoGainState state)
{
    listener.onMultiAutoGainStateChanged(state);
}

} // namespace

// The selection is emptied before the state changes, so a listener that reacts to the selection
// state does not meet channels from an earlier round. Storing an empty list also opens
// setSelectedMultiAutoGainChannels, which refuses while the list is unset.
vov::Result<void> VirtualDevice::enterMultiAutoGainSelectState()
{
    auto& state = options.state;
    if (! state.multiAutoGainState)
        return notImplemented(signatures::of("enterMultiAutoGainSelectState"));
    state.multiAutoGainChannels = std::vector<vov::SourceId> {};
    notifyListeners([](Listener& listener) { listener.onMultiAutoGainChannelsChanged({}); });
    state.multiAutoGainState = vov::MultiAutoGainState::selection;
    notifyListeners([](Listener& listener) { announceMultiState(listener, vov::MultiAutoGainState::selection); });
    return {};
}

// Depends on the list being set, not on the current state. The ids are stored unchecked; those
// without a matching input are skipped when the run starts.
vov::Result<void> VirtualDevice::setSelectedMultiAutoGainChannels(const std::vector<vov::SourceId>& sources)
{
    if (! options.state.multiAutoGainChannels)
        return notImplemented(signatures::of("setSelectedMultiAutoGainChannels"));
    options.state.multiAutoGainChannels = sources;
    notifyListeners([sources](Listener& listener) { listener.onMultiAutoGainChannelsChanged(sources); });
    return {};
}

vov::Result<void> VirtualDevice::startMultiAutoGain()
{
    auto& state = options.state;
    if (! state.multiAutoGainState)
        return notImplemented(signatures::of("startMultiAutoGain"));
    if (! state.multiAutoGainChannels || state.multiAutoGainChannels->empty())
        return vov::result::error("No auto gain channels selected");

    // Only the listed channels take part: a linked partner is not added by itself, unlike in
    // startAutoGainForChannel.
    for (const auto& source : *state.multiAutoGainChannels)
    {
        const auto input = findAutoGainInput(state.inputs, source);
        if (input == state.inputs.end())
            continue;
        (void)input->setAutoGainInProgress(true);
        notifyListeners([source](Listener& listener) { listener.onAutoGainInProgressChanged(source, true); });
    }
    state.multiAutoGainState = vov::MultiAutoGainState::inProgress;
    notifyListeners([](Listener& listener) { announceMultiState(listener, vov::MultiAutoGainState::inProgress); });

    if (multiAutoGainRun.task)
        cancelTask(*multiAutoGainRun.task);
    // One timer and one number cover the whole selection, and starting again replaces both.
    const auto number = ++lastRunNumber;
    multiAutoGainRun.number = number;
    multiAutoGainRun.task
        = runDelayed([number](VirtualDevice& device) { device.resolveMultiAutoGain(number); }, autoGainRunLength);
    return {};
}

vov::Result<void> VirtualDevice::startMultiAutoGainForChannels(const std::vector<vov::SourceId>& sources)
{
    // Checked here as well as in startMultiAutoGain, so that the error names the operation that
    // was called and the list stays untouched.
    if (! options.state.multiAutoGainState)
        return notImplemented(signatures::of("startMultiAutoGainForChannels"));
    options.state.multiAutoGainChannels = sources;
    return startMultiAutoGain();
}

// Ends the whole group, by timer or by a caller with the number from getPendingMultiAutoGainRun.
// The inputs are resolved first, while the selection still names them.
void VirtualDevice::resolveMultiAutoGain(std::uint64_t number)
{
    auto& state = options.state;
    if (multiAutoGainRun.number != number || ! state.multiAutoGainState)
        return;
    multiAutoGainRun.number = ++lastRunNumber;
    if (const auto task = std::exchange(multiAutoGainRun.task, std::nullopt))
        cancelTask(*task);
    // value_or gives a copy, so the loop stays valid even if a listener replaces the selection
    // meanwhile; an unset list counts as empty.
    for (const auto& source : state.multiAutoGainChannels.value_or(std::vector<vov::SourceId> {}))
    {
        const auto input = findAutoGainInput(state.inputs, source);
        if (input != state.inputs.end())
            resolveAutoGainForInput(*input);
    }
    state.multiAutoGainChannels = std::vector<vov::SourceId> {};
    notifyListeners([](Listener& listener) { listener.onMultiAutoGainChannelsChanged({}); });
    // showResult is left again within this call, so listeners learn of it from the announcement
    // and not from a later look at the state.
    state.multiAutoGainState = vov::MultiAutoGainState::showResult;
    notifyListeners([](Listener& listener) { announceMultiState(listener, vov::MultiAutoGainState::showResult); });
    state.multiAutoGainState = vov::MultiAutoGainState::idle;
    notifyListeners([](Listener& listener) { announceMultiState(listener, vov::MultiAutoGainState::idle); });
}

// Also leaves the selection state when no run is active. The state goes straight to idle without
// showResult, and the selected inputs end as cancelled.
vov::Result<void> VirtualDevice::cancelMultiAutoGain()
{
    auto& state = options.state;
    if (! state.multiAutoGainState)
        return notImplemented(signatures::of("cancelMultiAutoGain"));
    multiAutoGainRun.number = ++lastRunNumber;
    if (const auto task = std::exchange(multiAutoGainRun.task, std::nullopt))
        cancelTask(*task);

    for (const auto& source : state.multiAutoGainChannels.value_or(std::vector<vov::SourceId> {}))
    {
        const auto input = findAutoGainInput(state.inputs, source);
        if (input == state.inputs.end())
            continue;
        (void)input->setAutoGainInProgress(false);
        (void)input->setAutoGainResult(vov::AutoGainResult::cancelled);
        notifyListeners([source](Listener& listener) { listener.onAutoGainInProgressChanged(source, false); });
    }
    state.multiAutoGainChannels = std::vector<vov::SourceId> {};
    notifyListeners([](Listener& listener) { listener.onMultiAutoGainChannelsChanged({}); });
    state.multiAutoGainState = vov::MultiAutoGainState::idle;
    notifyListeners([](Listener& listener) { announceMultiState(listener, vov::MultiAutoGainState::idle); });
    return {};
}

// Setting cannot add a target level to a device that has none; an unset value is answered with an
// error. A level equal to the stored one is not announced again.
vov::Result<void> VirtualDevice::setAutoGainTargetLevel(const utils::Level& level)
{
    auto& stored = options.state.autoGainTargetLevel;
    if (! stored)
        return notImplemented(signatures::of("setAutoGainTargetLevel"));
    // A level that is not a number differs from every stored one.
    if (! (*stored == level))
    {
        stored = level;
        notifyListeners([level](Listener& listener) { listener.onAutoGainTargetLevelChanged(level); });
    }
    return {};
}

vov::Result<utils::Level> VirtualDevice::getAutoGainTargetLevel() const
{
    if (! options.state.autoGainTargetLevel)
        return notImplemented(signatures::of("getAutoGainTargetLevel"));
    return *options.state.autoGainTargetLevel;
}

// A device that no longer exists is ignored without an error.
void sabotageAutoGainOnVirtualDevice(
    const std::weak_ptr<VirtualDevice>& device, const actions::SabotageAutoGain& action)
{
    if (const auto simulated = device.lock())
        (void)simulated->sabotageAutoGainForChannel(action.channel);
}

} // namespace tamberly
