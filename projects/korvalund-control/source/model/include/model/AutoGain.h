#pragma once

// An auto-gain session: the inputs that take part in one run of the device's auto gain and
// where each stands. A single-trigger session starts on its channels at once; a multi-select
// session is opened empty while the user selects channels, then started on them together.

#include "vov/Identifiers.h"
#include "vov/NamedValue.h"
#include "vov/VariantConverters.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace tamberly
{

// The order counts: a multi-select session stands where its least advanced channel stands.
enum class AutoGainState : std::int32_t
{
    selected = 0,
    countingIn = 1,
    inProgress = 2,
    failure = 3,
    success = 4,
};

// What happens to one channel; events are never stored.
enum class AutoGainEvent : std::int32_t
{
    countIn = 0,
    select = 1,
    deselect = 2,
    start = 3,
    cancel = 4,
    fail = 5,
    succeed = 6,
    dismiss = 7,
};

namespace storedNames
{

inline constexpr std::array<vov::NamedValue<AutoGainState>, 5> autoGainState { {
    { AutoGainState::selected, "selected" },
    { AutoGainState::countingIn, "counting-in" },
    { AutoGainState::inProgress, "in-progress" },
    { AutoGainState::failure, "failure" },
    { AutoGainState::success, "success" },
} };

// The count-in has no text form.
inline constexpr std::array<vov::NamedValue<AutoGainEvent>, 7> autoGainEvent { {
    { AutoGainEvent::select, "select" },
    { AutoGainEvent::deselect, "deselect" },
    { AutoGainEvent::start, "start" },
    { AutoGainEvent::cancel, "cancel" },
    { AutoGainEvent::fail, "fail" },
    { AutoGainEvent::succeed, "succeed" },
    { AutoGainEvent::dismiss, "dismiss" },
} };

} // namespace storedNames

// Prints "count-in" for the counting-in state, otherwise the stored name.
std::ostream& operator<<(std::ostream& stream, AutoGainState state);

using AutoGainStates = std::unordered_map<vov::SourceId, AutoGainState>;

struct SingleTriggerAutoGain
{
    // Empty unless the node is a "SingleTriggerAutoGain".
    static std::optional<SingleTriggerAutoGain> fromValueTree(const juce::ValueTree& node);

    friend bool operator==(const SingleTriggerAutoGain&, const SingleTriggerAutoGain&) = default;

    AutoGainStates states;
};

struct MultiSelectAutoGain
{
    // Empty unless the node is a "MultiSelectAutoGain".
    static std::optional<MultiSelectAutoGain> fromValueTree(const juce::ValueTree& node);

    // The lowest state of the channels; selected while there are none.
    AutoGainState getOverallState() const;

    friend bool operator==(const MultiSelectAutoGain&, const MultiSelectAutoGain&) = default;

    AutoGainStates states;
};

using AutoGainSession = std::variant<SingleTriggerAutoGain, MultiSelectAutoGain>;

std::optional<AutoGainState> getState(const AutoGainSession& session, const vov::SourceId& channel);
std::unordered_set<vov::SourceId> getChannels(const std::optional<AutoGainSession>& session);
bool isAnyChannelInState(const std::optional<AutoGainSession>& session, AutoGainState state);
bool isResolved(AutoGainState state);
bool isResolved(const AutoGainSession& session, const vov::SourceId& channel);
// True for a session without channels.
bool isResolved(const AutoGainSession& session);

// Moves the channel by the transition table; false, and no change, when the event does not
// apply to the channel's state.
bool apply(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel);
bool transitionFromEmpty(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel);
bool transitionFromSelected(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel);
bool transitionFromCountIn(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel);
bool transitionFromInProgress(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel);
bool transitionFromSuccess(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel);
bool transitionFromFailure(AutoGainEvent event, AutoGainSession& session, const vov::SourceId& channel);

// A node of the session's type with one "ch_<source>" property per channel.
juce::ValueTree toValueTree(const AutoGainSession& session);
std::optional<AutoGainSession> autoGainFromValueTree(const juce::ValueTree& node);
// The node's "ch_<source>" properties; a later property of the same channel wins. A property
// without a source number, or whose value names no state, is skipped: the model never writes
// one, so only an edited file holds it.
AutoGainStates parseStates(const juce::ValueTree& node);

} // namespace tamberly

namespace juce
{

template <>
struct VariantConverter<tamberly::AutoGainState>
    : vov::stateTree::StoredNameConverter<tamberly::AutoGainState, tamberly::storedNames::autoGainState,
          tamberly::AutoGainState::selected>
{
};

// Text that names no event reads as the count-in, the one event without a text.
template <>
struct VariantConverter<tamberly::AutoGainEvent>
    : vov::stateTree::StoredNameConverter<tamberly::AutoGainEvent, tamberly::storedNames::autoGainEvent,
          tamberly::AutoGainEvent::countIn>
{
};

} // namespace juce
