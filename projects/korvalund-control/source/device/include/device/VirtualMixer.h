#pragma once

// The software mixer of a simulated interface: per bus, the level, pan, mute and solo of each
// source routed into it, and which sources are effectively muted. The effective mute is stored
// and kept up to date by setMute and setSolo. Used only on the simulated device's sequencer.

#include "vov/Identifiers.h"
#include "vov/PanPosition.h"
#include "vov/Result.h"

#include "utils/Level.h"

#include <optional>
#include <unordered_map>

namespace tamberly
{

struct VirtualMixer
{
    struct VirtualMixerChannel
    {
        utils::Level level;
        vov::PanPosition pan;
        bool mute = false;
        bool solo = false;
        // Muted, or another source of the bus is soloed while this one is not.
        bool effectiveMute = false;

        friend bool operator==(const VirtualMixerChannel&, const VirtualMixerChannel&) = default;
    };

    struct Mix
    {
        // Exactly the sources routed into the bus.
        std::unordered_map<vov::SourceId, VirtualMixerChannel> channels;
        // Empty: the bus has no level control.
        std::optional<utils::Level> level;
        // Empty: the bus has no mute control.
        std::optional<bool> mute;

        friend bool operator==(const Mix&, const Mix&) = default;
    };

    std::unordered_map<vov::MixId, Mix> mixes;

    friend bool operator==(const VirtualMixer&, const VirtualMixer&) = default;

    vov::Result<void> setLevel(vov::MixId mixId, const vov::SourceId& sourceId, const utils::Level& level);
    vov::Result<utils::Level> getLevel(vov::MixId mixId, const vov::SourceId& sourceId) const;
    vov::Result<void> setPan(vov::MixId mixId, const vov::SourceId& sourceId, vov::PanPosition pan);
    vov::Result<vov::PanPosition> getPan(vov::MixId mixId, const vov::SourceId& sourceId) const;
    // Changes this source's effective mute only: a mute never affects another source.
    vov::Result<void> setMute(vov::MixId mixId, const vov::SourceId& sourceId, bool mute);
    vov::Result<bool> getMute(vov::MixId mixId, const vov::SourceId& sourceId) const;
    vov::Result<void> setSolo(vov::MixId mixId, const vov::SourceId& sourceId, bool solo);
    vov::Result<bool> getSolo(vov::MixId mixId, const vov::SourceId& sourceId) const;
    vov::Result<bool> getEffectiveMute(vov::MixId mixId, const vov::SourceId& sourceId) const;

    // The bus controls; a bus the mixer does not hold is an error, as is a control it lacks.
    vov::Result<void> setMixLevel(vov::MixId mixId, const utils::Level& level);
    vov::Result<utils::Level> getMixLevel(vov::MixId mixId) const;
    vov::Result<void> setMixMute(vov::MixId mixId, bool mute);
    vov::Result<bool> getMixMute(vov::MixId mixId) const;

    // "Invalid MixId" for a bus the mixer lacks, then "Source not routed to mixer".
    vov::Result<void> validateMixerArguments(vov::MixId mixId, const vov::SourceId& sourceId) const;

    static bool isSoloActive(const Mix& mix);
    // A copy of the bus with the source's solo changed and every effective mute recomputed; a
    // soloed source is let through even when muted.
    static Mix withSoloSet(const Mix& mix, const vov::SourceId& sourceId, bool solo);

private:
    vov::Result<const VirtualMixerChannel*> findChannel(vov::MixId mixId, const vov::SourceId& sourceId) const;
    vov::Result<VirtualMixerChannel*> findChannel(vov::MixId mixId, const vov::SourceId& sourceId);
    vov::Result<const Mix*> findMix(vov::MixId mixId) const;
};

} // namespace tamberly
