#include "device/ChannelAvailability.h"

#include "DeviceReads.h"

namespace tamberly
{

namespace
{

template <typename Id>
bool isAvailable(const vov::Device& device, const Id& id)
{
    const auto answer = deviceReads::valueOf(device.getAvailabilityForChannel(vov::SourceOrDestinationId { id }));
    return ! answer || static_cast<bool>(*answer);
}

} // namespace

void setUpInitialChannelAvailability(const vov::Device& device, Model& model)
{
    const auto inputs = deviceReads::valueOr(device.getInputs(), std::vector<vov::Channel<vov::SourceId>> {});
    const auto outputs = deviceReads::valueOr(device.getOutputs(), std::vector<vov::Channel<vov::DestinationId>> {});
    updateInputAvailability(device, model, inputs);
    updateRoutingSourceAvailability(device, model, inputs);
    updateMixerChannelAvailability(device, model, inputs);
    updateOutputAvailability(device, model, outputs);
}

void updateInputAvailability(
    const vov::Device& device, Model& model, const std::vector<vov::Channel<vov::SourceId>>& inputs)
{
    for (const auto& input : inputs)
        model.setInputAvailable(input.getId(), isAvailable(device, input.getId()));
}

void updateRoutingSourceAvailability(
    const vov::Device& device, Model& model, const std::vector<vov::Channel<vov::SourceId>>& inputs)
{
    for (const auto& input : inputs)
        model.setRoutingSourceAvailable(input.getId(), isAvailable(device, input.getId()));
}

void updateMixerChannelAvailability(
    const vov::Device& device, Model& model, const std::vector<vov::Channel<vov::SourceId>>& inputs)
{
    for (const auto& mix : model.getMixes())
        for (const auto& input : inputs)
            model.setMixerChannelAvailable(
                mix.id, input.getId(), getMixerChannelAvailability(device, model, mix, input));
}

void updateOutputAvailability(
    const vov::Device& device, Model& model, const std::vector<vov::Channel<vov::DestinationId>>& outputs)
{
    for (const auto& output : outputs)
        model.setOutputAvailable(output.getId(), isAvailable(device, output.getId()));
}

bool getMixerChannelAvailability(
    const vov::Device& device, const Model& model, const Mix& mix, const vov::Channel<vov::SourceId>& channel)
{
    const bool available = isAvailable(device, channel.getId());
    const bool inVideoCall = model.getStreamingMode() == vov::StreamingMode::videoCall;
    if (inVideoCall && mix.name.contains("Loopback") && channel.getType() == vov::ChannelType::host)
        return false;
    return available;
}

void setUpInitialMultiAutoGainState(const vov::Device& device, Model& model)
{
    const auto state = deviceReads::valueOf(device.getMultiAutoGainState());
    const auto channels = deviceReads::valueOf(device.getMultiAutoGainChannels());
    if (! state || ! channels || *state != vov::MultiAutoGainState::selection)
        return;
    model.startMultiSelectAutoGainSession();
    for (const auto& channel : *channels)
        model.applyAutoGainEvent(channel, AutoGainEvent::select);
}

} // namespace tamberly
