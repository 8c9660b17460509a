/*
 * Reads, writes and reports an input's type through its preamp control toggle, where on means
 * instrument and off means line. One converter, chosen by the strategy, translates between toggle
 * and raw value in all three directions. Inputs without the toggle can still be read if they offer
 * a single type, but they cannot be set.
 */
#include "vov/families/tamberly4thGen/Tamberly4thGenInputType.h"

#include "vov/Exception.h"
#include "vov/behaviours/AppSpaceFieldSteps.h"

#include "kdp/AppSpace.h"
#include "kdp/appspace/Value.h"

#include <utility>
#include <variant>

namespace vov::kdp
{

namespace
{
InputType inputTypeOf(PreampControlToggle toggle)
{
    return toggle == PreampControlToggle::on ? InputType::instrument : InputType::line;
}
} // namespace

Tamberly4thGenInputType::Tamberly4thGenInputType(
    Context& context, PreampControlStrategy strategy, AvailableInputTypesBehaviour availableInputTypes)
    : converter(makePreampControlToggleConverter(strategy))
    , availableInputTypes(std::move(availableInputTypes))
{
    // Subscribing comes after the converter is initialised, because notify uses it.
    subscription = context.device().subscribeToChannelControl(*this, control);
}

Result<InputType> Tamberly4thGenInputType::get(const Context& context, SourceId source) const
{
    const auto field = context.device().getAppSpaceFieldForChannelControl(source, control);
    if (field)
        return readValueFromAppSpaceField<::kdp::appspace::Value>(context)(*field).transform(
            [this](const ::kdp::appspace::Value& value) { return inputTypeOf(converter.fromValue(value)); });
    // Only a missing control leads to the fallback; another error is passed on and not hidden
    // behind a guessed type.
    if (! field.error().is<ControlNotSupportedOnChannel>())
        return utils::unexpected(field.error());
    const auto offered = availableInputTypes.get(context, source);
    if (! offered)
        return utils::unexpected(offered.error());
    // A single offered type must be the current one; with none or several, the type cannot be
    // told.
    if (offered->size() != 1)
        return result::error<ControlNotSupportedOnChannel>(control);
    return offered->front();
}

Result<void> Tamberly4thGenInputType::set(Context& context, SourceId source, InputType type)
{
    const auto field = context.device().getAppSpaceFieldForChannelControl(source, control);
    if (! field)
        return utils::unexpected(field.error());
    // Without this check the choice below would write microphone as off, which means line.
    if (type == InputType::microphone)
        return result::error("microphone input type not supported");
    const auto value
        = converter.toValue(type == InputType::instrument ? PreampControlToggle::on : PreampControlToggle::off);
    return writeValueToAppSpaceField<::kdp::appspace::Value>(context, value)(*field);
}

void Tamberly4thGenInputType::notify(Context& context, const Context::Device::ChannelControlChanged& change) const
{
    // The channel may be something other than a source, and such changes are skipped. The type
    // comes from the change itself, without another read.
    if (const auto* source = std::get_if<SourceId>(&change.channel))
        context.listener()->onInputTypeChanged(*source, inputTypeOf(converter.fromValue(change.value)));
}

} // namespace vov::kdp
