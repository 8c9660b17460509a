/*
 * Controls the device's automatic gain setting for several sources through app-space members and
 * reports its progress. Commands leave as a signal number written to one buffer member, with the
 * chosen sources in a second one as a bitmap, where bit n is position n in the device's source
 * list. The bitmap has to be written before the signal that makes use of it. The device answers
 * through its state and channels members, which can be read on request and whose changes are
 * passed to the listener.
 */
#include "vov/behaviours/MultiAutoGainBehaviour.h"

#include "vov/NamedValue.h"

#include "kdp/AppSpace.h"
#include "kdp/appspace/ValueConverter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace vov::kdp
{

namespace
{

using ::kdp::appspace::indexOfFirstElement;

// Only the low eight bits of a bitmap stand for sources.
constexpr std::size_t bitmapPositions = 8;

using StateKeys = std::array<NamedValue<MultiAutoGainState>, 10>;

const StateKeys& stateKeys()
{
    // Many device states fold into the four that callers see; the error and shutdown states appear
    // as idle.
    static const StateKeys keys { {
        { MultiAutoGainState::idle, "MAGSM_StateId_IDLE" },
        { MultiAutoGainState::idle, "MAGSM_StateId_ROOT" },
        { MultiAutoGainState::idle, "MAGSM_StateId_ERROR" },
        { MultiAutoGainState::idle, "MAGSM_StateId_SHUTDOWN" },
        { MultiAutoGainState::selection, "MAGSM_StateId_READY_MODE" },
        { MultiAutoGainState::selection, "MAGSM_StateId_ENTER_MODE" },
        { MultiAutoGainState::inProgress, "MAGSM_StateId_FAST_START" },
        { MultiAutoGainState::inProgress, "MAGSM_StateId_SETUP_SOUNDCHECK" },
        { MultiAutoGainState::inProgress, "MAGSM_StateId_WAIT_SOUNDCHECK" },
        { MultiAutoGainState::showResult, "MAGSM_StateId_SHOW_RESULT" },
    } };
    return keys;
}

MultiAutoGainState stateOf(const ::kdp::appspace::Value& value)
{
    return multiAutoGain::idToState(::kdp::appspace::ValueConverter<::kdp::appspace::EnumKeys>::fromValue(value));
}

Result<MultiAutoGainState> readState(const Context& context)
{
    return context.device()
        .appSpace()
        .get<::kdp::appspace::EnumKeys>(members::state, indexOfFirstElement)
        .transform(multiAutoGain::idToState);
}

} // namespace

namespace multiAutoGain
{

// A value may carry several keys; the first table row whose name is among them decides. Keys that
// match no row give idle.
MultiAutoGainState idToState(const ::kdp::appspace::EnumKeys& keys)
{
    for (const auto& entry : stateKeys())
        if (keys.contains(::kdp::appspace::EnumKey(std::string(entry.name))))
            return entry.value;
    return MultiAutoGainState::idle;
}

// Bitmap 5 (binary 101) with three sources gives the first and the third. Bits past the end of the
// source list, or past the eighth, are ignored.
std::vector<SourceId> bitmapToChannels(int bitmap, const std::vector<Channel<SourceId>>& sources)
{
    std::vector<SourceId> channels;
    const auto positions = std::min(bitmapPositions, sources.size());
    for (std::size_t position = 0; position < positions; ++position)
        if ((static_cast<unsigned>(bitmap) >> position) & 1u)
            channels.push_back(sources[position].getId());
    return channels;
}

} // namespace multiAutoGain

Result<void> setSignalBuffer(Signal signal, Context& context)
{
    return context.device().appSpace().set<std::int32_t>(
        members::signalBuffer, static_cast<std::int32_t>(signal), indexOfFirstElement);
}

// The reverse of the decoding above: sources at positions 0 and 2 give 1 | 4 = 5. A source that is
// not in the list or sits at position 8 or later is left out without an error, and a repeated
// source sets the same bit again.
Result<void> setChannelsBuffer(const std::vector<SourceId>& sources, Context& context)
{
    const auto list = context.device().getSources();
    std::int32_t bitmap = 0;
    for (const auto& source : sources)
    {
        const auto found
            = std::find_if(list.begin(), list.end(), [&](const auto& channel) { return channel.getId() == source; });
        const auto position = static_cast<std::size_t>(std::distance(list.begin(), found));
        // The end check is needed besides the range check: in a list of 3, a source not found has
        // position 3, which would otherwise set a bit that belongs to no source.
        if (found != list.end() && position < bitmapPositions)
            bitmap |= std::int32_t(1) << position;
    }
    return context.device().appSpace().set<std::int32_t>(members::channelsBuffer, bitmap, indexOfFirstElement);
}

StandardMultiAutoGainBehaviour::StandardMultiAutoGainBehaviour(Context& context)
{
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, members::state));
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, members::channels));
}

Result<void> StandardMultiAutoGainBehaviour::start(Context& context, const multiAutoGain::Command& command)
{
    if (const auto* run = std::get_if<multiAutoGain::Run>(&command))
    {
        // Without a list the channels buffer stays untouched and a different signal is sent.
        if (! run->channels)
            return setSignalBuffer(Signal::start, context);
        // If the bitmap cannot be written the signal is not sent, so a run does not start on an
        // earlier selection.
        return setChannelsBuffer(*run->channels, context)
            .and_then([&] { return setSignalBuffer(Signal::startWithChannels, context); });
    }

    // With Run ruled out the command has to hold a Select; std::get throws for anything else.
    const auto& select = std::get<multiAutoGain::Select>(command);
    const auto state = readState(context);
    if (! state)
        return utils::unexpected(state.error());
    // Whether the machine took it shows in the state it reports; a selection written next
    // fails on its own if the device refuses writes.
    if (*state != MultiAutoGainState::selection)
        (void)setSignalBuffer(Signal::enterSelection, context);
    // Without channels the command only enters the selection; the sources can follow in a later
    // Select, which then finds the state already there and skips the enter signal.
    if (! select.channels)
        return {};
    return setChannelsBuffer(*select.channels, context)
        .and_then([&] { return setSignalBuffer(Signal::channelsSelected, context); });
}

Result<void> StandardMultiAutoGainBehaviour::stop(Context& context)
{
    return setSignalBuffer(Signal::cancel, context);
}

Result<multiAutoGain::CurrentState> StandardMultiAutoGainBehaviour::currentState(const Context& context) const
{
    const auto state = readState(context);
    if (! state)
        return utils::unexpected(state.error());
    const auto bitmap = context.device().appSpace().get<std::int32_t>(members::channels, indexOfFirstElement);
    if (! bitmap)
        return utils::unexpected(bitmap.error());
    return multiAutoGain::CurrentState { *state,
        multiAutoGain::bitmapToChannels(*bitmap, context.device().getSources()) };
}

void StandardMultiAutoGainBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member == members::state)
    {
        const auto state = stateOf(change.newValue);
        // Compares the mapped states, so a step from MAGSM_StateId_READY_MODE to
        // MAGSM_StateId_ENTER_MODE, both selection, is not reported.
        if (state != stateOf(change.oldValue))
            context.listener()->onMultiAutoGainStateChanged(state);
    }
    else if (change.member == members::channels)
    {
        // A value that is not an integer counts as 0 and is reported as an empty list.
        const auto bitmap = change.newValue.to<std::int32_t>().value_or(0);
        context.listener()->onMultiAutoGainChannelsChanged(
            multiAutoGain::bitmapToChannels(bitmap, context.device().getSources()));
    }
}

} // namespace vov::kdp
