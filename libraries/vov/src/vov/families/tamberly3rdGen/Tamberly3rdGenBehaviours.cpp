#include "vov/families/tamberly3rdGen/Tamberly3rdGenBehaviours.h"

#include "vov/Channel.h"
#include "vov/KnownProductIds.h"
#include "vov/PhantomPower.h"
#include "vov/behaviours/DeviceModeBehaviours.h"
#include "vov/behaviours/InputControlBehaviours.h"
#include "vov/conversions/DeviceValueConversions.h"

#include "kdp/AppSpace.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <utility>

namespace vov::kdp
{

namespace tamberly3rdGen
{

namespace
{
constexpr const char* phantomPowerMember = "enablePhantomPower";
}

GlobalPhantomPowerBehaviour::GlobalPhantomPowerBehaviour(Context& context)
{
    subscription = context.device().subscribeToAppspaceMember(*this, phantomPowerMember);
}

Result<bool> GlobalPhantomPowerBehaviour::get(const Context& context, SourceId) const
{
    return context.device().appSpace().get<bool>(phantomPowerMember, { 0 });
}

Result<void> GlobalPhantomPowerBehaviour::set(Context& context, SourceId, bool on)
{
    return context.device().appSpace().set<bool>(phantomPowerMember, on, { 0 });
}

void GlobalPhantomPowerBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    const auto on = change.newValue.to<bool>();
    if (! on)
        return;
    for (const auto& source : context.device().getSources())
        if (source.getType() == ChannelType::analogue)
            context.listener()->onPhantomPowerChanged(source.getId(), *on);
}

namespace
{

// The analogue inputs in the device's list order; internal channels are not among them.
std::vector<SourceId> bankedPhantomPowerInputs(const Context& context)
{
    std::vector<SourceId> inputs;
    for (const auto& source : context.device().getSources())
        if (source.getType() == ChannelType::analogue)
            inputs.push_back(source.getId());
    return inputs;
}

std::optional<std::size_t> bankedPhantomPowerPosition(const std::vector<SourceId>& inputs, SourceId input)
{
    const auto found = std::find(inputs.begin(), inputs.end(), input);
    if (found == inputs.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - inputs.begin());
}

} // namespace

BankedPhantomPowerBehaviour::BankedPhantomPowerBehaviour(Context& context, std::uint32_t bankSize)
    : bankSize(bankSize)
{
    subscription = context.device().subscribeToAppspaceMember(*this, phantomPowerMember);
}

Result<bool> BankedPhantomPowerBehaviour::get(const Context& context, SourceId input) const
{
    if (! input.isValid())
        return result::error("invalid channel");
    const auto position = bankedPhantomPowerPosition(bankedPhantomPowerInputs(context), input);
    if (bankSize == 0 || ! position)
        return result::error("couldn't find a bank for channel {}", input.value());
    return getPhantomPowerForBank(context.device().appSpace(), static_cast<ChannelBank>(*position / bankSize));
}

Result<void> BankedPhantomPowerBehaviour::set(Context& context, SourceId input, bool on)
{
    const auto position = bankedPhantomPowerPosition(bankedPhantomPowerInputs(context), input);
    // An input past the second bank has no switch: reporting success would claim a change the
    // device never makes.
    if (bankSize == 0 || ! position || *position / bankSize > 1)
        return result::error("failed to set phantom power for channel");
    auto& appSpace = context.device().appSpace();
    if (auto written = setPhantomPowerForBank(appSpace, static_cast<ChannelBank>(*position / bankSize), on); ! written)
        return written;
    return appSpace.saveToFlashDeferred();
}

void BankedPhantomPowerBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    const auto [before, after] = change.values<PhantomPowerBank>();
    const auto inputs = bankedPhantomPowerInputs(context);
    const auto reportBank = [&](std::size_t bank, bool on)
    {
        const auto first = std::min(bank * bankSize, inputs.size());
        const auto end = std::min((bank + 1) * bankSize, inputs.size());
        for (auto i = first; i < end; ++i)
            context.listener()->onPhantomPowerChanged(inputs[i], on);
    };
    if (before.bank1 != after.bank1)
        reportBank(0, after.bank1);
    if (before.bank2 != after.bank2)
        reportBank(1, after.bank2);
}

Tamberly3rdGenInputTypeBehaviour::Tamberly3rdGenInputTypeBehaviour(Context& context)
    : instrument(
        context, "instrument", SimpleChannelPropertyBehaviour<SourceId, bool>::Callback {}, SaveToFlash::deferred)
{
    subscription = context.device().subscribeToChannelControl(*this, "instrument");
}

Result<InputType> Tamberly3rdGenInputTypeBehaviour::get(const Context& context, SourceId source) const
{
    return instrument.get(context, source)
        .transform([](bool on) { return on ? InputType::instrument : InputType::line; });
}

Result<void> Tamberly3rdGenInputTypeBehaviour::set(Context& context, SourceId source, InputType type)
{
    if (type == InputType::microphone)
    {
        // An input without the switch answers as for any other type.
        if (auto field = context.device().getAppSpaceFieldForChannelControl(source, "instrument"); ! field)
            return utils::unexpected(field.error());
        return result::error("microphone input type not supported");
    }
    return instrument.set(context, source, type == InputType::instrument);
}

void Tamberly3rdGenInputTypeBehaviour::notify(Context& context, const Context::Device::ChannelControlChanged& change)
{
    const auto* source = std::get_if<SourceId>(&change.channel);
    const auto on = change.value.to<bool>();
    if (source == nullptr || ! on)
        return;
    context.listener()->onInputTypeChanged(*source, *on ? InputType::instrument : InputType::line);
}

} // namespace tamberly3rdGen

bool isVorstenWhichSupportsDigitalIoModeSwitching(std::uint32_t productId) noexcept
{
    using namespace KnownProductIds;
    return productId == Vorsten_Tarvo_Usb || productId == Vorsten_Ostvo_Usb || productId == VorstenPlus_Tarvo
        || productId == VorstenPlus_Ostvo;
}

Result<void> setVorstenDigitalIoMode(Context& context, DigitalIoMode mode)
{
    if (mode == DigitalIoMode::dualAdat)
        return result::error("Vorstens do not support dual adat mode");
    const bool optical = mode == DigitalIoMode::opticalSpdif;
    auto& appSpace = context.device().appSpace();
    if (auto written = appSpace.set<std::int32_t>("inputAudioConfig", optical ? 1 : 2); ! written)
        return written;
    if (auto written = appSpace.set<std::int32_t>("outputAudioConfig", optical ? 1 : 0); ! written)
        return written;
    // The mode is written; a failed save only costs it at the next power cycle.
    (void)appSpace.saveToFlashImmediate();
    return {};
}

Result<ValueWithOptions<DigitalIoMode>> getVorstenDigitalIoMode(
    const Context& context, const StaticDigitalIoModeSpecs& specs)
{
    const auto input = context.device().appSpace().get<std::int32_t>("inputAudioConfig");
    if (! input)
        return result::error("Error reading digital IO mode");
    ValueWithOptions<DigitalIoMode> mode { *input == 1 ? DigitalIoMode::opticalSpdif : DigitalIoMode::coaxialSpdif,
        {} };
    for (const auto option : specs.modes)
        mode.options.push_back({ option, Available { true } });
    return mode;
}

Tamberly3rdGenDigitalIoModeBehaviour::Tamberly3rdGenDigitalIoModeBehaviour(
    Context& context, const StaticDigitalIoModeSpecs& specs)
    : Tamberly3rdGenDigitalIoModeBehaviour(
        context, specs, DigitalIoModeBehaviour(std::in_place_type<StandardDigitalIoModeBehaviour>, context, specs))
{
}

Tamberly3rdGenDigitalIoModeBehaviour::Tamberly3rdGenDigitalIoModeBehaviour(
    Context& context, StaticDigitalIoModeSpecs specs, DigitalIoModeBehaviour standard)
    : specs(std::move(specs))
    , standard(std::move(standard))
{
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, "inputAudioConfig"));
    subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, "outputAudioConfig"));
}

Result<ValueWithOptions<DigitalIoMode>> Tamberly3rdGenDigitalIoModeBehaviour::get(const Context& context) const
{
    if (isVorstenWhichSupportsDigitalIoModeSwitching(context.device().getProductId()))
        return getVorstenDigitalIoMode(context, specs);
    return standard.get(context);
}

Result<void> Tamberly3rdGenDigitalIoModeBehaviour::set(Context& context, DigitalIoMode mode)
{
    if (isVorstenWhichSupportsDigitalIoModeSwitching(context.device().getProductId()))
        return setVorstenDigitalIoMode(context, mode);
    return standard.set(context, mode);
}

void Tamberly3rdGenDigitalIoModeBehaviour::notify(
    Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member != "inputAudioConfig" && change.member != "outputAudioConfig")
        return;
    // The product read goes to the transport, which may throw: a notification must not.
    try
    {
        if (const auto mode = get(context))
            context.listener()->onDigitalIoModeChanged(mode->value);
    }
    catch (const std::exception&)
    {
    }
}

} // namespace vov::kdp
