#pragma once

// Actions that drive the auto-gain session. `channel` is the source of an input, `channels` a
// list of them. The remote-control layer's own three move a phone's selection onto the message
// thread, where the server turns them into the actions above them.

#include "model/actions/ActionDeclaration.h"

#include "model/AutoGainCountIn.h"
#include "utils/Level.h"
#include "vov/Identifiers.h"

#include <vector>

#define TAMBERLY_AUTO_GAIN_ACTIONS(X)                                                                                  \
    X(StartAutoGain, (vov::SourceId, channel))                                                                         \
    X(AutoGainAll)                                                                                                     \
    X(CancelAutoGain)                                                                                                  \
    X(EnterMultiAutoGainSelectionMode)                                                                                 \
    X(SetSelectedMultiAutoGainChannels, (std::vector<vov::SourceId>, channels))                                        \
    X(StartMultiAutoGain)                                                                                              \
    X(StartMultiAutoGainAll)                                                                                           \
    X(CancelMultiAutoGain)                                                                                             \
    X(RetryMultiAutoGain, (std::vector<vov::SourceId>, channels))                                                      \
    X(DismissSingleAutoGainResults, (vov::SourceId, channel))                                                          \
    X(DismissMultiAutoGainResults)                                                                                     \
    X(SetAutoGainCountIn, (AutoGainCountIn, setting))                                                                  \
    X(SetAutoGainTargetLevel, (utils::Level, level))                                                                   \
    /* Makes a simulated device's run on the channel go wrong; real devices ignore it. */                              \
    X(SabotageAutoGain, (vov::SourceId, channel))

#define TAMBERLY_REMOTE_AUTO_GAIN_ACTIONS(X)                                                                           \
    X(SelectChannelForMultiChannelAutoGain, (vov::SourceId, channel))                                                  \
    X(DeselectChannelForMultiChannelAutoGain, (vov::SourceId, channel))                                                \
    X(StartMultiChannelAutoGain)

namespace tamberly::actions
{
TAMBERLY_AUTO_GAIN_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::actions

namespace tamberly::oca::actions
{
TAMBERLY_REMOTE_AUTO_GAIN_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::oca::actions
