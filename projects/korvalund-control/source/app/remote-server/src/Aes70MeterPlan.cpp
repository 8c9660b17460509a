/*
 * Lists which meters feed which level display of the phone, and makes a batch of updates from the
 * levels in the cache. Reader walks the model and writes one entry for each display, with its
 * cache slots already resolved, so that makeUpdates only goes through a flat list. The list is
 * read again when it is stale, and each reading gets a new generation, by which the receiver knows
 * that its remembered entries no longer apply.
 */
#include "app/remote/Aes70MeterPlan.h"

#include "app/remote/RemoteDeviceConfiguration.h"
#include "korvalund/platform/ThreadCheck.h"
#include "model/Model.h"

namespace tamberly
{

using Target = Aes70LevelUpdate::Target;

// Lives only for one walk through the model, and appends to the plan's own entries.
struct Aes70MeterPlan::Reader
{
    // The slot is empty when the cache has no room for another meter; such a side stays in the
    // plan but yields no level.
    std::optional<Side> side(std::optional<Aes70MeterSource> source)
    {
        if (! source)
            return std::nullopt;
        return Side { *source, cache.slotOf(source->meter) };
    }

    void add(Target target, int number, std::optional<Aes70MeterSource> left,
        std::optional<Aes70MeterSource> right = std::nullopt, int source = 0, int linkedSource = 0)
    {
        entries.push_back({ target, number, source, linkedSource, side(left), side(right) });
    }

    // Each half of a pair is a block of its own.
    void addOutputs(const juce::Array<OutputChannel>& outputs, Target target)
    {
        const auto addOne = [&](const MonoOutputChannel& output)
        {
            // The entry carries the output's own id, by which its block is found, while the level
            // may come from the meter of the source routed to it.
            if (output.id.isValid())
                add(target, output.id.value(), Aes70MeterSource { findOutputMeter(output, model) });
        };
        for (const auto& output : outputs)
        {
            if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
                addOne(*mono);
            else
            {
                const auto& pair = std::get<StereoOutputChannel>(output);
                addOne(pair.left);
                addOne(pair.right);
            }
        }
    }

    // The first two outputs of the active monitor group, or else the first output group's line
    // pair.
    void addMainOutputs()
    {
        std::optional<Aes70MeterSource> left, right;
        // With monitor switching present, an empty active group gives no main output levels at
        // all; the output groups are not tried instead.
        if (const auto switching = model.getDynamicMonitorSwitching())
        {
            const auto active = switching->getActiveEntries();
            if (! active.empty())
                left = Aes70MeterSource { active[0].destinationId };
            if (active.size() > 1)
                right = Aes70MeterSource { active[1].destinationId };
        }
        else
        {
            const auto groups = model.getOutputGroups();
            const auto* pair = groups.isEmpty() || groups.getReference(0).channels.isEmpty()
                ? nullptr
                : std::get_if<StereoOutputChannel>(&groups.getReference(0).channels.getReference(0));
            if (pair != nullptr && pair->left.type == OutputType::line)
            {
                left = Aes70MeterSource { findOutputMeter(pair->left, model) };
                right = Aes70MeterSource { findOutputMeter(pair->right, model) };
            }
        }
        // The number is 0 because the main outputs exist once and are found without one.
        if (left || right)
            add(Target::mainOutputs, 0, left, right);
    }

    void addMixerChannel(vov::MixId mix, const MixerChannel& channel)
    {
        const auto main = mixerChannel::getMainId(channel);
        if (! main.isValid())
            return;
        const auto linked = mixerChannel::getLinkedId(channel);
        // A linked id that is present but invalid counts as no link: the right side is dropped and
        // 0 stands for the source.
        const bool hasLinked = linked && linked->isValid();
        const auto [left, right] = findMixerChannelSources(channel);
        add(Target::mixerChannel, mix.value(), left, hasLinked ? right : std::nullopt, main.value(),
            hasLinked ? linked->value() : 0);
    }

    void addEverything()
    {
        for (const auto& shown : korvalund::oca::findChannelsToDisplayInMobileInputsView(model))
        {
            if (const auto* input = std::get_if<InputChannel>(&shown))
            {
                if (input->id.isValid())
                    add(Target::input, input->id.value(), Aes70MeterSource { input->id });
            }
            else
                addOutputs({ std::get<OutputChannel>(shown) }, Target::loopback);
        }
        addOutputs(model.getOutputChannels(), Target::output);
        const auto mixes = model.getMixes();
        for (const auto& mix : mixes)
            add(Target::mix, mix.id.value(), Aes70MeterSource { mix.leftMixerSource },
                Aes70MeterSource { mix.rightMixerSource });
        addMainOutputs();
        for (const auto& mix : mixes)
            for (const auto& group : mix.groups)
                for (const auto& channel : group.channels)
                {
                    const auto* pair = std::get_if<StereoMixerChannel>(&channel);
                    // A pair split to mono is shown as two channels, so each half gets an entry
                    // with its own source; an unsplit pair gets one entry with a left and a right
                    // side.
                    if (pair != nullptr && pair->controls.isSplitToMono.value_or(false))
                    {
                        addMixerChannel(mix.id, MixerChannel { pair->left });
                        addMixerChannel(mix.id, MixerChannel { pair->right });
                    }
                    else
                        addMixerChannel(mix.id, channel);
                }
    }

    // Reader is filled by position in read(), so the order of these three members must match the
    // list there.
    const Model& model;
    Aes70MaxMeterLevelsCache& cache;
    std::vector<Entry>& entries;
};

// The plan listens to the model's root for as long as it lives, and the destructor takes the
// listener off the same root object, so that no change is reported to a plan that is gone.
Aes70MeterPlan::Aes70MeterPlan(const Model& model, Aes70MaxMeterLevelsCache& cache)
    : model(model)
    , cache(cache)
    , root(model.getRoot())
{
    root.addListener(this);
}

Aes70MeterPlan::~Aes70MeterPlan()
{
    root.removeListener(this);
}

void Aes70MeterPlan::read()
{
    entries.clear();
    Reader { model, cache, entries }.addEverything();
    // Entries are known to the receiver by their index, which may mean another channel after a new
    // reading. The new number makes it drop what it remembered.
    ++generation;
    stale = false;
}

std::optional<utils::Decibels> Aes70MeterPlan::decibelsOf(const std::optional<Side>& side) const
{
    if (! side)
        return std::nullopt;
    return Aes70MaxMeterLevelsCache::toDecibels(side->slot ? cache.findLevel(*side->slot) : std::nullopt, side->source);
}

Aes70LevelBatch Aes70MeterPlan::makeUpdates()
{
    KC_ASSERT_MESSAGE_THREAD();
    Aes70LevelBatch batch;
    // Without readings there is nothing to send, and a stale plan stays stale until a batch needs
    // it.
    if (cache.isEmpty())
        return batch;
    if (stale)
        read();
    // Taken after read(), so that number and size describe the entries the updates point to.
    batch.plan = generation;
    batch.planEntries = entries.size();
    batch.updates.reserve(entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index)
    {
        const auto& entry = entries[index];
        const auto left = decibelsOf(entry.left);
        const auto right = decibelsOf(entry.right);
        // Entries without a level are left out, so the update's place in the batch is not its
        // index in the plan. With three entries and no level for the second, the two updates carry
        // 0 and 2 while planEntries is 3.
        if (left || right)
            batch.updates.push_back({ entry.target, entry.number, entry.source, entry.linkedSource, left, right,
                static_cast<std::uint32_t>(index) });
    }
    return batch;
}

} // namespace tamberly
