#pragma once

// The server's updates of single blocks, one list per kind of block, each entry as (update,
// value type, the block's operation). The server's declarations and definitions are generated
// from these lists: every update copies its value into a task that finds the block on the
// network thread and calls the operation, which tells subscribed phones only of a real change.

#include "korvalund/oca/RemoteValues.h"
#include "utils/Level.h"

#include <string>

// Input blocks, found by the source's number.
#define TAMBERLY_REMOTE_INPUT_UPDATES(X)                                                                               \
    X(updateInputGain, utils::Decibels, updateGain)                                                                    \
    X(updatePhantomPower, bool, updatePhantomPower)                                                                    \
    X(updatePad, bool, updatePad)                                                                                      \
    X(updatePeakward, bool, updateSafe)                                                                                \
    X(updateInstrument, bool, updateInstrument)                                                                        \
    X(updateInsert, bool, updateInsert)                                                                                \
    X(updateHighPassFilter, bool, updateHighPassFilter)                                                                \
    X(updateVelvaneOn, bool, updateVelvaneOn)                                                                          \
    X(updateInputMode, ::korvalund::oca::InputMode, updateInputMode)                                                   \
    X(updateVelvaneMode, ::korvalund::oca::VelvaneMode, updateVelvaneMode)                                             \
    X(updateImpedance, ::korvalund::oca::ImpedanceMode, updateImpedance)                                               \
    X(updateChannelLinkMode, ::korvalund::oca::ChannelLinkMode, updateLinkMode)                                        \
    X(updateInputEnablement, bool, updateEnablement)                                                                   \
    X(updateGainEnabled, bool, setGainEnabled)                                                                         \
    X(updateAutoGainStartEnabled, bool, setAutoGainStartEnabled)                                                       \
    X(updateHighPassFilterEnabled, bool, setHighPassFilterEnabled)                                                     \
    X(updatePhantomPowerEnabled, bool, setPhantomPowerEnabled)                                                         \
    X(updateImpedanceEnabled, bool, setImpedanceEnabled)                                                               \
    X(updateVelvaneOnEnabled, bool, setVelvaneOnEnabled)

// Output blocks, found by the destination's number.
#define TAMBERLY_REMOTE_OUTPUT_UPDATES(X)                                                                              \
    X(updateOutputName, std::string, updateName)                                                                       \
    X(updateSplitToMono, bool, updateSplitToMono)                                                                      \
    X(updateOutputEnablement, bool, updateEnablement)                                                                  \
    X(updateOutputGain, utils::Decibels, updateGain)                                                                   \
    X(updateOutputMute, bool, updateMute)

// Mix blocks, found by the mix's identifier.
#define TAMBERLY_REMOTE_MIX_UPDATES(X)                                                                                 \
    X(updateMixGain, utils::Decibels, updateGain)                                                                      \
    X(updateMixMute, bool, updateMute)

// Mixer channel blocks, found by the mix's identifier and the source's number.
#define TAMBERLY_REMOTE_MIXER_CHANNEL_UPDATES(X)                                                                       \
    X(updateMixerChannelGain, utils::Decibels, updateGain)                                                             \
    X(updateMixerChannelPan, float, updatePan)                                                                         \
    X(updateMixerChannelMute, bool, updateMute)                                                                        \
    X(updateMixerChannelSolo, bool, updateSolo)                                                                        \
    X(updateMixerChannelEffectiveMute, bool, updateEffectiveMute)                                                      \
    X(updateMixerChannelLinkMode, ::korvalund::oca::ChannelLinkMode, updateLinkMode)                                   \
    X(updateMixerChannelEnablement, bool, updateEnablement)

// The main outputs block, when the device has one.
#define TAMBERLY_REMOTE_MAIN_OUTPUTS_UPDATES(X)                                                                        \
    X(updateMainOutputsGain, utils::Decibels, updateGain)                                                              \
    X(updateMainOutputsMute, bool, updateMute)                                                                         \
    X(updateMainOutputsDim, bool, updateDim)                                                                           \
    X(updateMainOutputsSumToMono, bool, updateSumToMono)                                                               \
    X(updateMainOutputsSumToMonoEnabled, bool, setSumToMonoEnabled)                                                    \
    X(updateActiveMonitorGroup, ::korvalund::oca::MonitorGroup, updateActiveMonitorGroup)                              \
    X(updateMonitorSwitchingEnabled, bool, updateMonitorSwitchingEnabled)

// The settings block.
#define TAMBERLY_REMOTE_SETTINGS_UPDATES(X)                                                                            \
    X(updateDirectMonitorEnabled, bool, updateDirectMonitorEnabled)                                                    \
    X(updateDirectMonitorMode, ::korvalund::oca::DirectMonitorMode, updateDirectMonitorMode)
