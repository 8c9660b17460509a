/*
 * Keeps the latest levels of a set of meter channels, each with a follower that gives it an
 * envelope. A monitor registers with the router of its dispatcher, and the derived constructors
 * then name their channels through watch. On an update the router calls take, which lets
 * findMeterLevels adjust the readings, feeds the followers and then calls onLevelsUpdated. The
 * mixer variant also works out its level after fader and balance, and changes its watch when its
 * source changes.
 */
#include "ui/meters/MeterLevelMonitor.h"

#include "meters/MeterLevelRouter.h"
#include "meters/VisibilityWatcher.h"

#include "utils/StereoBalance.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

MeterLevelMonitor::MeterLevelMonitor(const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcher)
    : levelRange(range)
    , router(MeterLevelRouter::of(dispatcher))
{
    router->add(*this);
}

MeterLevelMonitor::~MeterLevelMonitor()
{
    router->remove(*this);
    // The viewer's callback holds a plain pointer to the router, so the viewer goes while the
    // router member still keeps it alive.
    viewer.reset();
}

void MeterLevelMonitor::setShownBy(juce::Component& component)
{
    viewer = std::make_unique<VisibilityWatcher>(component, [router = router.get()] { router->visibilityMayHaveChanged(); });
    router->visibilityMayHaveChanged();
}

bool MeterLevelMonitor::mayBeShown() const
{
    // Without a component the monitor counts as shown. Whether the top is on the desktop is left
    // to the router, which asks at each update.
    return viewer == nullptr || viewer->isVisibleUpToTop();
}

void MeterLevelMonitor::watch(std::vector<vov::SourceOrDestinationId> channels)
{
    router->watch(*this, std::move(channels));
}

void MeterLevelMonitor::take(std::vector<utils::Level>& readings)
{
    findMeterLevels(readings);
    // Compared after findMeterLevels, which may change the number of readings. New followers have
    // none of the settings yet, and the loop further down relies on one follower per level.
    if (readings.size() != followers.size())
    {
        followers.resize(readings.size());
        const auto normalisable = levelRange.asNormalisableRange();
        for (auto& follower : followers)
        {
            follower.setLevelRange(normalisable);
            follower.setReleaseTime(releaseTime);
            follower.setClock(clock);
        }
    }
    // The readings' storage serves the next update: neither list allocates once both have grown.
    levels.swap(readings);
    // One time for the whole update, so its channels share the same moment.
    const auto time = now();
    for (std::size_t i = 0; i < levels.size(); ++i)
        followers[i].setLevelAt(levels[i], time);
    // Comes last, so that a listener reading the monitor finds this update's levels and envelopes.
    if (onLevelsUpdated)
        onLevelsUpdated();
}

void MeterLevelMonitor::setLevelRange(const korvalund::Range& range)
{
    levelRange = range;
    const auto normalisable = levelRange.asNormalisableRange();
    for (auto& follower : followers)
        follower.setLevelRange(normalisable);
}

void MeterLevelMonitor::setReleaseTime(juce::RelativeTime time)
{
    releaseTime = time;
    for (auto& follower : followers)
        follower.setReleaseTime(time);
}

void MeterLevelMonitor::setClock(korvalund::Clock newClock)
{
    clock = std::move(newClock);
    for (auto& follower : followers)
        follower.setClock(clock);
}

utils::Level MeterLevelMonitor::getLevel(std::size_t index) const
{
    // The list is empty before the first update, so any index is then past the end and gives a
    // default level.
    return index < levels.size() ? levels[index] : utils::Level();
}

utils::Level MeterLevelMonitor::getLevelWithEnvelopeApplied(std::size_t index) const
{
    return index < followers.size() ? followers[index].getEnvelope() : utils::Level();
}

namespace
{

// A stereo channel adds its partner, preferring the linked post id: with postDspId and
// stereoLinkedId set but no stereoLinkedPostDspId, the result is { postDspId, stereoLinkedId }.
// With neither link it stays a single id.
std::vector<vov::SourceId> watchedSources(const InputChannel& channel)
{
    std::vector<vov::SourceId> ids { channel.postDspId.value_or(channel.id) };
    if (channel.isStereo)
    {
        if (channel.stereoLinkedPostDspId)
            ids.push_back(*channel.stereoLinkedPostDspId);
        else if (channel.stereoLinkedId)
            ids.push_back(*channel.stereoLinkedId);
    }
    return ids;
}

float toPostFadeDecibels(float gain)
{
    // Written as a negation so that NaN takes this branch too, together with zero and negative
    // gains, which have no finite logarithm.
    if (! (gain > 0.0f))
        return -128.0f;
    // A gain of 0.5 gives about -6 dB; 0.0000001 would give -140 dB and is held at -128.
    return std::max(-128.0f, 20.0f * std::log10(gain));
}

} // namespace

InputMeterLevelMonitor::InputMeterLevelMonitor(
    const InputChannel& channel, const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcher)
    : InputMeterLevelMonitor(watchedSources(channel), range, dispatcher)
{
}

InputMeterLevelMonitor::InputMeterLevelMonitor(const std::vector<vov::SourceId>& idsIn, const korvalund::Range& range,
    const korvalund::ActionDispatcher& dispatcher)
    : TwoChannelMeterLevelMonitor(range, dispatcher)
{
    watch({ idsIn.begin(), idsIn.end() });
}

MixBusMeterLevelMonitor::MixBusMeterLevelMonitor(
    const Mix& mix, const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcher)
    : InputMeterLevelMonitor(
        std::vector<vov::SourceId> { mix.leftMixerSource, mix.rightMixerSource }, range, dispatcher)
{
}

OutputMeterLevelMonitor::OutputMeterLevelMonitor(
    const OutputChannel& channel, const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcher)
    : OutputMeterLevelMonitor(getDestinationIds(channel), range, dispatcher)
{
}

OutputMeterLevelMonitor::OutputMeterLevelMonitor(const std::vector<vov::DestinationId>& idsIn,
    const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcher)
    : TwoChannelMeterLevelMonitor(range, dispatcher)
{
    watch({ idsIn.begin(), idsIn.end() });
}

MixerMeterLevelMonitor::MixerMeterLevelMonitor(const MixerChannel& channel, Type typeIn, MeteringMode modeIn,
    const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcher)
    : MeterLevelMonitor(range, dispatcher)
    , mixerChannel(channel)
    , type(typeIn)
    , mode(modeIn)
{
    watchSource();
}

std::optional<vov::SourceId> MixerMeterLevelMonitor::getWatchedSource() const
{
    return type == Type::main ? std::optional(mixerChannel::getMainId(mixerChannel))
                              : mixerChannel::getLinkedId(mixerChannel);
}

void MixerMeterLevelMonitor::watchSource()
{
    std::vector<vov::SourceOrDestinationId> channels;
    if (const auto source = getWatchedSource())
        channels.emplace_back(*source);
    // Without a source the list is empty, which drops the earlier watch; later updates then bring
    // no readings and getLevel gives a default level.
    watch(std::move(channels));
}

void MixerMeterLevelMonitor::setMixerChannel(const MixerChannel& channel)
{
    // Read before the assignment, since the answer comes from mixerChannel itself.
    const auto watched = getWatchedSource();
    mixerChannel = channel;
    // A fader or pan change leaves the source as it was: most calls cost no new routing.
    if (getWatchedSource() != watched)
        watchSource();
}

void MixerMeterLevelMonitor::findMeterLevels(std::vector<utils::Level>& readings) const
{
    // One source at most is watched, so one reading at most is kept; an empty list stays empty and
    // front is not touched.
    readings.resize(std::min<std::size_t>(readings.size(), 1));
    if (! readings.empty() && mode == MeteringMode::postFade)
        readings.front() = withPostFadeApplied(readings.front());
}

utils::Level MixerMeterLevelMonitor::withPostFadeApplied(utils::Level level) const
{
    auto balance = 1.0f;
    if (mixerChannel::isStereo(mixerChannel))
        if (const auto pan = mixerChannel::getPan(mixerChannel))
        {
            const auto factors = utils::stereoBalanceFor(pan->value());
            balance = type == Type::main ? factors.left : factors.right;
        }

    const auto fader = toPostFadeDecibels(mixerChannel::getLevel(mixerChannel).toGain());
    // A fader at silence silences the meter, however hot the input.
    if (fader <= -128.0f)
        return {};

    // Gains multiply, so decibels add: level 0.5, balance 1 and fader 0.5 give about -6 - 6 = -12
    // dB, a gain of 0.25. A level at -120 dB under a fader at -20 dB falls below the floor and
    // gives the default level.
    const auto sum = toPostFadeDecibels(level.toGain() * balance) + fader;
    if (! (sum > -128.0f))
        return {};
    return utils::Level(static_cast<float>(std::pow(10.0, static_cast<double>(sum) * 0.05)));
}

} // namespace tamberly
