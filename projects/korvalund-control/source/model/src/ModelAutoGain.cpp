/*
 * Keeps the automatic-gain session as a child node of the device tree, so the tree is the only
 * place the session lives between calls. Reads rebuild a session object from that node. A change
 * works on such a copy, removes the old node, appends a freshly built one and then tells the
 * listeners. The count-in and the target level are plain properties on the device node, each with
 * its own notification.
 */
#include "model/Matchers.h"
#include "model/Model.h"
#include "model/StoredLevel.h"
#include "model/TreeSchema.h"

#include "korvalund/platform/ValueTreeSearch.h"

#include "ModelSetters.h"
#include "TreeValues.h"

#include <algorithm>

namespace tamberly
{

namespace
{

namespace device = deviceTreeConstants;

// Takes out every match, not just the first, so that a node appended afterwards is the one
// getAutoGainSubtree finds. A ValueTree is a handle on shared data, so removing through this
// by-value parameter changes the model's own tree.
void removeSessionNodes(juce::ValueTree device)
{
    for (const auto& node : korvalund::findMatchingChildren(device, matchers::isAutoGainTree()))
        device.removeChild(node, nullptr);
}

// A switchable input set to line takes no part until it is set back to mic.
bool canTakePart(const InputChannel& input)
{
    // An input in line mode that offers no mic mode is not caught here; supportsAutoGain alone
    // decides for it.
    const auto isLineWithMicOffered
        = input.hasAvailableInputMode(InputChannel::Mode::mic) && input.controls.mode == InputChannel::Mode::line;
    return input.supportsAutoGain && ! isLineWithMicOffered;
}

} // namespace

juce::ValueTree Model::getAutoGainSubtree() const
{
    const auto device = getDeviceSubtree();
    if (! device.isValid())
        return {};
    const auto sessions = korvalund::findMatchingChildren(device, matchers::isAutoGainTree());
    return sessions.empty() ? juce::ValueTree {} : sessions.front();
}

std::optional<AutoGainSession> Model::getAutoGainState() const
{
    return autoGainFromValueTree(getAutoGainSubtree());
}

std::optional<AutoGainState> Model::getAutoGainState(const vov::SourceId& channel) const
{
    if (const auto session = getAutoGainState())
        return getState(*session, channel);
    return std::nullopt;
}

bool Model::isAutoGainInProgressOnAnyChannel() const
{
    return isAnyChannelInState(getAutoGainState(), AutoGainState::inProgress);
}

bool Model::isAutoGainCountingInOnAnyChannel() const
{
    return isAnyChannelInState(getAutoGainState(), AutoGainState::countingIn);
}

// All or nothing: if A is eligible and B is not, asking for {A, B} starts no session, not even for
// A, and returns nullopt.
std::optional<AutoGainSession> Model::startSingleTriggerAutoGainSession(
    const std::unordered_set<vov::SourceId>& channels, AutoGainState initialState)
{
    std::optional<AutoGainSession> started;
    const auto eligible = getChannelsWhichSupportAutoGain();
    const auto isEligible = [&eligible](const vov::SourceId& id)
    { return std::any_of(eligible.begin(), eligible.end(), [&id](const InputChannel& c) { return c.id == id; }); };
    auto device = getDeviceSubtree();
    if (device.isValid() && std::all_of(channels.begin(), channels.end(), isEligible))
    {
        SingleTriggerAutoGain session;
        for (const auto& channel : channels)
            session.states[channel] = initialState;
        started = AutoGainSession { std::move(session) };
        // Removal has to come before the append, because the matcher would pick out the new node
        // as well.
        removeSessionNodes(device);
        device.appendChild(toValueTree(*started), nullptr);
    }
    // A refused start is reported too: whoever asked learns that the session stayed as it was.
    callListeners(&Listener::onModelAutoGainStateChanged, *this);
    return started;
}

// Replaces a running session of either kind. Unlike the single-trigger start, a refusal here
// returns without calling the listeners.
std::optional<AutoGainSession> Model::startMultiSelectAutoGainSession()
{
    if (! deviceSupportsMultiChannelAutoGain())
        return std::nullopt;
    auto device = getDeviceSubtree();
    removeSessionNodes(device);
    const AutoGainSession session { MultiSelectAutoGain {} };
    device.appendChild(toValueTree(session), nullptr);
    callListeners(&Listener::onModelAutoGainStateChanged, *this);
    return session;
}

// Returns nullopt when there is no session, and otherwise the session as it stands after the
// event. That includes a single-trigger session whose node has just been dropped from the tree, so
// a caller can still read the final states. When apply returns false, neither the tree nor the
// listeners are touched.
std::optional<AutoGainSession> Model::applyAutoGainEvent(const vov::SourceId& channel, AutoGainEvent event)
{
    auto session = getAutoGainState();
    if (! session || ! apply(event, *session, channel))
        return session;
    auto device = getDeviceSubtree();
    auto node = toValueTree(*session);
    removeSessionNodes(device);
    // A single-trigger session ends with its last channel; a multi-select one waits, empty,
    // for the user's next selection.
    if (node.getNumProperties() > 0 || std::holds_alternative<MultiSelectAutoGain>(*session))
        device.appendChild(node, nullptr);
    callListeners(&Listener::onModelAutoGainStateChanged, *this);
    return session;
}

// Clearing twice notifies once, since the second call finds no node.
void Model::clearAutoGainSession()
{
    if (! getAutoGainSubtree().isValid())
        return;
    removeSessionNodes(getDeviceSubtree());
    callListeners(&Listener::onModelAutoGainStateChanged, *this);
}

bool Model::deviceSupportsMultiChannelAutoGain() const
{
    return treeValues::readOptionalBool(getDeviceSubtree(), device::supportsMultiChannelAutoGain).value_or(false);
}

// Looks at the mode each input has now, so switching an input between mic and line can change the
// result from one call to the next.
std::vector<InputChannel> Model::getChannelsWhichSupportAutoGain() const
{
    std::vector<InputChannel> channels;
    for (const auto& input : getInputChannels())
        if (canTakePart(input))
            channels.push_back(input);
    return channels;
}

std::optional<AutoGainCountIn> Model::getAutoGainCountIn() const
{
    const auto node = getDeviceSubtree();
    if (! node.hasProperty(device::autoGainCountIn))
        return std::nullopt;
    return juce::VariantConverter<AutoGainCountIn>::fromVar(node[device::autoGainCountIn]);
}

void Model::setAutoGainCountIn(AutoGainCountIn countIn)
{
    // A device without a stored count-in keeps none: the setter changes an existing value but does
    // not create one.
    const auto current = getAutoGainCountIn();
    if (! current || *current == countIn)
        return;
    getDeviceSubtree().setProperty(
        device::autoGainCountIn, juce::VariantConverter<AutoGainCountIn>::toVar(countIn), nullptr);
    callListeners(&Listener::onModelAutoGainCountInChanged, *this);
}

std::optional<utils::Level> Model::getAutoGainTargetLevel() const
{
    return getAutoGainTargetLevel(getDeviceSubtree());
}

std::optional<utils::Level> Model::getAutoGainTargetLevel(const juce::ValueTree& deviceNode)
{
    // A missing property arrives at fromVar as a void var.
    return storedLevel::fromVar(deviceNode[device::autoGainTargetLevel]);
}

void Model::setAutoGainTargetLevel(const utils::Level& level)
{
    if (! modelSetters::shouldWrite(modelSetters::Kind::changedOnly, getAutoGainTargetLevel(), level))
        return;
    modelSetters::setOnNode(getDeviceSubtree(), device::autoGainTargetLevel, storedLevel::toVar(level));
    callListeners(&Listener::onAutoGainTargetLevelChanged, *this);
}

} // namespace tamberly
