#include "app/remote/Aes70MaxMeterLevelsCache.h"

#include "app/remote/Aes70Device.h"
#include "app/remote/RemoteDeviceConfiguration.h"
#include "model/Model.h"
#include "utils/StereoBalance.h"

namespace tamberly
{

namespace
{

std::optional<utils::Decibels> toDecibels(std::optional<utils::Level> level)
{
    if (! level)
        return std::nullopt;
    return utils::Decibels(*level);
}

std::optional<utils::Decibels> postFader(std::optional<utils::Level> level, double fader)
{
    if (! level)
        return std::nullopt;
    return utils::Decibels(utils::Decibels(*level).value + fader);
}

} // namespace

void Aes70MaxMeterLevelsCache::updateLevel(const MeterId& meter, utils::Level level)
{
    const auto [stored, added] = levels.try_emplace(meter, level);
    if (! added && stored->second < level)
        stored->second = level;
}

std::optional<utils::Level> Aes70MaxMeterLevelsCache::findLevel(const MeterId& meter) const
{
    if (const auto found = levels.find(meter); found != levels.end())
        return found->second;
    return std::nullopt;
}

std::optional<utils::Level> Aes70MaxMeterLevelsCache::findLevel(const std::optional<MeterId>& meter) const
{
    return meter ? findLevel(*meter) : std::nullopt;
}

std::optional<utils::Decibels> Aes70MaxMeterLevelsCache::findInputChannelLevel(const InputChannel& channel) const
{
    return toDecibels(findLevel(channel.id));
}

std::optional<utils::Decibels> Aes70MaxMeterLevelsCache::findOutputChannelLevel(
    const MonoOutputChannel& output, const Model& model) const
{
    const auto routings = model.getRoutingsForOutputChannel(OutputChannel { output });
    if (routings.isEmpty())
        return toDecibels(findLevel(output.id));
    return toDecibels(findLevel(routings.getReference(0).inputId));
}

Aes70MaxMeterLevelsCache::LevelPair Aes70MaxMeterLevelsCache::findMixerChannelLevels(const MixerChannel& channel) const
{
    auto left = findLevel(mixerChannel::getMainId(channel));
    const auto linked = mixerChannel::getLinkedId(channel);
    auto right = linked ? findLevel(*linked) : std::nullopt;
    if (mixerChannel::isStereo(channel))
        if (const auto pan = mixerChannel::getPan(channel))
        {
            const auto balance = utils::stereoBalanceFor(pan->value());
            if (left)
                *left *= balance.left;
            if (right)
                *right *= balance.right;
        }
    const auto fader = utils::Decibels(mixerChannel::getLevel(channel)).value;
    return { postFader(left, fader), postFader(right, fader) };
}

Aes70MaxMeterLevelsCache::LevelPair Aes70MaxMeterLevelsCache::findMixLevels(const Mix& mix) const
{
    return { toDecibels(findLevel(mix.leftMixerSource)), toDecibels(findLevel(mix.rightMixerSource)) };
}

std::optional<utils::Decibels> Aes70MaxMeterLevelsCache::findMonitorGroupEntryLevel(
    const vov::MonitorGroupEntry& entry) const
{
    return toDecibels(findLevel(entry.destinationId));
}

void Aes70LevelUpdate::operator()(Aes70Device& device) const
{
    const auto update = [](auto&& block, auto member, std::optional<utils::Decibels> value)
    {
        if (block != nullptr && value)
            ((*block).*member)(*value);
    };
    using korvalund::oca::InputChannel;
    using korvalund::oca::MainOutputs;
    using korvalund::oca::Mix;
    using korvalund::oca::MixerChannel;
    using korvalund::oca::OutputChannel;
    switch (target)
    {
        case Target::input:
            update(device.findInputChannel(InputBlockKind::input, number), &InputChannel::updateLevel, left);
            break;
        case Target::loopback:
            update(device.findInputChannel(InputBlockKind::loopback, number), &InputChannel::updateLevel, left);
            break;
        case Target::output:
            update(device.findOutputChannel(number), &OutputChannel::updateLevel, left);
            break;
        case Target::mix:
        {
            const auto mix = device.findMix(number);
            update(mix, &Mix::updateLeftMeter, left);
            update(mix, &Mix::updateRightMeter, right);
            break;
        }
        case Target::mainOutputs:
        {
            const auto outputs = device.getMainOutputs();
            update(outputs, &MainOutputs::updateLeftMeter, left);
            update(outputs, &MainOutputs::updateRightMeter, right);
            break;
        }
        case Target::mixerChannel:
            update(device.findMixChannel(number, source), &MixerChannel::updateLevel, left);
            if (right)
                update(device.findMixChannel(number, linkedSource), &MixerChannel::updateLevel, right);
            break;
    }
}

namespace
{

// Each half of a pair is a block of its own.
void addOutputUpdates(std::vector<Aes70LevelUpdate>& updates, const Aes70MaxMeterLevelsCache& cache, const Model& model,
    const juce::Array<OutputChannel>& outputs, Aes70LevelUpdate::Target target)
{
    const auto add = [&](const MonoOutputChannel& output)
    {
        if (const auto level = cache.findOutputChannelLevel(output, model); level && output.id.isValid())
            updates.push_back({ target, output.id.value(), 0, 0, level, std::nullopt });
    };
    for (const auto& output : outputs)
    {
        if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
            add(*mono);
        else
        {
            const auto& pair = std::get<StereoOutputChannel>(output);
            add(pair.left);
            add(pair.right);
        }
    }
}

void addMainOutputsUpdate(
    std::vector<Aes70LevelUpdate>& updates, const Aes70MaxMeterLevelsCache& cache, const Model& model)
{
    Aes70MaxMeterLevelsCache::LevelPair levels;
    if (const auto switching = model.getDynamicMonitorSwitching())
    {
        const auto entries = switching->getActiveEntries();
        if (! entries.empty())
            levels.first = cache.findMonitorGroupEntryLevel(entries[0]);
        if (entries.size() > 1)
            levels.second = cache.findMonitorGroupEntryLevel(entries[1]);
    }
    else
    {
        const auto groups = model.getOutputGroups();
        if (groups.isEmpty() || groups.getReference(0).channels.isEmpty())
            return;
        const auto* pair = std::get_if<StereoOutputChannel>(&groups.getReference(0).channels.getReference(0));
        if (pair == nullptr || pair->left.type != OutputType::line)
            return;
        levels = { cache.findOutputChannelLevel(pair->left, model), cache.findOutputChannelLevel(pair->right, model) };
    }
    if (levels.first || levels.second)
        updates.push_back({ Aes70LevelUpdate::Target::mainOutputs, 0, 0, 0, levels.first, levels.second });
}

void addMixerChannelUpdate(std::vector<Aes70LevelUpdate>& updates, const Aes70MaxMeterLevelsCache& cache,
    vov::MixId mix, const MixerChannel& channel)
{
    const auto main = mixerChannel::getMainId(channel);
    const auto linked = mixerChannel::getLinkedId(channel);
    if (! main.isValid())
        return;
    const auto [left, right] = cache.findMixerChannelLevels(channel);
    if (! left && ! right)
        return;
    updates.push_back({ Aes70LevelUpdate::Target::mixerChannel, mix.value(), main.value(),
        linked && linked->isValid() ? linked->value() : 0, left, linked && linked->isValid() ? right : std::nullopt });
}

} // namespace

std::vector<Aes70LevelUpdate> makeLevelUpdates(const Aes70MaxMeterLevelsCache& cache, const Model& model)
{
    std::vector<Aes70LevelUpdate> updates;
    if (cache.isEmpty())
        return updates;
    for (const auto& entry : korvalund::oca::findChannelsToDisplayInMobileInputsView(model))
    {
        if (const auto* input = std::get_if<InputChannel>(&entry))
        {
            if (const auto level = cache.findInputChannelLevel(*input); level && input->id.isValid())
                updates.push_back({ Aes70LevelUpdate::Target::input, input->id.value(), 0, 0, level, std::nullopt });
        }
        else
            addOutputUpdates(
                updates, cache, model, { std::get<OutputChannel>(entry) }, Aes70LevelUpdate::Target::loopback);
    }
    addOutputUpdates(updates, cache, model, model.getOutputChannels(), Aes70LevelUpdate::Target::output);
    const auto mixes = model.getMixes();
    for (const auto& mix : mixes)
    {
        const auto [left, right] = cache.findMixLevels(mix);
        if (left || right)
            updates.push_back({ Aes70LevelUpdate::Target::mix, mix.id.value(), 0, 0, left, right });
    }
    addMainOutputsUpdate(updates, cache, model);
    for (const auto& mix : mixes)
        for (const auto& group : mix.groups)
            for (const auto& channel : group.channels)
            {
                const auto* pair = std::get_if<StereoMixerChannel>(&channel);
                if (pair != nullptr && pair->controls.isSplitToMono.value_or(false))
                {
                    addMixerChannelUpdate(updates, cache, mix.id, MixerChannel { pair->left });
                    addMixerChannelUpdate(updates, cache, mix.id, MixerChannel { pair->right });
                }
                else
                    addMixerChannelUpdate(updates, cache, mix.id, channel);
            }
    return updates;
}

} // namespace tamberly
