/*
 * Presents one source's channel within a mix as a block of remote objects. The block is named
 * after the channel's order, while its control callbacks are bound to the mix and source ids, so a
 * change of order does not alter what a control acts on. The constructor fills in the starting
 * values and settles the member list.
 */
#include "korvalund/oca/MixerChannel.h"

namespace korvalund::oca::detail
{

OcaMixerChannelBlockAdapter::OcaMixerChannelBlockAdapter(
    std::shared_ptr<DeviceControlAdapter> controlAdapterToUse, int order, MixerChannelConfig config)
    : StaticBlockAdapter(std::to_string(order))
    , controlAdapter(std::move(controlAdapterToUse))
    , mixId(config.mixId)
    , sourceId(config.sourceId)
    , name("Name")
    , group("Group")
    , level("Level", utils::Decibels(-63.0), utils::Decibels(0.0))
    , effectiveMute("EffectiveMute")
    , customName("CustomName", nullptr)
    , linkMode("LinkMode", controlAdapter->makeMixerChannelCallback<Kind::linkMode>(mixId, sourceId),
          remotePositions<ChannelLinkMode>())
    , gain("Gain", controlAdapter->makeMixerChannelCallback<Kind::gain>(mixId, sourceId), utils::Decibels(minGain),
          utils::Decibels(maxGain))
    , pan("Pan", controlAdapter->makeMixerChannelCallback<Kind::pan>(mixId, sourceId))
    , mute("Mute", controlAdapter->makeMixerChannelCallback<Kind::mute>(mixId, sourceId))
    , solo("Solo", controlAdapter->makeMixerChannelCallback<Kind::solo>(mixId, sourceId))
{
    members = { &name, &customName, &group, &linkMode, &level, &gain };
    customName.disable();
    customName.update(std::move(config.customName));
    // A fixed link mode is disabled but still takes its configured value and stays in the list.
    if (config.linkMode.fixed == 1)
        linkMode.disable();
    linkMode.update(config.linkMode.mode);
    gain.update(config.gain);
    // Pan joins the list here, between gain and mute, which is why the last three members are
    // appended afterwards.
    if (config.pan)
    {
        pan.update(*config.pan);
        members.push_back(&pan);
    }
    mute.update(config.mute);
    solo.update(config.solo);
    effectiveMute.update(config.effectiveMute);
    members.insert(members.end(), { &mute, &solo, &effectiveMute });
    name.update(std::move(config.name));
    group.update(std::move(config.group));
    // Applies to the pan object whether or not it was listed above.
    if (config.panFixed == 1)
        pan.disable();
}

} // namespace korvalund::oca::detail
