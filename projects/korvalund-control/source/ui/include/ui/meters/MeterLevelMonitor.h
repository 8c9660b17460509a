#pragma once

// The bridge from the action bus to one meter on screen: takes the readings of the watched
// channels out of every meter update, keeps their raw levels and smooths each with an envelope
// follower.

#include "model/InputChannel.h"
#include "model/Mix.h"
#include "model/MixerChannel.h"
#include "model/OutputChannel.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/EnvelopeFollower.h"
#include "korvalund/widgets/Range.h"
#include "vov/MeterLevel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tamberly
{

class MeterLevelRouter;
class VisibilityWatcher;

// Message thread only. Owners hold monitors by pointer: a monitor is registered with its bus's
// router for its whole life, so it can be neither copied nor moved.
//
// A meter update is not sent to every monitor: the bus's one router walks its readings once and
// hands each to the monitors that watch its channel and are shown, so a page of meters not on
// screen costs nothing per update.
class MeterLevelMonitor
{
public:
    MeterLevelMonitor(const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcher);
    virtual ~MeterLevelMonitor();

    MeterLevelMonitor(const MeterLevelMonitor&) = delete;
    MeterLevelMonitor& operator=(const MeterLevelMonitor&) = delete;

    // The component that shows this monitor's levels. While it is not visible up to its window
    // (its page is not shown, it is hidden, or it is gone) the monitor takes no updates: no
    // envelope, no callback. A monitor shown by no component takes every update.
    void setShownBy(juce::Component& component);
    // Shown, or shown once the top of its component's tree is on the desktop: the monitors an
    // update walks. The router asks each top once per update whether it is on the desktop.
    bool mayBeShown() const;

    void setLevelRange(const korvalund::Range& range);
    void setReleaseTime(juce::RelativeTime time);
    // The followers' time source, for tests; the wall clock when empty.
    void setClock(korvalund::Clock clock);

    // Silence where there is no such level.
    utils::Level getLevel(std::size_t index) const;
    utils::Level getLevelWithEnvelopeApplied(std::size_t index) const;

    std::size_t getNumLevels() const noexcept { return levels.size(); }

    // Called after every meter update taken, also one in which no watched channel was found.
    std::function<void()> onLevelsUpdated;

protected:
    // The channels whose readings the monitor takes, in place of those it watched.
    void watch(std::vector<vov::SourceOrDestinationId> channels);
    // Turns the readings of the watched channels, in update order, into the monitor's levels.
    virtual void findMeterLevels(std::vector<utils::Level>& /*readings*/) const { }

private:
    friend class MeterLevelRouter;

    // Takes one update's readings of the watched channels: the levels, and the envelopes at the
    // time it arrives.
    void take(std::vector<utils::Level>& readings);
    juce::Time now() const { return clock ? clock() : juce::Time::getCurrentTime(); }

    std::vector<korvalund::EnvelopeFollower> followers;
    std::vector<utils::Level> levels;
    korvalund::Range levelRange;
    juce::RelativeTime releaseTime = juce::RelativeTime::seconds(1.5);
    korvalund::Clock clock;
    std::shared_ptr<MeterLevelRouter> router;
    // Present once the monitor is shown by a component; destroyed before the router goes.
    std::unique_ptr<VisibilityWatcher> viewer;
    // The router's work space for the update it delivers.
    std::vector<utils::Level> readingsOfUpdate;
    bool takesUpdate = false;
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
    void setMixerChannel(const MixerChannel& channel);
    void setMode(MeteringMode newMode) { mode = newMode; }

    // The level after the channel's balance and fader, silence at -128 dB or below.
    utils::Level withPostFadeApplied(utils::Level level) const;

protected:
    // The first reading of the watched source, after the fader when the mode says so.
    void findMeterLevels(std::vector<utils::Level>& readings) const override;

private:
    std::optional<vov::SourceId> getWatchedSource() const;
    void watchSource();

    MixerChannel mixerChannel;
    Type type;
    MeteringMode mode;
};

} // namespace tamberly
