/*
 * Declares one action class for each entry of a single list macro, which takes another macro as
 * its parameter and applies it to the entries. An entry is a class name followed by its fields as
 * (type, name) pairs, in the order the constructor takes them. The list stays defined after its
 * use here, so code that includes this header can expand it again with a macro of its own.
 */
#pragma once

// Actions on the monitor mixes: `mix` is a mix bus, `channel` the source of a mixer input (or a
// whole mixer channel where the list says so).

#include "model/actions/ActionDeclaration.h"

#include "model/Mix.h"
#include "model/MixerChannel.h"
#include "model/MuteSolo.h"
#include "utils/Level.h"
#include "vov/Identifiers.h"
#include "vov/PanPosition.h"

// SetMixerSplitToMono names no mix, so unlike level, pan, mute and solo it cannot be limited to
// one. The whole list is one joined line: a note inside it has to be a block comment, because a //
// comment would swallow the entries after it.
#define TAMBERLY_MIXER_ACTIONS(X)                                                                                      \
    X(SetMixerLevel, (vov::MixId, mix), (vov::SourceId, channel), (utils::Level, level))                               \
    X(SetMixerPan, (vov::MixId, mix), (vov::SourceId, channel), (vov::PanPosition, pan))                               \
    X(SetMixerMute, (vov::MixId, mix), (vov::SourceId, channel), (Mute, mute))                                         \
    X(SetMixerSolo, (vov::MixId, mix), (vov::SourceId, channel), (Solo, solo))                                         \
    X(SetMixerSplitToMono, (vov::SourceId, channel), (bool, splitToMono))                                              \
    X(SetMixLevel, (vov::MixId, mix), (utils::Level, level))                                                           \
    X(SetMixMute, (vov::MixId, mix), (Mute, mute))                                                                     \
    X(SetMixColour, (vov::MixId, mix), (MixColour, colour))                                                            \
    X(SetMixerChannelHidden, (MixerChannel, channel), (bool, hidden))                                                  \
    X(AddChannelToMixer, (MixerChannel, channel))                                                                      \
    X(RemoveChannelFromMixer, (MixerChannel, channel))                                                                 \
    X(ShowAllMixerChannels)                                                                                            \
    X(CopyMix, (vov::MixId, mix))                                                                                      \
    /* `mix` is the target of the clipboard's mix. */                                                                  \
    X(PasteMix, (vov::MixId, mix))                                                                                     \
    X(SetActiveMix, (vov::MixId, mix))                                                                                 \
    X(SetMixerMeteringMode, (MeteringMode, mode))

namespace tamberly::actions
{
// Names in the list get their meaning here, not at the #define, so Mute or MixColour is looked up
// from this namespace outwards.
TAMBERLY_MIXER_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::actions
