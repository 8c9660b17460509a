/*
 * Carries state changes from the model into the remote-control device tree. A method receives the
 * new value, packs it with plain numbers into a task and hands the task to addModelTaskWithDevice,
 * which supplies the device when the task runs. The task then looks up its block by number and
 * skips the update if the lookup finds none. Simple one-value updates are generated by macros from
 * lists of names, while the updates that carry several values or need a rule of their own are
 * written out. When the connected device itself changes, the old tree is removed before a new one
 * is chosen.
 */
#include "app/remote/Aes70Device.h"
#include "app/remote/Aes70Server.h"
#include "app/remote/RemoteDeviceConfiguration.h"

#include "model/Model.h"

#include <algorithm>

namespace tamberly
{

// Each task carries the identifiers' numbers and the values, never the model: the model belongs
// to the message thread, the tree to the network thread.
template <class Operation>
void Aes70Server::updateInput(const vov::SourceId& source, Operation operation)
{
    // An identifier without a number can match no block, so the update is dropped before a task is
    // queued.
    if (! source.isValid())
        return;
    // The source is reduced to its number here, on the calling side. The task lambda is not
    // mutable, so the operation is called as const and must not change its own captures.
    addModelTaskWithDevice(
        [number = source.value(), operation = std::move(operation)](std::shared_ptr<Aes70Device> device)
        {
            // The kind is part of the lookup because a loopback input carries the number of a
            // destination, which may equal the number of a real source. The block can be absent,
            // for instance when makeInputChannelConfigs left the input out, and then the update
            // has no effect.
            if (const auto block = device->findInputChannel(InputBlockKind::input, number))
                operation(*block);
        });
}

// Runs the operation on the blocks that forEachInputChannel walks, without filtering by kind. The
// kind and number are passed along so that an operation can tell a loopback from an input with the
// same number.
template <class Operation>
void Aes70Server::updateEveryInput(Operation operation)
{
    addModelTaskWithDevice(
        [operation = std::move(operation)](std::shared_ptr<Aes70Device> device)
        {
            // The inner lambda holds the operation by reference, since the task that owns it
            // outlives the walk. It must not be stored for later use.
            device->forEachInputChannel([&operation](InputBlockKind kind, int number,
                                            korvalund::oca::InputChannel& block) { operation(kind, number, block); });
        });
}

// Follows the same path as updateInput, but needs no kind: an output is found by its destination
// number alone.
template <class Operation>
void Aes70Server::updateOutput(const vov::DestinationId& destination, Operation operation)
{
    if (! destination.isValid())
        return;
    addModelTaskWithDevice(
        [number = destination.value(), operation = std::move(operation)](std::shared_ptr<Aes70Device> device)
        {
            if (const auto block = device->findOutputChannel(number))
                operation(*block);
        });
}

// Has no validity check, unlike the source and destination versions. The number goes straight to
// the lookup, and a mix that is not in the tree yields no block and no update.
template <class Operation>
void Aes70Server::updateMix(const vov::MixId& mix, Operation operation)
{
    addModelTaskWithDevice(
        [number = mix.value(), operation = std::move(operation)](std::shared_ptr<Aes70Device> device)
        {
            if (const auto block = device->findMix(number))
                operation(*block);
        });
}

// A mixer channel is identified by two numbers, its mix and its source. The same source can sit in
// several mixes, so an update for source 3 in mix 1 leaves source 3 in mix 2 untouched.
template <class Operation>
void Aes70Server::updateMixerChannel(const vov::MixId& mix, const vov::SourceId& source, Operation operation)
{
    if (! source.isValid())
        return;
    addModelTaskWithDevice(
        [mixNumber = mix.value(), number = source.value(), operation = std::move(operation)](
            std::shared_ptr<Aes70Device> device)
        {
            if (const auto block = device->findMixChannel(mixNumber, number))
                operation(*block);
        });
}

// The block is tested because a device may have no main outputs: makeMainOutputsConfig returns
// nothing when none of its controls apply.
template <class Operation>
void Aes70Server::updateMainOutputs(Operation operation)
{
    addModelTaskWithDevice(
        [operation = std::move(operation)](std::shared_ptr<Aes70Device> device)
        {
            if (const auto block = device->getMainOutputs())
                operation(*block);
        });
}

// Each list macro calls its argument once per entry with a method name, a value type and the name
// of the block's member to call. An entry thus defines a whole method that forwards one value. The
// value is moved into the lambda and reaches the block as a const lvalue, so the member must
// accept that.
#define TAMBERLY_DEFINE_INPUT_UPDATE(name, Value, operation)                                                           \
    void Aes70Server::name(const vov::SourceId& source, Value value)                                                   \
    {                                                                                                                  \
        updateInput(source, [value = std::move(value)](auto& block) { block.operation(value); });                      \
    }
// A new one-value input update needs only an entry in this list, provided that the input block has
// a member with the matching name. The helper macro is undefined straight after use, and the other
// groups below work in the same way.
TAMBERLY_REMOTE_INPUT_UPDATES(TAMBERLY_DEFINE_INPUT_UPDATE)
#undef TAMBERLY_DEFINE_INPUT_UPDATE

#define TAMBERLY_DEFINE_OUTPUT_UPDATE(name, Value, operation)                                                          \
    void Aes70Server::name(const vov::DestinationId& destination, Value value)                                         \
    {                                                                                                                  \
        updateOutput(destination, [value = std::move(value)](auto& block) { block.operation(value); });                \
    }
TAMBERLY_REMOTE_OUTPUT_UPDATES(TAMBERLY_DEFINE_OUTPUT_UPDATE)
#undef TAMBERLY_DEFINE_OUTPUT_UPDATE

#define TAMBERLY_DEFINE_MIX_UPDATE(name, Value, operation)                                                             \
    void Aes70Server::name(const vov::MixId& mix, Value value)                                                         \
    {                                                                                                                  \
        updateMix(mix, [value = std::move(value)](auto& block) { block.operation(value); });                           \
    }
TAMBERLY_REMOTE_MIX_UPDATES(TAMBERLY_DEFINE_MIX_UPDATE)
#undef TAMBERLY_DEFINE_MIX_UPDATE

#define TAMBERLY_DEFINE_MIXER_CHANNEL_UPDATE(name, Value, operation)                                                   \
    void Aes70Server::name(const vov::MixId& mix, const vov::SourceId& source, Value value)                            \
    {                                                                                                                  \
        updateMixerChannel(mix, source, [value = std::move(value)](auto& block) { block.operation(value); });          \
    }
TAMBERLY_REMOTE_MIXER_CHANNEL_UPDATES(TAMBERLY_DEFINE_MIXER_CHANNEL_UPDATE)
#undef TAMBERLY_DEFINE_MIXER_CHANNEL_UPDATE

#define TAMBERLY_DEFINE_MAIN_OUTPUTS_UPDATE(name, Value, operation)                                                    \
    void Aes70Server::name(Value value)                                                                                \
    {                                                                                                                  \
        updateMainOutputs([value = std::move(value)](auto& block) { block.operation(value); });                        \
    }
TAMBERLY_REMOTE_MAIN_OUTPUTS_UPDATES(TAMBERLY_DEFINE_MAIN_OUTPUTS_UPDATE)
#undef TAMBERLY_DEFINE_MAIN_OUTPUTS_UPDATE

#define TAMBERLY_DEFINE_SETTINGS_UPDATE(name, Value, operation)                                                        \
    void Aes70Server::name(Value value)                                                                                \
    {                                                                                                                  \
        addModelTaskWithDevice([value = std::move(value)](std::shared_ptr<Aes70Device> device)                         \
            { device->getSettings().operation(value); });                                                              \
    }
TAMBERLY_REMOTE_SETTINGS_UPDATES(TAMBERLY_DEFINE_SETTINGS_UPDATE)
#undef TAMBERLY_DEFINE_SETTINGS_UPDATE

void Aes70Server::updateAutoGainState(const vov::SourceId& source, korvalund::oca::AutoGainState state)
{
    // One task sets both the state and the phantom power flag, so the two cannot drift apart
    // through separate updates.
    updateInput(source,
        [state](korvalund::oca::InputChannel& block)
        {
            block.updateAutoGainState(state, 0.0f);
            // Only inProgress passes false here. Success, error and off all pass true, so a run
            // that ends in failure also lifts the restriction.
            block.setPhantomPowerEnabled(state != korvalund::oca::AutoGainState::inProgress);
        });
}

void Aes70Server::updateInputGainRange(const vov::SourceId& source, utils::Decibels minimum, utils::Decibels maximum)
{
    updateInput(
        source, [minimum, maximum](korvalund::oca::InputChannel& block) { block.updateGainRange(minimum, maximum); });
}

// The switch and the amount travel in one task and reach the same block, so they are either both
// applied or both skipped. The order is fixed: first the switch, then the amount.
void Aes70Server::updateConsole(const vov::SourceId& source, bool on, std::uint32_t amount)
{
    updateInput(source,
        [on, amount](korvalund::oca::InputChannel& block)
        {
            block.updateConsoleOn(on);
            block.updateConsoleAmount(amount);
        });
}

// Works as updateConsole does, with one task for the pair of values.
void Aes70Server::updateDrive(const vov::SourceId& source, bool on, std::uint32_t amount)
{
    updateInput(source,
        [on, amount](korvalund::oca::InputChannel& block)
        {
            block.updateDriveOn(on);
            block.updateDriveAmount(amount);
        });
}

void Aes70Server::updateImpedanceStateEnabled(
    const vov::SourceId& source, korvalund::oca::ImpedanceMode mode, bool enabled)
{
    // The mode selects which impedance choice is affected; the flag applies to that choice alone
    // and does not select it.
    updateInput(source,
        [mode, enabled](korvalund::oca::InputChannel& block) { block.setImpedanceStateEnabled(mode, enabled); });
}

// Peakward in the model is called safe in the remote tree, as in makeInputConfig, where
// controls.peakward fills config.safe. The flag applies to the whole device, so the kind and
// number of each block are ignored.
void Aes70Server::updatePeakwardEnabled(bool enabled)
{
    updateEveryInput(
        [enabled](InputBlockKind, int, korvalund::oca::InputChannel& block) { block.setSafeEnabled(enabled); });
}

void Aes70Server::updateVelvaneModePresenceDriveEnabled(bool enabled)
{
    // This too is one flag for the whole device, set on the blocks without regard to kind or
    // number.
    updateEveryInput([enabled](InputBlockKind, int, korvalund::oca::InputChannel& block)
        { block.setVelvaneModePresenceDriveEnabled(enabled); });
}

// Takes the complete selection, not a change to it. With sources 1 and 3 in the set, input 1 gets
// true and input 2 gets false, so an earlier selection is cleared by the same pass, and an empty
// set clears them all.
void Aes70Server::updateMultiChannelAutoGainSelectionStates(std::set<vov::SourceId> selected)
{
    updateEveryInput(
        [selected = std::move(selected)](InputBlockKind kind, int number, korvalund::oca::InputChannel& block)
        {
            // A loopback's number is a destination's: it is never a selected source.
            block.updateMultiChannelAutoGainSelected(
                kind == InputBlockKind::input && selected.contains(vov::SourceId { number }));
        });
}

void Aes70Server::updateMultiChannelAutoGainStage(korvalund::oca::MultiChannelAutoGainStage stage)
{
    // The stage belongs to the device's shared auto-gain object and not to an input, so no lookup
    // or null test is involved.
    addModelTaskWithDevice(
        [stage](std::shared_ptr<Aes70Device> device) { device->getAutoGain().updateAutoGainStage(stage); });
}

void Aes70Server::updateInputCustomNames(std::vector<korvalund::oca::CustomChannelName> names)
{
    // Names are turned into pairs of number and text before the task is made, so that the task
    // holds no model identifiers. The texts are moved, since the list was received by value.
    std::vector<std::pair<int, std::string>> numbered;
    for (auto& name : names)
    {
        if (! name.id.isValid())
            break;
        numbered.emplace_back(name.id.value(), std::move(name.name));
    }
    addModelTaskWithDevice(
        [numbered = std::move(numbered)](std::shared_ptr<Aes70Device> device)
        {
            for (const auto& [number, name] : numbered)
            {
                const auto block = device->findInputChannel(InputBlockKind::input, number);
                if (block == nullptr)
                    return;
                block->updateCustomName(name);
            }
        });
}

void Aes70Server::updateMixCustomName(korvalund::oca::CustomMixName name)
{
    // Moving the text out of the name leaves its id intact, so both can be used in the same call.
    updateMix(name.id, [text = std::move(name.name)](korvalund::oca::Mix& block) { block.updateCustomName(text); });
}

void Aes70Server::updateMixerChannelCustomNamesForAllMixes(std::vector<korvalund::oca::CustomChannelName> names)
{
    // Entries without a number are skipped one by one, and the rest of the list still goes
    // through.
    std::vector<std::pair<int, std::string>> numbered;
    for (auto& name : names)
        if (name.id.isValid())
            numbered.emplace_back(name.id.value(), std::move(name.name));
    addModelTaskWithDevice(
        [numbered = std::move(numbered)](std::shared_ptr<Aes70Device> device)
        {
            // Custom names belong to sources, so every mix receives the same list. With three
            // mixes and four names there are up to twelve lookups, and a mix that lacks a source
            // skips just that name.
            device->forEachMix(
                [&numbered, &device](int mix, korvalund::oca::Mix&)
                {
                    for (const auto& [number, name] : numbered)
                        if (const auto block = device->findMixChannel(mix, number))
                            block->updateCustomName(name);
                });
        });
}

void Aes70Server::updateMixerAvailability(bool available)
{
    addModelTaskWithDevice([available](std::shared_ptr<Aes70Device> device) { device->setMixerEnabled(available); });
}

void Aes70Server::addMixerChannelToMix(const vov::MixId& mix, const vov::SourceId& source)
{
    // The model is read here, before the task exists, because the task must not touch it.
    const auto state = model.getDeviceState();
    if (! state)
        return;
    // Builds the entries for all mixes and keeps one. That costs more than building a single
    // entry, but the order number depends on the other channels of the mix. A channel that
    // makeMixerChannelConfigs leaves out, such as a hidden one, is not found and nothing is added.
    auto configs = korvalund::oca::makeMixerChannelConfigs(model, *state);
    const auto found = std::find_if(configs.begin(), configs.end(),
        [&](const korvalund::oca::MixerChannelEntry& entry)
        { return entry.mix == mix && vov::SourceId(entry.source) == source; });
    if (found == configs.end())
        return;
    // The lambda is mutable because it moves the config out of its captured entry. It can
    // therefore do its work only once.
    addModelTaskWithDevice(
        [entry = std::move(*found)](std::shared_ptr<Aes70Device> device) mutable
        {
            // The guard is a named local, so it lasts until the channel has been added. An unnamed
            // one would be destroyed at the end of its own statement.
            const auto guard = device->queueUpdates();
            device->addMixerChannel(entry.mix.value(), entry.source.value(), std::move(entry.config));
        });
}

void Aes70Server::removeMixerChannelFromMix(const vov::MixId& mix, const vov::SourceId& source)
{
    if (! source.isValid())
        return;
    // Removal needs only the two numbers, so the model is not consulted and the channel may
    // already be gone from it.
    addModelTaskWithDevice(
        [mixNumber = mix.value(), number = source.value()](std::shared_ptr<Aes70Device> device)
        {
            const auto guard = device->queueUpdates();
            device->removeMixerChannel(mixNumber, number);
        });
}

void Aes70Server::connectedDeviceChanged()
{
    // The old tree goes first on every path. The early returns below therefore leave no tree of
    // the previous device behind.
    removeDevice();
    // An unsupported device reported by the model takes precedence over the product number, so the
    // full tree is not considered for it.
    if (const auto unsupported = model.getUnsupportedDevice())
    {
        createUnsupportedDevice(*unsupported);
        return;
    }
    const auto product = model.getProductId();
    if (! product)
        return;
    // A product outside the full-tree list is shown as unsupported, with its number and name taken
    // from the device state. Without a state nothing is created.
    if (korvalund::oca::hasRemoteDeviceTree(*product))
        createDevice();
    else if (const auto state = model.getDeviceState())
        createUnsupportedDevice(*state);
}

} // namespace tamberly
