#include "ui/meters/MeterLevelMonitor.h"

#include "model/actions/InputActions.h"
#include "utils/StereoBalance.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

MeterReadings::MeterReadings(const std::vector<vov::MeterLevel>& update)
{
    entries.reserve(update.size());
    for (std::size_t i = 0; i < update.size(); ++i)
        entries.push_back({ update[i].channel, i, update[i].level });
    std::sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b)
        { return a.channel < b.channel || (a.channel == b.channel && a.position < b.position); });
}

template <typename Id>
std::vector<utils::Level> MeterReadings::find(const std::set<Id>& ids) const
{
    std::vector<Entry> found;
    for (const auto& id : ids)
    {
        const vov::SourceOrDestinationId channel { id };
        const auto first = std::lower_bound(entries.begin(), entries.end(), channel,
            [](const Entry& entry, const vov::SourceOrDestinationId& wanted) { return entry.channel < wanted; });
        for (auto it = first; it != entries.end() && it->channel == channel; ++it)
            found.push_back(*it);
    }
    std::vector<utils::Level> levels(found.size());
    if (found.size() > 1)
        std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.position < b.position; });
    std::transform(found.begin(), found.end(), levels.begin(), [](const Entry& entry) { return entry.level; });
    return levels;
}

template std::vector<utils::Level> MeterReadings::find(const std::set<vov::SourceId>&) const;
template std::vector<utils::Level> MeterReadings::find(const std::set<vov::DestinationId>&) const;

std::optional<utils::Level> MeterReadings::findFirst(const vov::SourceOrDestinationId& id) const
{
    const auto first = std::lower_bound(entries.begin(), entries.end(), id,
        [](const Entry& entry, const vov::SourceOrDestinationId& wanted) { return entry.channel < wanted; });
    if (first == entries.end() || first->channel != id)
        return std::nullopt;
    return first->level;
}

namespace
{

// The readings of the meter update being delivered, for every monitor on the bus. The update is
// held until the next one, so that no later action can take its address and pass for it; the
// last monitor to go lets it go.
struct LatestMeterReadings
{
    juce::Message::Ptr update;
    std::shared_ptr<const MeterReadings> readings;
    int monitors = 0;
};

LatestMeterReadings& latestMeterReadings()
{
    static LatestMeterReadings latest;
    return latest;
}

std::shared_ptr<const MeterReadings> findMeterReadingsOf(const korvalund::Action& action)
{
    auto& latest = latestMeterReadings();
    if (latest.update != nullptr && latest.update.get() == &action)
        return latest.readings;
    const auto* meters = action.to<actions::UpdateMeterLevels>();
    if (meters == nullptr)
        return nullptr;
    latest.readings = std::make_shared<const MeterReadings>(meters->levels);
    // An action handed over directly, not posted, is owned by no reference and must not be held:
    // it is read again by each monitor.
    latest.update = action.getReferenceCount() > 0 ? const_cast<korvalund::Action*>(&action) : nullptr;
    return latest.readings;
}

} // namespace

MeterLevelMonitor::MeterLevelMonitor(const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcherIn)
    : levelRange(range)
    , dispatcher(dispatcherIn)
{
    dispatcher.addListener(*this);
    ++latestMeterReadings().monitors;
}

MeterLevelMonitor::~MeterLevelMonitor()
{
    dispatcher.removeListener(*this);
    if (auto& latest = latestMeterReadings(); --latest.monitors == 0)
        latest = {};
}

void MeterLevelMonitor::handleAction(const korvalund::Action& action)
{
    auto readings = findMeterReadingsOf(action);
    if (readings == nullptr)
        return;
    if (pending.size() == maximumPendingUpdates)
        pending.pop_front();
    pending.push_back({ now(), std::move(readings) });
    if (onLevelsUpdated)
        onLevelsUpdated();
}

void MeterLevelMonitor::takePendingUpdates() const
{
    for (const auto& update : pending)
        take(findMeterLevels(*update.readings), update.time);
    pending.clear();
}

void MeterLevelMonitor::take(const std::vector<utils::Level>& found, juce::Time time) const
{
    if (found.size() != followers.size())
    {
        followers.resize(found.size());
        const auto normalisable = levelRange.asNormalisableRange();
        for (auto& follower : followers)
        {
            follower.setLevelRange(normalisable);
            follower.setReleaseTime(releaseTime);
            follower.setClock(clock);
        }
    }
    levels = found;
    for (std::size_t i = 0; i < found.size(); ++i)
        followers[i].setLevelAt(found[i], time);
}

void MeterLevelMonitor::setLevelRange(const korvalund::Range& range)
{
    takePendingUpdates();
    levelRange = range;
    const auto normalisable = levelRange.asNormalisableRange();
    for (auto& follower : followers)
        follower.setLevelRange(normalisable);
}

void MeterLevelMonitor::setReleaseTime(juce::RelativeTime time)
{
    takePendingUpdates();
    releaseTime = time;
    for (auto& follower : followers)
        follower.setReleaseTime(time);
}

void MeterLevelMonitor::setClock(korvalund::Clock newClock)
{
    takePendingUpdates();
    clock = std::move(newClock);
    for (auto& follower : followers)
        follower.setClock(clock);
}

std::size_t MeterLevelMonitor::getNumLevels() const
{
    takePendingUpdates();
    return levels.size();
}

utils::Level MeterLevelMonitor::getLevel(std::size_t index) const
{
    takePendingUpdates();
    return index < levels.size() ? levels[index] : utils::Level();
}

utils::Level MeterLevelMonitor::getLevelWithEnvelopeApplied(std::size_t index) const
{
    takePendingUpdates();
    return index < followers.size() ? followers[index].getEnvelope() : utils::Level();
}

namespace
{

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
    if (! (gain > 0.0f))
        return -128.0f;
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
    , ids(idsIn.begin(), idsIn.end())
{
}

std::vector<utils::Level> InputMeterLevelMonitor::findMeterLevels(const MeterReadings& update) const
{
    return update.find(ids);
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
    , ids(idsIn.begin(), idsIn.end())
{
}

std::vector<utils::Level> OutputMeterLevelMonitor::findMeterLevels(const MeterReadings& update) const
{
    return update.find(ids);
}

MixerMeterLevelMonitor::MixerMeterLevelMonitor(const MixerChannel& channel, Type typeIn, MeteringMode modeIn,
    const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcher)
    : MeterLevelMonitor(range, dispatcher)
    , mixerChannel(channel)
    , type(typeIn)
    , mode(modeIn)
{
}

std::vector<utils::Level> MixerMeterLevelMonitor::findMeterLevels(const MeterReadings& update) const
{
    const auto wanted = type == Type::main ? std::optional(mixerChannel::getMainId(mixerChannel))
                                           : mixerChannel::getLinkedId(mixerChannel);
    if (! wanted)
        return {};
    const auto level = update.findFirst(vov::SourceOrDestinationId { *wanted });
    if (! level)
        return {};
    return { mode == MeteringMode::postFade ? withPostFadeApplied(*level) : *level };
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

    const auto sum = toPostFadeDecibels(level.toGain() * balance) + fader;
    if (! (sum > -128.0f))
        return {};
    return utils::Level(static_cast<float>(std::pow(10.0, static_cast<double>(sum) * 0.05)));
}

} // namespace tamberly
