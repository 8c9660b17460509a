#pragma once

// The bridge from the action bus to one meter on screen: picks the watched channels out of every
// meter update, keeps their raw levels and smooths each with an envelope follower.

#include "model/InputChannel.h"
#include "model/Mix.h"
#include "model/MixerChannel.h"
#include "model/OutputChannel.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/EnvelopeFollower.h"
#include "korvalund/widgets/Range.h"
#include "vov/MeterLevel.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tamberly
{

// The readings of one meter update by channel. Built once per update and shared by every monitor
// on the bus: a page holds dozens of monitors, and each used to scan the whole update.
class MeterReadings
{
public:
    MeterReadings() = default;
    explicit MeterReadings(const std::vector<vov::MeterLevel>& update);

    // The levels of the readings of any of the channels, in update order.
    template <typename Id>
    std::vector<utils::Level> find(const std::set<Id>& ids) const;
    // The level of the channel's first reading.
    std::optional<utils::Level> findFirst(const vov::SourceOrDestinationId& id) const;

private:
    struct Entry
    {
        vov::SourceOrDestinationId channel;
        std::size_t position;
        utils::Level level;
    };
    // Sorted by channel, then by position in the update.
    std::vector<Entry> entries;
};

// Message thread only. Owners hold monitors by pointer: a monitor is registered on its bus for
// its whole life, so it can be neither copied nor moved.
class MeterLevelMonitor : public korvalund::ActionDispatcher::Listener
{
public:
    MeterLevelMonitor(const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcher);
    ~MeterLevelMonitor() override;

    MeterLevelMonitor(const MeterLevelMonitor&) = delete;
    MeterLevelMonitor& operator=(const MeterLevelMonitor&) = delete;

    void handleAction(const korvalund::Action& action) override;

    void setLevelRange(const korvalund::Range& range);
    void setReleaseTime(juce::RelativeTime time);
    // The followers' time source, for tests; the wall clock when empty.
    void setClock(korvalund::Clock clock);

    // Silence where there is no such level.
    utils::Level getLevel(std::size_t index) const;
    utils::Level getLevelWithEnvelopeApplied(std::size_t index) const;

    std::size_t getNumLevels() const;

    // Called after every meter update, also one in which no watched channel was found.
    std::function<void()> onLevelsUpdated;

protected:
    virtual std::vector<utils::Level> findMeterLevels(const MeterReadings& update) const = 0;
    // Takes every update not yet taken, in order: its levels, and the envelopes at the time it
    // arrived. Call it before changing what findMeterLevels depends on.
    void takePendingUpdates() const;

private:
    struct PendingUpdate
    {
        juce::Time time;
        std::shared_ptr<const MeterReadings> readings;
    };
    // About two seconds of updates: the envelopes of a monitor nobody reads for longer (its page
    // is not shown) forget the oldest, which have long fallen by then.
    static constexpr std::size_t maximumPendingUpdates = 64;

    void take(const std::vector<utils::Level>& found, juce::Time time) const;
    juce::Time now() const { return clock ? clock() : juce::Time::getCurrentTime(); }

    // An update is taken when the monitor is read, not when it arrives: most monitors belong to
    // pages not shown, and looking up their levels and working out their envelopes at every
    // update cost more than the meters on screen.
    mutable std::deque<PendingUpdate> pending;
    mutable std::vector<korvalund::EnvelopeFollower> followers;
    mutable std::vector<utils::Level> levels;
    korvalund::Range levelRange;
    juce::RelativeTime releaseTime = juce::RelativeTime::seconds(1.5);
    korvalund::Clock clock;
    korvalund::ActionDispatcher dispatcher;
};

// A monitor of one or two channels that reports them as left and right, in update order.
class TwoChannelMeterLevelMonitor : public MeterLevelMonitor
{
public:
    using MeterLevelMonitor::MeterLevelMonitor;

    utils::Level getLeftLevel() const { return getLevel(0); }
    utils::Level getRightLevel() const { return getLevel(1); }
    utils::Level getLeftLevelWithEnvelopeApplied() const { return getLevelWithEnvelopeApplied(0); }
    utils::Level getRightLevelWithEnvelopeApplied() const { return getLevelWithEnvelopeApplied(1); }
};

class InputMeterLevelMonitor : public TwoChannelMeterLevelMonitor
{
public:
    // The post-processing sources where the input has them, its plain sources otherwise.
    InputMeterLevelMonitor(
        const InputChannel& channel, const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcher);
    InputMeterLevelMonitor(const std::vector<vov::SourceId>& ids, const korvalund::Range& range,
        const korvalund::ActionDispatcher& dispatcher);

protected:
    std::vector<utils::Level> findMeterLevels(const MeterReadings& update) const override;

private:
    std::set<vov::SourceId> ids;
};

class MixBusMeterLevelMonitor : public InputMeterLevelMonitor
{
public:
    MixBusMeterLevelMonitor(
        const Mix& mix, const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcher);
};

class OutputMeterLevelMonitor : public TwoChannelMeterLevelMonitor
{
public:
    OutputMeterLevelMonitor(
        const OutputChannel& channel, const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcher);
    OutputMeterLevelMonitor(const std::vector<vov::DestinationId>& ids, const korvalund::Range& range,
        const korvalund::ActionDispatcher& dispatcher);

protected:
    std::vector<utils::Level> findMeterLevels(const MeterReadings& update) const override;

private:
    std::set<vov::DestinationId> ids;
};

class MixerMeterLevelMonitor : public MeterLevelMonitor
{
public:
    enum class Type
    {
        // The channel's main (left or mono) source.
        main = 0,
        // A stereo channel's linked (right) source.
        linked = 1,
    };

    MixerMeterLevelMonitor(const MixerChannel& channel, Type type, MeteringMode mode, const korvalund::Range& range,
        const korvalund::ActionDispatcher& dispatcher);

    // The strip passes every new state of its channel, so that fader and pan stay current.
    void setMixerChannel(const MixerChannel& channel)
    {
        takePendingUpdates();
        mixerChannel = channel;
    }
    void setMode(MeteringMode newMode)
    {
        takePendingUpdates();
        mode = newMode;
    }

    // The level after the channel's balance and fader, silence at -128 dB or below.
    utils::Level withPostFadeApplied(utils::Level level) const;

protected:
    std::vector<utils::Level> findMeterLevels(const MeterReadings& update) const override;

private:
    MixerChannel mixerChannel;
    Type type;
    MeteringMode mode;
};

} // namespace tamberly
