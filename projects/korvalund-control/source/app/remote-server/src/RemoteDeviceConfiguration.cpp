/*
 * Translates the model of the connected device into the plain configurations from which the remote
 * tree is built. RemoteDeviceConfiguration::fromModel gathers the parts, each made by its own
 * function from the model, the device state or both, and the add functions at the end move the
 * finished configurations into a device. Product lists decide which controls a device shows, and a
 * control that the model lacks generally stays an empty optional. Records without a usable number
 * or remote type are left out instead of raising an error. Several of the helpers are also used
 * for later single updates, so names and orders follow the same rules there.
 */
#include "app/remote/RemoteDeviceConfiguration.h"

#include "app/remote/Aes70Device.h"

#include "utils/Log.h"

#include <algorithm>
#include <array>
#include <limits>

namespace korvalund::oca
{

namespace
{

using ModelInput = tamberly::InputChannel;
using tamberly::OutputType;

// Each conversion is one table of (model value, remote value), searched by the model value.
constexpr std::array<std::pair<ModelInput::Type, InputChannelType>, 3> inputChannelTypes { {
    { ModelInput::Type::preamp, InputChannelType::preamp },
    { ModelInput::Type::adat, InputChannelType::adat },
    { ModelInput::Type::spdif, InputChannelType::spdif },
} };

// A host output can only become a loopback. Whether it really is one depends on its name, which
// the overload of toOutputChannelType with a check tests first.
constexpr std::array<std::pair<OutputType, OutputChannelType>, 5> outputChannelTypes { {
    { OutputType::line, OutputChannelType::line },
    { OutputType::headphones, OutputChannelType::headphones },
    { OutputType::adat, OutputChannelType::adat },
    { OutputType::spdif, OutputChannelType::spdif },
    { OutputType::host, OutputChannelType::loopback },
} };

// Two model states share the remote value off, so the table cannot be reversed for off.
// fromAutoGainState deals with that value before it searches here.
constexpr std::array<std::pair<tamberly::AutoGainState, AutoGainState>, 5> autoGainStates { {
    { tamberly::AutoGainState::selected, AutoGainState::off },
    { tamberly::AutoGainState::countingIn, AutoGainState::off },
    { tamberly::AutoGainState::inProgress, AutoGainState::inProgress },
    { tamberly::AutoGainState::failure, AutoGainState::error },
    { tamberly::AutoGainState::success, AutoGainState::success },
} };

// The four lists are nested: each later one is a subset of the one before. Product 0x4E1B stands
// in all of them, while 0x4E03 stands only in this one. A new product must be entered in every
// list whose controls it has, and one missing here gets no full tree at all.
constexpr std::array fullTreeProducts { 0x4E01u, 0x4E03u, 0x4E04u, 0x4E06u, 0x4E07u, 0x4E08u, 0x4E0Au, 0x4E0Bu, 0x4E0Cu,
    0x4E12u, 0x4E13u, 0x4E14u, 0x4E15u, 0x4E18u, 0x4E19u, 0x4E1Au, 0x4E1Bu, 0x4E1Cu, 0x4E1Du, 0x4E1Eu };
// Products whose mute, dim, level and mono state may appear among the main outputs. A value still
// appears only if the device state holds it.
constexpr std::array mainOutputControlProducts { 0x4E01u, 0x4E06u, 0x4E07u, 0x4E08u, 0x4E0Au, 0x4E0Bu, 0x4E0Cu, 0x4E14u,
    0x4E15u, 0x4E1Bu, 0x4E1Cu, 0x4E1Du, 0x4E1Eu };
// Products that can show a monitor group, provided that the state also reports monitor switching.
constexpr std::array monitorGroupProducts { 0x4E14u, 0x4E15u, 0x4E1Bu, 0x4E1Cu, 0x4E1Du, 0x4E1Eu };
// Products whose loopback outputs are also listed among the inputs.
constexpr std::array loopbackInputProducts { 0x4E1Bu, 0x4E1Cu, 0x4E1Du, 0x4E1Eu };

// The array length is a template parameter so that lists of different lengths share one search.
template <std::size_t N>
bool isAmong(const std::array<unsigned, N>& products, unsigned productId)
{
    return std::find(products.begin(), products.end(), productId) != products.end();
}

// With no product the result is 0, which stands in none of the product lists, so the controls that
// depend on those lists are left out.
unsigned productOf(const tamberly::Model& model)
{
    return model.getProductId().value_or(0);
}

utils::Decibels toDecibels(const utils::Level& level)
{
    return utils::Decibels(level);
}

std::string text(const juce::String& value)
{
    return value.toStdString();
}

// A record whose identifier has no number is left out: the message thread must not throw.
template <class Id>
std::optional<typename Id::Valid> numbered(const Id& id, const juce::String& what)
{
    auto valid = id.validate();
    if (! valid)
        utils::log::warning("remote control", (what + " has no number and is not shown on the phone").toStdString());
    return valid;
}

// The match is case-sensitive and may fall anywhere in the name, so "Loopback 1" counts and
// "loopback 1" does not.
bool namesLoopback(const juce::String& name)
{
    return name.contains("Loopback");
}

std::optional<InputChannelConfig::Amount> toAmount(bool on, const vov::ValueWithRange<int>& amount)
{
    // Negative values are raised to 0 before the cast. Without that, -1 would turn into
    // 4294967295.
    const auto unsignedOf = [](int value) { return static_cast<std::uint32_t>(std::max(value, 0)); };
    return InputChannelConfig::Amount { on, unsignedOf(amount.min), unsignedOf(amount.max), unsignedOf(amount.value) };
}

// The loopback keeps its destination number as its id, and its type marks it as a loopback. Each
// half is a mono input with linking unavailable, even when it comes from a stereo pair.
InputChannelConfig makeLoopbackInputConfig(const tamberly::MonoOutputChannel& output, vov::ValidDestinationId id)
{
    InputChannelConfig config;
    config.id = id.value();
    config.name = text(output.name);
    config.type = InputChannelType::loopback;
    config.linkUnavailable = 1;
    config.linkMode = ChannelLinkMode::mono;
    return config;
}

std::optional<InputChannelConfig> makeInputConfig(
    const ModelInput& input, vov::ValidSourceId id, const tamberly::Model& model)
{
    // A type without a remote counterpart ends the conversion before anything else is read.
    const auto type = toInputChannelType(input.type);
    if (! type)
        return std::nullopt;
    const auto product = productOf(model);
    const auto& controls = input.controls;
    InputChannelConfig config;
    config.id = id.value();
    config.name = text(input.name);
    config.type = *type;
    // Only an input that belongs to a stereo pair gets a custom name here; for others the field
    // keeps its default.
    if (const auto pair = model.getStereoInputPair(input.id))
        config.customName = getCustomNameForChannelInStereoInputPair(model, *pair, input).name;
    // A mode is shown only when there is a choice. An input with a single available mode gets
    // neither a mode list nor an instrument switch.
    if (input.availableInputModes.size() > 1)
    {
        // This product offers the whole list of modes. The others get a simple switch that is true
        // when the mode is inst.
        if (product == products::zeqZenth)
        {
            InputChannelConfig::InputModeConfig modes;
            // A mode that is missing, or that has no remote value, falls back to InputMode 0.
            // Available modes without a remote value are dropped from the list instead.
            modes.mode = controls.mode ? toInputMode(*controls.mode).value_or(InputMode { 0 }) : InputMode { 0 };
            for (const auto& available : input.availableInputModes)
                if (const auto mode = toInputMode(available.value))
                    modes.availableModes.push_back(*mode);
            config.inputMode = std::move(modes);
        }
        else
            config.instrument = controls.mode == ModelInput::Mode::inst;
    }
    config.safe = controls.peakward;
    config.phantomPower = controls.phantomPower;
    config.pad = controls.pad;
    // An empty AutoGain only marks the feature as present.
    if (input.supportsAutoGain)
        config.autoGain = InputChannelConfig::AutoGain {};
    if (controls.velvane)
    {
        // The label depends on the exact input names as well as the product, so renaming these
        // inputs in the model would change the label to the ordinary one.
        const bool zeqLuxInput
            = product == products::zeqZenth && (input.name == "Analogue 1" || input.name == "Analogue 2");
        config.velvane = InputChannelConfig::Velvane { *controls.velvane,
            controls.velvaneMode ? toVelvaneMode(*controls.velvaneMode) : std::nullopt,
            zeqLuxInput ? "ZeqLux" : "VelvaneOn" };
    }
    config.insert = controls.insert;
    config.highPassFilter = controls.highPassFilter;
    // What counts first is whether the model has a linked value at all. No value gives 1 and mono,
    // false gives 0 and mono, and true gives 0 and stereo.
    config.linkUnavailable = controls.linked ? 0 : 1;
    config.linkMode = controls.linked.value_or(false) ? ChannelLinkMode::stereo : ChannelLinkMode::mono;
    // The gain needs both a value and a range, and is left out if either is missing. The order is
    // minimum, maximum, current value.
    if (controls.preampGain && controls.preampGainRange)
        config.gain = InputChannelConfig::Gain { toDecibels(controls.preampGainRange->minimum).value,
            toDecibels(controls.preampGainRange->maximum).value, toDecibels(*controls.preampGain).value };
    // The impedance is shown only if the input lists available modes and also has a current one.
    if (! input.availableImpedanceModes.empty() && controls.impedance)
        config.impedance = toImpedanceMode(*controls.impedance);
    if (controls.console)
        config.console = toAmount(static_cast<bool>(controls.console->enabled), controls.console->amount);
    if (controls.drive)
        config.drive = toAmount(static_cast<bool>(controls.drive->enabled), controls.drive->amount);
    return config;
}

void addLoopbackInputs(InputChannelConfigs& configs, const tamberly::OutputChannel& output)
{
    // These pointers refer into the output passed by the caller and are used only during this
    // call.
    std::vector<const tamberly::MonoOutputChannel*> halves;
    if (const auto* pair = std::get_if<tamberly::StereoOutputChannel>(&output))
        halves = { &pair->left, &pair->right };
    else
        halves = { &std::get<tamberly::MonoOutputChannel>(output) };
    // A pair shows only when both halves are loopbacks.
    for (const auto* half : halves)
        if (half->type != OutputType::host || ! namesLoopback(half->name))
            return;
    // The destination number is rewrapped as a source identifier to fit the list of inputs. It can
    // therefore equal the number of a real source, and only the loopback type in the config tells
    // the two apart. A half without a number is skipped on its own.
    for (const auto* half : halves)
        if (const auto id = numbered(half->id, "The loopback \"" + half->name + "\""))
            configs.emplace_back(vov::ValidSourceId { id->value() }, makeLoopbackInputConfig(*half, *id));
}

// Both conditions must hold: the product is listed and the state reports switching. Otherwise the
// main outputs carry no monitor group.
std::optional<MainOutputsConfig::ActiveMonitorGroup> makeActiveMonitorGroup(
    unsigned product, const tamberly::DeviceState& state)
{
    if (! isAmong(monitorGroupProducts, product) || ! state.monitorSwitching)
        return std::nullopt;
    MainOutputsConfig::ActiveMonitorGroup active;
    // The generic lambda handles whichever switching type the state holds, so every alternative
    // needs isEnabled and activeGroup. A group without a remote value becomes a default
    // MonitorGroup.
    std::visit(
        [&active](const auto& switching)
        {
            active.switchingEnabled = switching.isEnabled();
            active.group = toMonitorGroup(switching.activeGroup).value_or(MonitorGroup {});
        },
        *state.monitorSwitching);
    // Group 0 is main on every listed product. The zeqZenth product adds alt1 as 1 and alt2 as 2,
    // and the others add a single alt as 1.
    active.groups = { { MonitorGroup { 0 }, "main" } };
    if (product == products::zeqZenth)
        active.groups.insert(active.groups.end(), { { MonitorGroup { 1 }, "alt1" }, { MonitorGroup { 2 }, "alt2" } });
    else
        active.groups.push_back({ MonitorGroup { 1 }, "alt" });
    return active;
}

// The rank of a mixer channel in its mix: by kind (preamps, then host returns, then digital
// inputs, then mixer returns, then the rest) and then by source number.
int mixerKindOf(ModelInput::Type type)
{
    // The table is indexed by the numeric value of the type, so reordering that enumeration would
    // change the ranks. Index 3 gives rank 1, indexes 1 and 2 share rank 2, and anything from 5 up
    // gets rank 4.
    constexpr std::array<int, 5> kinds { 0, 2, 2, 1, 3 };
    const auto index = static_cast<std::size_t>(type);
    return index < kinds.size() ? kinds[index] : 4;
}

// A missing name becomes an empty text.
std::string customNameOf(const std::optional<juce::String>& name)
{
    return name ? text(*name) : std::string();
}

} // namespace

// Decides whether makeSettingsConfig fills in the direct-monitor part.
bool supportsDirectMonitoring(unsigned productId)
{
    return productId == products::pimo4thGen || productId == products::duon4thGen;
}

// The server uses this answer to choose between the full tree and the unsupported-device one.
bool hasRemoteDeviceTree(unsigned productId)
{
    return isAmong(fullTreeProducts, productId);
}

// Goes through the model's own input type, so both overloads end in the same conversion.
std::optional<InputMode> toInputMode(ModelInput::Mode mode)
{
    return toInputMode(ModelInput::toInputType(mode));
}

// Both a missing state and one that is not in the table read as off.
AutoGainState toAutoGainState(std::optional<tamberly::AutoGainState> state)
{
    return state ? toRemoteValue(autoGainStates, *state).value_or(AutoGainState::off) : AutoGainState::off;
}

std::optional<tamberly::AutoGainState> fromAutoGainState(AutoGainState state)
{
    // Off stands for several model states and reads back as none.
    if (state == AutoGainState::off)
        return std::nullopt;
    return fromRemoteValue(autoGainStates, state);
}

std::optional<InputChannelType> toInputChannelType(ModelInput::Type type)
{
    return toRemoteValue(inputChannelTypes, type);
}

std::optional<OutputChannelType> toOutputChannelType(OutputType type)
{
    return toRemoteValue(outputChannelTypes, type);
}

// The check runs only for host outputs, because the type is compared first. A line output is
// converted without calling it.
std::optional<OutputChannelType> toOutputChannelType(OutputType type, const std::function<bool()>& check)
{
    if (type == OutputType::host && ! check())
        return std::nullopt;
    return toOutputChannelType(type);
}

DeviceInfoConfig makeDeviceInfoConfig(const tamberly::DeviceState& state)
{
    DeviceInfoConfig config;
    config.productId = static_cast<int>(state.productId);
    config.productName = state.productName.value_or("");
    config.serialNumber = state.serialNumber.value_or("");
    config.firmwareVersion = state.firmwareVersion.value_or("");
    // Reads the product number and serial number back from the config, so it must come after both
    // are set.
    config.variantAttributes = variantAttributesOf(config.productId, config.serialNumber);
    return config;
}

SettingsConfig makeSettingsConfig(const tamberly::DeviceState& state)
{
    SettingsConfig config;
    // Products without direct monitoring get a config whose directMonitor is left unset.
    if (! supportsDirectMonitoring(state.productId))
        return config;
    SettingsConfig::DirectMonitor monitor;
    monitor.enabled = state.directMonitorEnabled.value_or(false);
    if (state.directMonitorMode)
    {
        monitor.mode = toDirectMonitorMode(*state.directMonitorMode);
        // An unknown mode is logged and left empty, while the enabled flag is still shown.
        if (! monitor.mode)
            utils::log::warning("remote control", "a direct-monitor mode without a remote value is not shown");
    }
    config.directMonitor = monitor;
    return config;
}

// Combines the main output controls with the monitor group. These have separate product lists, and
// either part can be present without the other.
std::optional<MainOutputsConfig> makeMainOutputsConfig(const tamberly::Model& model, const tamberly::DeviceState& state)
{
    const auto product = productOf(model);
    MainOutputsConfig config;
    if (isAmong(mainOutputControlProducts, product))
    {
        config.mute = state.mainOutputsMuted;
        config.dim = state.mainOutputsDimmed;
        if (state.mainOutputsLevel)
            config.gain = toDecibels(*state.mainOutputsLevel);
        // Carries two flags: whether mono is on, and whether it can be used at the moment.
        if (state.mainOutputMono)
            config.sumToMono = MainOutputsConfig::SumToMono { static_cast<bool>(state.mainOutputMono->value),
                static_cast<bool>(state.mainOutputMono->available) };
    }
    config.activeMonitorGroup = makeActiveMonitorGroup(product, state);
    // With nothing to show, the result is empty and not a config without content. Any new optional
    // field must be added to this test, or a device that has only that field would lose its main
    // outputs.
    if (! config.mute && ! config.dim && ! config.gain && ! config.sumToMono && ! config.activeMonitorGroup)
        return std::nullopt;
    return config;
}

// Lists the inputs in model order and, on the products that support it, places the loopbacks
// directly after the last preamp.
std::vector<InputsViewEntry> findChannelsToDisplayInMobileInputsView(const tamberly::Model& model)
{
    std::vector<InputsViewEntry> entries;
    for (const auto& input : model.getInputChannels())
        entries.emplace_back(input);
    if (! isAmong(loopbackInputProducts, productOf(model)))
        return entries;
    // The list holds nothing but inputs at this point, so std::get cannot throw. The search must
    // stay ahead of the loop that inserts outputs.
    const auto lastPreamp = std::find_if(entries.rbegin(), entries.rend(),
        [](const InputsViewEntry& entry) { return std::get<ModelInput>(entry).type == ModelInput::Type::preamp; });
    // The base of a reverse iterator points one past the element found, which is the insertion
    // position. Without any preamp the loopbacks go to the end.
    auto at = lastPreamp == entries.rend() ? entries.end() : lastPreamp.base();
    // Insertion may move the whole list, so the position is taken from the result of emplace each
    // time. Stepping past the new element keeps the loopbacks in order: preamp, preamp, adat with
    // loopbacks A and B becomes preamp, preamp, A, B, adat.
    for (const auto& loopback : model.getLoopbackOutputs())
        at = std::next(entries.emplace(at, loopback));
    return entries;
}

InputChannelConfigs makeInputChannelConfigs(const std::vector<InputsViewEntry>& channels, const tamberly::Model& model)
{
    InputChannelConfigs configs;
    for (const auto& entry : channels)
    {
        if (const auto* output = std::get_if<tamberly::OutputChannel>(&entry))
        {
            addLoopbackInputs(configs, *output);
            continue;
        }
        const auto& input = std::get<ModelInput>(entry);
        // The type is tested before the number, so an input that could not be shown anyway causes
        // no warning about its number.
        if (! toInputChannelType(input.type))
            continue;
        if (const auto id = numbered(input.id, "The input \"" + input.name + "\""))
            if (auto config = makeInputConfig(input, *id, model))
                configs.emplace_back(*id, std::move(*config));
    }
    return configs;
}

OutputChannelConfigs makeOutputChannelConfigs(const tamberly::Model& model)
{
    const auto product = productOf(model);
    // On these two products the routed source stays empty. Elsewhere it always has a value, with
    // unroutedSourceId for an output that no mix feeds.
    const bool routable = product != products::pimo4thGen && product != products::duon4thGen;
    OutputChannelConfigs configs;
    for (const auto& output : model.getOutputChannels())
    {
        const auto name = tamberly::getChannelName(output);
        // A host output whose name does not contain "Loopback" gets no type and is skipped.
        const auto type = toOutputChannelType(tamberly::getType(output), [&name] { return namesLoopback(name); });
        if (! type)
            continue;
        std::optional<int> routed;
        if (routable)
        {
            const auto mix = model.getMixRoutedToOutput(output);
            routed = mix ? mix->id.value() : unroutedSourceId;
        }
        // Takes the config by value, so setting the id of one half leaves the caller's config
        // untouched.
        const auto add = [&](const tamberly::MonoOutputChannel& half, OutputChannelConfig config)
        {
            if (const auto id = numbered(half.id, "The output \"" + half.name + "\""))
            {
                config.id = id->value();
                configs.emplace_back(*id, std::move(config));
            }
        };
        // The fields set here are shared by both halves of a pair, including the name, which is
        // that of the whole output.
        OutputChannelConfig config;
        config.name = text(name);
        config.type = *type;
        config.routedSource = routed;
        if (const auto* mono = std::get_if<tamberly::MonoOutputChannel>(&output))
        {
            config.splitToMono = true;
            config.enabled = true;
            if (mono->controls.level)
                config.gain = toDecibels(*mono->controls.level);
            add(*mono, config);
            continue;
        }
        const auto& pair = std::get<tamberly::StereoOutputChannel>(output);
        config.splitToMono = false;
        // Among stereo outputs, only headphones show a mute.
        if (*type == OutputChannelType::headphones)
            config.mute = pair.controls.isMuted;
        for (const auto* half : { &pair.left, &pair.right })
        {
            auto halfConfig = config;
            // The comparison is true for the left half only, so the right half is listed but not
            // enabled. Each half still carries its own level.
            halfConfig.enabled = half == &pair.left;
            if (half->controls.level)
                halfConfig.gain = toDecibels(*half->controls.level);
            add(*half, std::move(halfConfig));
        }
    }
    return configs;
}

// Mixes need no number check, and a missing level or mute stays unset.
MixConfigs makeMixConfigs(const tamberly::Model& model, const tamberly::DeviceState& state)
{
    MixConfigs configs;
    for (const auto& mix : state.mixes)
    {
        MixConfig config;
        config.id = mix.id.value();
        config.name = text(mix.name);
        config.customName = getCustomMixName(model, mix);
        if (mix.controls.level)
            config.gain = toDecibels(*mix.controls.level);
        if (mix.controls.mute)
            config.mute = static_cast<bool>(*mix.controls.mute);
        configs.emplace_back(mix.id, std::move(config));
    }
    return configs;
}

MixerChannelConfigs makeMixerChannelConfigs(const tamberly::Model& model, const tamberly::DeviceState& state)
{
    // Hidden channels are left out only when the model has routable mixer sources. Otherwise the
    // hidden flag is ignored.
    const bool hideHidden = model.hasRoutableMixerSources();
    const bool hasPan = state.productId != products::pimo4thGen;
    // One value for every channel of every mix, set by the mere presence of a direct-monitor mode.
    const int panFixed = state.directMonitorMode ? 1 : 0;
    MixerChannelConfigs configs;
    for (const auto& mix : state.mixes)
    {
        // Collects a pair of kind and source number for each channel of the mix, including the
        // hidden ones. Leaving a channel out therefore does not shift the order of the others, and
        // addMixerChannelToMix can later insert it with a number that fits.
        std::vector<std::pair<int, int>> ranks;
        for (const auto& group : mix.groups)
            for (const auto& channel : group.channels)
            {
                const auto kind = mixerKindOf(tamberly::mixerChannel::getType(channel));
                if (const auto id = tamberly::mixerChannel::getMainId(channel); id.isValid())
                    ranks.emplace_back(kind, id.value());
                if (const auto linked = tamberly::mixerChannel::getLinkedId(channel); linked && linked->isValid())
                    ranks.emplace_back(kind, linked->value());
            }
        // Sorting comes before orderOf is used, because its binary search depends on it.
        std::sort(ranks.begin(), ranks.end());
        // The order is the position in the sorted ranks. Sources 1 and 2 of kind 0, source 5 of
        // kind 2 and source 9 of kind 1 sort as 1, 2, 9, 5, so source 9 gets order 2 and source 5
        // gets 3.
        const auto orderOf = [&ranks](int source)
        {
            const auto own = std::find_if(
                ranks.begin(), ranks.end(), [source](const auto& rank) { return rank.second == source; });
            // A source missing from the ranks gets the largest possible kind, which places it
            // after all the others.
            const std::pair key(own == ranks.end() ? std::numeric_limits<int>::max() : own->first, source);
            return static_cast<int>(std::lower_bound(ranks.begin(), ranks.end(), key) - ranks.begin());
        };
        for (const auto& group : mix.groups)
            for (const auto& channel : group.channels)
            {
                const auto add = [&](const tamberly::MonoMixerChannel& mono,
                                     MixerChannelConfig::LinkModeConfig linkMode, std::string customName)
                {
                    if (hideHidden && mono.controls.hidden)
                        return;
                    const auto id = numbered(mono.id, "The mixer channel \"" + mono.name + "\"");
                    if (! id)
                        return;
                    MixerChannelConfig config;
                    config.name = text(mono.name);
                    config.customName = std::move(customName);
                    config.group = text(group.name);
                    config.linkMode = linkMode;
                    config.panFixed = panFixed;
                    config.mixId = mix.id.value();
                    config.sourceId = id->value();
                    config.order = orderOf(id->value());
                    config.mute = static_cast<bool>(mono.controls.mute);
                    config.solo = static_cast<bool>(mono.controls.solo);
                    config.effectiveMute = static_cast<bool>(mono.controls.effectiveMute);
                    config.gain = toDecibels(mono.controls.level);
                    // Pan needs both a product that has it and a value in the model.
                    if (hasPan && mono.controls.pan)
                        config.pan = mono.controls.pan->value();
                    configs.push_back({ mix.id, *id, std::move(config) });
                };
                if (const auto* mono = std::get_if<tamberly::MonoMixerChannel>(&channel))
                {
                    add(*mono, makeMixerChannelLinkModeConfig(*mono), {});
                    continue;
                }
                const auto& pair = std::get<tamberly::StereoMixerChannel>(channel);
                // Worked out once from the pair, so both halves report the same link mode.
                const auto linkMode = makeMixerChannelLinkModeConfig(pair);
                for (const auto* half : { &pair.left, &pair.right })
                {
                    std::string customName;
                    // The name is looked up through the first mix, whichever mix is being built. A
                    // channel pair thus carries the same name everywhere, following the split
                    // state in the first mix. The test for an empty list protects the access to
                    // element 0.
                    if (const auto& mixes = model.getMixes(); ! mixes.isEmpty())
                        if (const auto first = model.getStereoMixerChannel(mixes.getReference(0).id, half->id))
                            customName = getCustomNameForMixerChannelInStereoPair(model, *first, *half).name;
                    add(*half, linkMode, std::move(customName));
                }
            }
    }
    return configs;
}

// The entry "None" uses the same number that makeOutputChannelConfigs gives an unrouted output, so
// such an output finds its match in this list.
RoutingSources getRoutingSources(const tamberly::Model& model)
{
    RoutingSources sources { { unroutedSourceId, "None" } };
    for (const auto& mix : model.getMixes())
        sources.emplace_back(mix.id.value(), text(mix.name));
    return sources;
}

// The name is optional, and productName keeps its default without one.
UnsupportedDeviceInfoConfig makeUnsupportedDeviceInfoConfig(const tamberly::UnsupportedDevice& device)
{
    UnsupportedDeviceInfoConfig config;
    config.productId = device.getProductId();
    if (const auto name = device.getName())
        config.productName = text(*name);
    return config;
}

// Serves a device that has a full state but whose product is not in the full-tree list.
UnsupportedDeviceInfoConfig makeUnsupportedDeviceInfoConfig(const tamberly::DeviceState& state)
{
    return { state.productId, state.productName };
}

MixerChannelConfig::LinkModeConfig makeMixerChannelLinkModeConfig(const tamberly::MonoMixerChannel&)
{
    return { 1, ChannelLinkMode::mono };
}

MixerChannelConfig::LinkModeConfig makeMixerChannelLinkModeConfig(const tamberly::StereoMixerChannel& channel)
{
    // Without a split state the pair is stereo with a first value of 1, the same value a mono
    // channel has. With one, the first value is 0 and the state decides the mode: true gives mono,
    // false gives stereo.
    if (! channel.controls.isSplitToMono)
        return { 1, ChannelLinkMode::stereo };
    return { 0, *channel.controls.isSplitToMono ? ChannelLinkMode::mono : ChannelLinkMode::stereo };
}

// The entry is looked up by the input's post-DSP id if it has one, and by its own id otherwise,
// but the result always carries the input's own id. No entry means an empty name. A linked input
// takes the name built for the pair, an unlinked one its own.
CustomChannelName getCustomNameForChannelInStereoInputPair(
    const tamberly::Model& model, const tamberly::StereoInputPair& pair, const tamberly::InputChannel& input)
{
    CustomChannelName name { input.id, {} };
    const auto entry = model.findCustomNameEntry(input.postDspId.value_or(input.id));
    if (! entry)
        return name;
    if (input.controls.linked.value_or(false))
        name.name
            = customNameOf(tamberly::customChannelName::buildStereoCustomName(*entry, pair.left.name, pair.right.name));
    else
        name.name = customNameOf(input.getCustomName(*entry));
    return name;
}

// Returns the left name first and then the right. When linked, both halves use the stereo rule.
std::vector<CustomChannelName> getCustomNamesForStereoInputPair(
    const tamberly::Model& model, const tamberly::StereoInputPair& pair)
{
    return { getCustomNameForChannelInStereoInputPair(model, pair, pair.left),
        getCustomNameForChannelInStereoInputPair(model, pair, pair.right) };
}

// Here the flag has the opposite sense from the input version: split means separate names, and a
// missing split state counts as a joined pair.
CustomChannelName getCustomNameForMixerChannelInStereoPair(
    const tamberly::Model& model, const tamberly::StereoMixerChannel& pair, const tamberly::MonoMixerChannel& channel)
{
    CustomChannelName name { channel.id, {} };
    const auto entry = model.findCustomNameEntry(channel.id);
    if (! entry)
        return name;
    if (pair.controls.isSplitToMono.value_or(false))
        name.name = customNameOf(tamberly::customChannelName::buildMonoCustomName(*entry, channel.id));
    else
        name.name
            = customNameOf(tamberly::customChannelName::buildStereoCustomName(*entry, pair.left.name, pair.right.name));
    return name;
}

std::vector<CustomChannelName> getCustomNamesForStereoMixerChannel(
    const tamberly::Model& model, const tamberly::StereoMixerChannel& pair)
{
    return { getCustomNameForMixerChannelInStereoPair(model, pair, pair.left),
        getCustomNameForMixerChannelInStereoPair(model, pair, pair.right) };
}

std::string getCustomMixName(const tamberly::Model& model, const tamberly::Mix& mix)
{
    return text(model.getCustomMixName(mix).value_or(juce::String()));
}

// Gives nothing without a device state, so a caller never receives a partly filled configuration.
// The state is fetched once and shared by the parts that need it.
std::optional<RemoteDeviceConfiguration> RemoteDeviceConfiguration::fromModel(const tamberly::Model& model)
{
    const auto state = model.getDeviceState();
    if (! state)
        return std::nullopt;
    RemoteDeviceConfiguration configuration;
    configuration.deviceInfo = makeDeviceInfoConfig(*state);
    configuration.settings = makeSettingsConfig(*state);
    configuration.mainOutputs = makeMainOutputsConfig(model, *state);
    configuration.inputs = makeInputChannelConfigs(findChannelsToDisplayInMobileInputsView(model), model);
    configuration.outputs = makeOutputChannelConfigs(model);
    configuration.mixes = makeMixConfigs(model, *state);
    configuration.mixerChannels = makeMixerChannelConfigs(model, *state);
    configuration.routingSources = getRoutingSources(model);
    return configuration;
}

// The list is taken by value, so each config can be moved out of it. Loopbacks travel through here
// as well, under their destination numbers.
void addInputChannelsToDevice(tamberly::Aes70Device& device, InputChannelConfigs configs)
{
    for (auto& [id, config] : configs)
        device.addInputChannel(id.value(), std::move(config));
}

void addOutputChannelsToDevice(tamberly::Aes70Device& device, OutputChannelConfigs configs, RoutingSources sources)
{
    // The routing sources are passed without a move because each output in the loop needs the full
    // list.
    for (auto& [id, config] : configs)
        device.addOutputChannel(id.value(), std::move(config), sources);
}

void addMixesToDevice(tamberly::Aes70Device& device, MixConfigs configs)
{
    for (auto& [id, config] : configs)
        device.addMix(id.value(), std::move(config));
}

// Passes the mix number as well as the source number, since a channel is found again only by the
// two together.
void addMixerChannelsToDevice(tamberly::Aes70Device& device, MixerChannelConfigs configs)
{
    for (auto& entry : configs)
        device.addMixerChannel(entry.mix.value(), entry.source.value(), std::move(entry.config));
}

} // namespace korvalund::oca
