/*
 * Turns three lists into action classes in two namespaces: the output and routing lists share one,
 * and the remote-control list has its own. SetOutputLevel therefore exists twice, as unrelated
 * classes: one carries an OutputChannel, the other a bare destination identifier. A handler for
 * one does not receive the other, so code that uses both namespaces has to qualify the name.
 */
#pragma once

// Actions on the device's outputs, monitoring, routing and talkback. An output is a mono output
// or a stereo pair; a routing source likewise. The remote-control layer's own two carry a
// phone's request by destination, for the server to resolve against the model.

#include "model/actions/ActionDeclaration.h"

#include "model/OutputChannel.h"
#include "model/Routing.h"
#include "model/Talkback.h"
#include "utils/Level.h"
#include "vov/Identifiers.h"
#include "vov/MonitorGroup.h"

#include <optional>
#include <vector>

// The main output's actions carry no output, so their handler has to know which one is meant. Each
// field stands in its own parentheses so that its comma does not split the entry. A type that
// itself contains a comma, such as a map of two types, would still break its pair and needs an
// alias first.
#define TAMBERLY_OUTPUT_ACTIONS(X)                                                                                     \
    X(SetOutputLevel, (OutputChannel, outputToSet), (utils::Level, outputLevel))                                       \
    X(SetOutputHardwareControlled, (OutputChannel, output), (bool, controlled))                                        \
    X(SetHeadphoneMute, (vov::DestinationId, channel), (bool, muted))                                                  \
    /* `output` is the destination of a stereo output. */                                                              \
    X(SetSplitToMono, (vov::DestinationId, output), (bool, splitToMono))                                               \
    X(SetMainOutputLevel, (utils::Level, level))                                                                       \
    X(SetMainOutputMute, (bool, mute))                                                                                 \
    X(SetMainOutputDim, (bool, dim))                                                                                   \
    X(SetMainOutputMono, (bool, mono))                                                                                 \
    X(SetMonitorSwitchingEnabled, (bool, enabled))                                                                     \
    X(SetActiveMonitorGroup, (vov::MonitorGroup, group))                                                               \
    X(AddOutputChannelToMonitorGroup, (vov::MonitorGroup, group), (OutputChannel, output))                             \
    X(RemoveOutputChannelFromMonitorGroup, (vov::MonitorGroup, group), (OutputChannel, output))                        \
    /* An empty source leaves the output in the group without one. */                                                  \
    X(SetMonitorGroupChannelRoutingSource, (vov::MonitorGroup, group), (OutputChannel, output),                        \
        (std::optional<RoutingSource>, source))                                                                        \
    X(SetMonitorGroupChannelTrim, (vov::MonitorGroup, group), (OutputChannel, output), (utils::Level, trim))           \
    X(RouteMixToMonitorGroup, (vov::MonitorGroup, group), (vov::MixId, mix))                                           \
    X(UnrouteMixFromMonitorGroup, (vov::MonitorGroup, group), (vov::MixId, mix))

// The source of SetOutputRouting is not optional, so it cannot ask for silence; taking a source
// away is a separate action, RemoveRouting, which names that source by the stereo type. The
// talkback destinations travel as one list, which may be empty.
#define TAMBERLY_ROUTING_ACTIONS(X)                                                                                    \
    X(SetOutputRouting, (OutputChannel, output), (RoutingSource, source))                                              \
    X(RemoveRouting, (StereoRoutingSource, source), (OutputChannel, output))                                           \
    X(SetTalkbackActive, (bool, active))                                                                               \
    X(SetTalkbackDestinations, (std::vector<Talkback::Destination>, destinations))                                     \
    X(SetTalkbackSourceLevel, (utils::Level, level))

// `source` numbers a mix; 0 asks for no source.
#define KORVALUND_REMOTE_OUTPUT_ACTIONS(X)                                                                             \
    X(SetOutputLevel, (vov::DestinationId, output), (utils::Level, level))                                             \
    X(SetOutputRoutingSource, (vov::DestinationId, output), (vov::SourceId, source))

namespace tamberly::actions
{
// Both lists expand into the same namespace, which the other action headers also fill, so a class
// name may occur only once across all of them; a second one fails to compile wherever both headers
// are included.
TAMBERLY_OUTPUT_ACTIONS(TAMBERLY_DECLARE_ACTION)
TAMBERLY_ROUTING_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::actions

namespace korvalund::oca::actions
{
// The separate namespace is what lets this SetOutputLevel stand beside the one declared above.
KORVALUND_REMOTE_OUTPUT_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace korvalund::oca::actions
