#pragma once

// The meter readings for the phone: the loudest reading of each meter since the last batch, and
// the rules that turn them into the decibel values of the tree's level sensors. Message thread.

#include "model/InputChannel.h"
#include "model/Mix.h"
#include "model/MixerChannel.h"
#include "model/OutputChannel.h"
#include "utils/Level.h"
#include "vov/Identifiers.h"
#include "vov/MeterLevel.h"
#include "vov/MonitorGroup.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tamberly
{

class Aes70Device;
class Model;

// Where one side of a level sensor reads: a meter, and for a mixer channel the pair's balance and
// the channel's fader, both applied to the meter's reading.
struct Aes70MeterSource
{
    vov::SourceOrDestinationId meter;
    float balance = 1.0f;
    std::optional<double> faderDecibels;
};

// The meter an output shows: the first source routed to it, or the output's own meter when
// nothing feeds it.
vov::SourceOrDestinationId findOutputMeter(const MonoOutputChannel& output, const Model& model);
// Left from the main source, right from the linked one when there is one.
std::pair<Aes70MeterSource, std::optional<Aes70MeterSource>> findMixerChannelSources(const MixerChannel& channel);

// Each meter keeps its place (its slot) from its first reading on, so that a batch costs no
// allocation and a reader that holds a slot reads it without a lookup; clearing forgets the
// readings, not the places.
class Aes70MaxMeterLevelsCache
{
public:
    using MeterId = vov::SourceOrDestinationId;
    using LevelPair = std::pair<std::optional<utils::Decibels>, std::optional<utils::Decibels>>;
    using Slot = std::uint32_t;
    // More meters than any interface has: readings of further ones are not kept.
    static constexpr std::size_t mostMeters = 65'536;

    // Keeps the greater of the stored and the new reading.
    void updateLevel(const MeterId& meter, utils::Level level);
    // Each reading as updateLevel keeps it. A device sends its meters in the same order every
    // time: a reading in the place its meter had last time takes that slot without a lookup.
    void updateLevels(const std::vector<vov::MeterLevel>& levels);
    // The meter's place, from now on; none once the cache holds the most meters.
    std::optional<Slot> slotOf(const MeterId& meter);
    std::optional<utils::Level> findLevel(const MeterId& meter) const;
    std::optional<utils::Level> findLevel(const std::optional<MeterId>& meter) const;
    std::optional<utils::Level> findLevel(vov::SourceId meter) const { return findLevel(MeterId { meter }); }
    std::optional<utils::Level> findLevel(vov::DestinationId meter) const { return findLevel(MeterId { meter }); }
    std::optional<utils::Level> findLevel(Slot slot) const noexcept
    {
        if (slot >= stored.size() || stored[slot].batch != batch)
            return std::nullopt;
        return stored[slot].level;
    }
    // The source's reading, balanced, in decibels, after its fader when it has one.
    std::optional<utils::Decibels> findDecibels(const Aes70MeterSource& source) const;
    static std::optional<utils::Decibels> toDecibels(std::optional<utils::Level> level, const Aes70MeterSource& source);

    std::optional<utils::Decibels> findInputChannelLevel(const InputChannel& channel) const;
    // The first source routed to the output meters it; only an output that nothing feeds shows
    // its own meter.
    std::optional<utils::Decibels> findOutputChannelLevel(const MonoOutputChannel& output, const Model& model) const;
    // Left from the main source, right from the linked one, after a pair's balance and the
    // channel's fader; post-fader values may fall below -128 dB.
    LevelPair findMixerChannelLevels(const MixerChannel& channel) const;
    LevelPair findMixLevels(const Mix& mix) const;
    std::optional<utils::Decibels> findMonitorGroupEntryLevel(const vov::MonitorGroupEntry& entry) const;

    void clear() noexcept;
    bool isEmpty() const noexcept { return readings == 0; }

private:
    struct Stored
    {
        utils::Level level;
        // The batch the level is of; a slot of another batch holds no reading.
        std::uint32_t batch = 0;
    };

    void keep(Slot slot, utils::Level level) noexcept;

    std::unordered_map<MeterId, Slot> slots;
    // The meters of the last readings, in their order, with their slots.
    std::vector<std::pair<MeterId, std::optional<Slot>>> lastOrder;
    std::vector<Stored> stored;
    std::uint32_t batch = 1;
    std::size_t readings = 0;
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
    // Its place among the targets of the meter plan that made it.
    std::uint32_t entry = 0;
};

// The updates of one batch of readings, in the order of the plan that made them, and which plan
// that was: the tree finds the blocks of a plan's targets once, not at every batch.
struct Aes70LevelBatch
{
    std::uint64_t plan = 0;
    std::size_t planEntries = 0;
    std::vector<Aes70LevelUpdate> updates;
};

} // namespace tamberly
