#include "model/AutoGain.h"

#include "model/StoredNames.h"
#include "model/TreeSchema.h"

#include "vov/StoredNumber.h"

#include <algorithm>

namespace tamberly
{

namespace
{

namespace autoGain = autoGainTreeConstants;

// One row of the transition table: a channel in `from` (none: not in the session) that meets
// `event` moves to `to` (none: it leaves the session).
struct Transition
{
    std::optional<AutoGainState> from;
    AutoGainEvent event;
    std::optional<AutoGainState> to;
};

using State = AutoGainState;
using Event = AutoGainEvent;

constexpr std::array<Transition, 19> transitions { {
    { std::nullopt, Event::countIn, State::countingIn },
    { std::nullopt, Event::select, State::selected },
    { std::nullopt, Event::start, State::inProgress },
    { State::selected, Event::countIn, State::countingIn },
    { State::selected, Event::start, State::inProgress },
    { State::selected, Event::deselect, std::nullopt },
    { State::countingIn, Event::select, State::selected },
    { State::countingIn, Event::start, State::inProgress },
    { State::countingIn, Event::deselect, std::nullopt },
    { State::countingIn, Event::cancel, std::nullopt },
    { State::inProgress, Event::succeed, State::success },
    { State::inProgress, Event::fail, State::failure },
    { State::inProgress, Event::cancel, std::nullopt },
    { State::success, Event::countIn, State::countingIn },
    { State::success, Event::start, State::inProgress },
    { State::success, Event::dismiss, std::nullopt },
    { State::failure, Event::countIn, State::countingIn },
    { State::failure, Event::start, State::inProgress },
    { State::failure, Event::dismiss, std::nullopt },
} };

AutoGainStates& statesOf(AutoGainSession& session)
{
    return std::visit([](auto& kind) -> AutoGainStates& { return kind.states; }, session);
}

const AutoGainStates& statesOf(const AutoGainSession& session)
{
    return std::visit([](const auto& kind) -> const AutoGainStates& { return kind.states; }, session);
}

bool transitionFrom(std::optional<State> from, Event event, AutoGainSession& session, const vov::SourceId& channel)
{
    if (getState(session, channel) != from)
        return false;
    for (const auto& row : transitions)
    {
        if (row.from != from || row.event != event)
            continue;
        auto& states = statesOf(session);
        if (row.to)
            states[channel] = *row.to;
        else
            states.erase(channel);
        return true;
    }
    return false;
}

juce::Identifier channelProperty(const vov::SourceId& channel)
{
    return juce::String(autoGain::channelPropertyPrefix) + juce::String(channel.value());
}

} // namespace

std::ostream& operator<<(std::ostream& stream, AutoGainState state)
{
    if (state == State::countingIn)
        return stream << "count-in";
    return stream << storedNames::toString(storedNames::autoGainState, state);
}

std::optional<SingleTriggerAutoGain> SingleTriggerAutoGain::fromValueTree(const juce::ValueTree& node)
{
    if (! node.hasType(autoGain::singleAutoGainTreeType))
        return std::nullopt;
    return SingleTriggerAutoGain { parseStates(node) };
}

std::optional<MultiSelectAutoGain> MultiSelectAutoGain::fromValueTree(const juce::ValueTree& node)
{
    if (! node.hasType(autoGain::multiAutoGainTreeType))
        return std::nullopt;
    return MultiSelectAutoGain { parseStates(node) };
}

AutoGainState MultiSelectAutoGain::getOverallState() const
{
    if (states.empty())
        return State::selected;
    return std::min_element(
        states.begin(), states.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
        ->second;
}

std::optional<AutoGainState> getState(const AutoGainSession& session, const vov::SourceId& channel)
{
    const auto& states = statesOf(session);
    if (const auto found = states.find(channel); found != states.end())
        return found->second;
    return std::nullopt;
}

std::unordered_set<vov::SourceId> getChannels(const std::optional<AutoGainSession>& session)
{
    std::unordered_set<vov::SourceId> channels;
    if (session)
        for (const auto& [channel, state] : statesOf(*session))
            channels.insert(channel);
    return channels;
}

bool isAnyChannelInState(const std::optional<AutoGainSession>& session, AutoGainState state)
{
    if (! session)
        return false;
    const auto& states = statesOf(*session);
    return std::any_of(states.begin(), states.end(), [state](const auto& entry) { return entry.second == state; });
}

bool isResolved(AutoGainState state)
{
    return state == State::failure || state == State::success;
}

bool isResolved(const AutoGainSession& session, const vov::SourceId& channel)
{
    const auto state = getState(session, channel);
    return state && isResolved(*state);
}

bool isResolved(const AutoGainSession& session)
{
    const auto& states = statesOf(session);
    return std::all_of(states.begin(), states.end(), [](const auto& entry) { return isResolved(entry.second); });
}

bool apply(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel)
{
    return transitionFrom(getState(session, channel), event, session, channel);
}

bool transitionFromEmpty(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel)
{
    return transitionFrom(std::nullopt, event, session, channel);
}

bool transitionFromSelected(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel)
{
    return transitionFrom(State::selected, event, session, channel);
}

bool transitionFromCountIn(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel)
{
    return transitionFrom(State::countingIn, event, session, channel);
}

bool transitionFromInProgress(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel)
{
    return transitionFrom(State::inProgress, event, session, channel);
}

bool transitionFromSuccess(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel)
{
    return transitionFrom(State::success, event, session, channel);
}

bool transitionFromFailure(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel)
{
    return transitionFrom(State::failure, event, session, channel);
}

juce::ValueTree toValueTree(const AutoGainSession& session)
{
    juce::ValueTree node(std::holds_alternative<SingleTriggerAutoGain>(session)
            ? autoGain::singleAutoGainTreeType.get()
            : autoGain::multiAutoGainTreeType.get());
    for (const auto& [channel, state] : statesOf(session))
        if (channel.isValid())
            node.setProperty(channelProperty(channel), juce::VariantConverter<AutoGainState>::toVar(state), nullptr);
    return node;
}

std::optional<AutoGainSession> autoGainFromValueTree(const juce::ValueTree& node)
{
    if (auto single = SingleTriggerAutoGain::fromValueTree(node))
        return AutoGainSession { std::move(*single) };
    if (auto multi = MultiSelectAutoGain::fromValueTree(node))
        return AutoGainSession { std::move(*multi) };
    return std::nullopt;
}

AutoGainStates parseStates(const juce::ValueTree& node)
{
    AutoGainStates states;
    const juce::String prefix(autoGain::channelPropertyPrefix);
    for (int index = 0; index < node.getNumProperties(); ++index)
    {
        const auto name = node.getPropertyName(index).toString();
        if (! name.startsWith(prefix))
            continue;
        const auto digits = name.substring(prefix.length());
        const auto state = storedNames::fromString(storedNames::autoGainState, node[name].toString());
        const auto source = vov::storedNumber::toInt(digits);
        if (digits.isEmpty() || ! digits.containsOnly("0123456789") || ! source || ! state)
            continue;
        states[vov::SourceId { *source }] = *state;
    }
    return states;
}

} // namespace tamberly
