#include "ui/meters/MeterLevelMonitor.h"

#include "model/actions/InputActions.h"
#include "utils/StereoBalance.h"

#include <cmath>

namespace tamberly
{

MeterLevelMonitor::MeterLevelMonitor(const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcherIn)
    : levelRange(range)
    , dispatcher(dispatcherIn)
{
    dispatcher.addListener(*this);
}

MeterLevelMonitor::~MeterLevelMonitor()
{
    dispatcher.removeListener(*this);
}

void MeterLevelMonitor::handleAction(const korvalund::Action& action)
{
    if (const auto* meters = action.to<actions::UpdateMeterLevels>())
        update(findMeterLevels(meters->levels));
}

void MeterLevelMonitor::update(const std::vector<utils::Level>& found)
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

    levels.resize(found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
    {
        followers[i].setLevel(found[i]);
        levels[i] = found[i];
    }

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
    return index < levels.size() ? levels[index] : utils::Level();
}

utils::Level MeterLevelMonitor::getLevelWithEnvelopeApplied(std::size_t index) const
{
    return index < followers.size() ? followers[index].getEnvelope() : utils::Level();
}

namespace
{

template <typename Id>
std::vector<utils::Level> findInSet(const std::vector<vov::MeterLevel>& update, const std::set<Id>& ids)
{
    std::vector<utils::Level> found;
    for (const auto& reading : update)
    {
        if (const auto* id = std::get_if<Id>(&reading.channel); id != nullptr && ids.count(*id) != 0)
            found.push_back(reading.level);
    }
    return found;
}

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

std::vector<utils::Level> InputMeterLevelMonitor::findMeterLevels(const std::vector<vov::MeterLevel>& update) const
{
    return findInSet(update, ids);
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

std::vector<utils::Level> OutputMeterLevelMonitor::findMeterLevels(const std::vector<vov::MeterLevel>& update) const
{
    return findInSet(update, ids);
}

MixerMeterLevelMonitor::MixerMeterLevelMonitor(const MixerChannel& channel, Type typeIn, MeteringMode modeIn,
    const korvalund::Range& range, const korvalund::ActionDispatcher& dispatcher)
    : MeterLevelMonitor(range, dispatcher)
    , mixerChannel(channel)
    , type(typeIn)
    , mode(modeIn)
{
}

std::vector<utils::Level> MixerMeterLevelMonitor::findMeterLevels(const std::vector<vov::MeterLevel>& update) const
{
    const auto wanted = type == Type::main ? std::optional(mixerChannel::getMainId(mixerChannel))
                                           : mixerChannel::getLinkedId(mixerChannel);
    if (! wanted)
        return {};

    for (const auto& reading : update)
    {
        if (const auto* id = std::get_if<vov::SourceId>(&reading.channel); id != nullptr && *id == *wanted)
            return { mode == MeteringMode::postFade ? withPostFadeApplied(reading.level) : reading.level };
    }
    return {};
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
