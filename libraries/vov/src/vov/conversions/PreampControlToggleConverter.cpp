/*
 * Pairs the writing and reading of a preamp switch, so that whoever holds the pair uses one wire
 * form in both directions.
 */
#include "vov/conversions/PreampControlToggleConverter.h"

#include "vov/conversions/DeviceValueConversions.h"

namespace vov
{

::kdp::appspace::Value toVarImmediate(const PreampControlToggle& toggle)
{
    return toggle == PreampControlToggle::on;
}

PreampControlToggle fromVarImmediate(const ::kdp::appspace::Value& value)
{
    return value.to<bool>().value_or(false) ? PreampControlToggle::on : PreampControlToggle::off;
}

PreampControlToggleConverter makePreampControlToggleConverter(PreampControlStrategy strategy)
{
    // Any strategy other than immediate, even a number outside the enum, ends in the toggle form
    // below.
    if (strategy == PreampControlStrategy::immediate)
        return { toVarImmediate, fromVarImmediate };
    return { [](PreampControlToggle toggle) { return ::kdp::appspace::Value::from(toggle); },
        [](const ::kdp::appspace::Value& value) { return ::kdp::appspace::convert<PreampControlToggle>(value); } };
}

} // namespace vov
