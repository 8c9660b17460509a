#pragma once

// Which meter feeds which of the phone's level sensors, read from the model: the inputs view, the
// outputs with their routed sources, the mixes, the main outputs and the mixer channels with their
// balance and fader. Reading that from the model's tree costs more than the meters it routes, so
// it is read once and kept until the model changes; a batch of readings then costs a lookup per
// sensor. Message thread.

#include "app/remote/Aes70MaxMeterLevelsCache.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tamberly
{

class Model;

class Aes70MeterPlan : private juce::ValueTree::Listener
{
public:
    // Follows the model from here on; read again at the first use after a change. Reads the
    // cache's readings.
    Aes70MeterPlan(const Model& model, Aes70MaxMeterLevelsCache& cache);
    ~Aes70MeterPlan() override;
    Aes70MeterPlan(const Aes70MeterPlan&) = delete;
    Aes70MeterPlan& operator=(const Aes70MeterPlan&) = delete;

    // Every update the cache's readings give, in the order inputs view, outputs, mixes, main
    // outputs, mixer channels; a sensor none of whose meters has a reading gives none.
    Aes70LevelBatch makeUpdates();

private:
    struct Reader;
    // A meter with its place in the cache.
    struct Side
    {
        Aes70MeterSource source;
        std::optional<Aes70MaxMeterLevelsCache::Slot> slot;
    };
    struct Entry
    {
        Aes70LevelUpdate::Target target = Aes70LevelUpdate::Target::output;
        int number = 0;
        int source = 0;
        int linkedSource = 0;
        std::optional<Side> left;
        std::optional<Side> right;
    };

    void read();
    void forget() noexcept { stale = true; }

    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { forget(); }
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { forget(); }
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override { forget(); }
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override { forget(); }
    void valueTreeParentChanged(juce::ValueTree&) override { forget(); }
    void valueTreeRedirected(juce::ValueTree&) override { forget(); }

    std::optional<utils::Decibels> decibelsOf(const std::optional<Side>& side) const;

    const Model& model;
    Aes70MaxMeterLevelsCache& cache;
    // The model's whole tree: the device node is replaced whole when the shown device changes.
    juce::ValueTree root;
    std::vector<Entry> entries;
    // Counts the readings of the model, so that a batch says which one made it.
    std::uint64_t generation = 0;
    bool stale = true;
};

} // namespace tamberly
