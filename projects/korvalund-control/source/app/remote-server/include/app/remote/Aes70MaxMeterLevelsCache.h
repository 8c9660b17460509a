#pragma once

// The meter readings for the phone: the loudest reading of each meter since the last batch, and
// the rules that turn them into the decibel values of the tree's level sensors. Message thread.

#include "model/InputChannel.h"
#include "model/Mix.h"
#include "model/MixerChannel.h"
#include "model/OutputChannel.h"
#include "utils/Level.h"
#include "vov/Identifiers.h"
#include "vov/MonitorGroup.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tamberly
{

class Aes70Device;
class Model;

class Aes70MaxMeterLevelsCache
{
public:
    using MeterId = vov::SourceOrDestinationId;
    using LevelPair = std::pair<std::optional<utils::Decibels>, std::optional<utils::Decibels>>;

    // Keeps the greater of the stored and the new reading.
    void updateLevel(const MeterId& meter, utils::Level level);
    std::optional<utils::Level> findLevel(const MeterId& meter) const;
    std::optional<utils::Level> findLevel(const std::optional<MeterId>& meter) const;
    std::optional<utils::Level> findLevel(vov::SourceId meter) const { return findLevel(MeterId { meter }); }
    std::optional<utils::Level> findLevel(vov::DestinationId meter) const { return findLevel(MeterId { meter }); }

    std::optional<utils::Decibels> findInputChannelLevel(const InputChannel& channel) const;
    // The first source routed to the output meters it; only an output that nothing feeds shows
    // its own meter.
    std::optional<utils::Decibels> findOutputChannelLevel(const MonoOutputChannel& output, const Model& model) const;
    // Left from the main source, right from the linked one, after a pair's balance and the
    // channel's fader; post-fader values may fall below -128 dB.
    LevelPair findMixerChannelLevels(const MixerChannel& channel) const;
    LevelPair findMixLevels(const Mix& mix) const;
    std::optional<utils::Decibels> findMonitorGroupEntryLevel(const vov::MonitorGroupEntry& entry) const;

    void clear() noexcept { levels.clear(); }
    bool isEmpty() const noexcept { return levels.empty(); }

private:
    std::unordered_map<MeterId, utils::Level> levels;
};

// One level sensor update of the phone's tree: plain values, built on the message thread and
// run on the network thread.
struct Aes70LevelUpdate
{
    enum class Target : std::uint8_t
    {
        // The inputs view's blocks: an input by its source, a loopback by its destination.
        input,
        loopback,
        output,
        mix,
        mainOutputs,
        mixerChannel,
    };

    Target target = Target::output;
    // The input's source, the loopback's or the output's destination, the mix, or the mixer
    // channel's mix.
    int number = 0;
    // A mixer channel's main and linked sources.
    int source = 0;
    int linkedSource = 0;
    std::optional<utils::Decibels> left;
    std::optional<utils::Decibels> right;

    // Blocks the tree does not have are skipped.
    void operator()(Aes70Device& device) const;
};

// Every update the model's meters give from the cache, in the order inputs view, outputs, mixes,
// main outputs, mixer channels; a meter without a reading gives none.
std::vector<Aes70LevelUpdate> makeLevelUpdates(const Aes70MaxMeterLevelsCache& cache, const Model& model);

} // namespace tamberly
