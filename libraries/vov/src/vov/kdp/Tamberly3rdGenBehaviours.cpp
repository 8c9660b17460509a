#include "vov/kdp/Tamberly3rdGenBehaviours.h"

#include "vov/Channel.h"
#include "vov/KnownProductIds.h"
#include "vov/kdp/DeviceModeBehaviours.h"

#include "kdp/AppSpace.h"

#include <algorithm>
#include <exception>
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
