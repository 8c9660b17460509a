/*
 * Holds the current values of controls such as switches, gains, mutes and texts, and passes on
 * changes in two directions. A Set method takes a requested value, stores it, runs the callback
 * and returns the value now in effect, which may differ from the request. An update method stores
 * a value coming from the program and calls announce instead of the callback. Values equal to the
 * stored one cause neither, and numeric values are first brought into range.
 */
#include "korvalund/oca/Actuators.h"

#include <cmath>

namespace korvalund::oca::actuators::detail
{

using aes70::classes::boolean_actuator;

OcaBooleanActuatorAdapter::OcaBooleanActuatorAdapter(std::string role, Callback callback)
    : OcaAdapterBase(std::move(role))
    , callback(std::move(callback))
{
}

bool OcaBooleanActuatorAdapter::SetSetting(bool value)
{
    // A refused request is not an error: the caller learns of it from the unchanged value
    // returned.
    if (isDisabled() || value == setting)
        return setting;
    setting = value;
    // The value is stored before the callback runs, so a callback that passes the same value to
    // update returns early there and announces nothing.
    if (callback)
        callback(setting);
    return setting;
}

void OcaBooleanActuatorAdapter::update(bool value)
{
    // Being disabled blocks requests but not updates, so isDisabled is not asked here.
    if (value == setting)
        return;
    setting = value;
    announce(boolean_actuator::setting, setting);
}

OcaCommandAdapter::OcaCommandAdapter(std::string role, Callback callback)
    : OcaAdapterBase(std::move(role))
    , callback(std::move(callback))
{
}

bool OcaCommandAdapter::SetSetting(bool value)
{
    // A command keeps no state: each true runs the callback again, and the result is false in
    // every case.
    if (value && ! isDisabled() && callback)
        callback();
    return false;
}

// A maximum below the minimum is raised to it, because std::clamp needs ordered bounds. Without an
// initial value the gain starts at the minimum.
OcaGainAdapter::OcaGainAdapter(std::string role, Callback callback, utils::Decibels minimum, utils::Decibels maximum,
    std::optional<utils::Decibels> initial)
    : OcaAdapterBase(std::move(role))
    , callback(std::move(callback))
    , minimum(minimum.value)
    , maximum(std::max(minimum.value, maximum.value))
    , gain(this->minimum)
{
    if (initial)
        gain = clamp(initial->value);
}

double OcaGainAdapter::clamp(double value) const noexcept
{
    // NaN compares false with both bounds, so std::clamp would let it through.
    if (std::isnan(value))
        return minimum;
    return std::clamp(value, minimum, maximum);
}

aes70::ranged<float> OcaGainAdapter::GetGain() const noexcept
{
    return { static_cast<float>(gain), static_cast<float>(minimum), static_cast<float>(maximum) };
}

float OcaGainAdapter::SetGain(float requested)
{
    // Clamping comes before the comparison, so repeated requests beyond the range count as no
    // change. With a range of -80 to 10, a first request for 20 stores 10 and runs the callback
    // with 10; a second 20 does nothing.
    const auto value = clamp(static_cast<double>(requested));
    if (isDisabled() || value == gain)
        return static_cast<float>(gain);
    gain = value;
    if (callback)
        callback(utils::Decibels(gain));
    return static_cast<float>(gain);
}

void OcaGainAdapter::update(utils::Decibels value)
{
    const auto clamped = clamp(value.value);
    if (clamped == gain)
        return;
    gain = clamped;
    announce(aes70::classes::gain::gain_property, static_cast<float>(gain));
}

void OcaGainAdapter::updateRange(utils::Decibels newMinimum, utils::Decibels newMaximum)
{
    minimum = newMinimum.value;
    maximum = std::max(newMinimum.value, newMaximum.value);
    // The stored gain must lie within the new range. A gain of 5 under a new maximum of 0 becomes
    // 0 and is announced, without running the callback; a gain that still fits stays as it is.
    const auto clamped = clamp(gain);
    if (clamped == gain)
        return;
    gain = clamped;
    announce(aes70::classes::gain::gain_property, static_cast<float>(gain));
}

OcaMuteAdapter::OcaMuteAdapter(std::string role, Callback callback)
    : OcaAdapterBase(std::move(role))
    , callback(std::move(callback))
{
}

std::uint8_t OcaMuteAdapter::GetState() const noexcept
{
    return muted ? aes70::classes::mute::muted : aes70::classes::mute::unmuted;
}

std::uint8_t OcaMuteAdapter::SetState(std::uint8_t state)
{
    // Any state other than the muted constant counts as unmuted, so an unknown value unmutes.
    const bool shouldBeMuted = state == aes70::classes::mute::muted;
    if (isDisabled() || shouldBeMuted == muted)
        return GetState();
    muted = shouldBeMuted;
    if (callback)
        callback(muted);
    return GetState();
}

void OcaMuteAdapter::update(bool shouldBeMuted)
{
    if (shouldBeMuted == muted)
        return;
    muted = shouldBeMuted;
    announce(aes70::classes::mute::state, GetState());
}

namespace
{
float clampPan(float value) noexcept
{
    // A stored NaN would be unequal even to itself, and each repeated value would then count as a
    // change.
    if (std::isnan(value))
        return -1.0f;
    return std::clamp(value, -1.0f, 1.0f);
}
} // namespace

OcaPanBalanceAdapter::OcaPanBalanceAdapter(std::string role, Callback callback)
    : OcaAdapterBase(std::move(role))
    , callback(std::move(callback))
{
}

float OcaPanBalanceAdapter::SetPosition(float requested)
{
    const auto value = clampPan(requested);
    if (isDisabled() || value == position)
        return position;
    position = value;
    if (callback)
        callback(position);
    return position;
}

void OcaPanBalanceAdapter::update(float value)
{
    const auto clamped = clampPan(value);
    if (clamped == position)
        return;
    position = clamped;
    announce(aes70::classes::pan_balance::position, position);
}

OcaStringActuatorAdapter::OcaStringActuatorAdapter(std::string role, Callback callback)
    : OcaAdapterBase(std::move(role))
    , callback(std::move(callback))
{
}

// Returns a reference to the stored text, so a caller that keeps it sees later changes.
const std::string& OcaStringActuatorAdapter::SetSetting(std::string_view requested)
{
    if (isDisabled() || requested == setting)
        return setting;
    // The view belongs to the caller, so its characters are copied into the adapter's own string.
    setting.assign(requested);
    if (callback)
        callback(setting);
    return setting;
}

void OcaStringActuatorAdapter::update(std::string value)
{
    if (value == setting)
        return;
    setting = std::move(value);
    announce(aes70::classes::string_actuator::setting, setting);
}

// The setting is clamped with this->maximum, since the parameter of that name may be below the
// minimum: bounds of 5 and 3 give a range of 5 to 5. Members are initialised in the order of their
// declaration, so maximum must be declared before setting.
OcaUint32ActuatorAdapter::OcaUint32ActuatorAdapter(std::string role, Callback callback, std::uint32_t minimum,
    std::uint32_t maximum, std::optional<std::uint32_t> initial)
    : OcaAdapterBase(std::move(role))
    , callback(std::move(callback))
    , minimum(minimum)
    , maximum(std::max(minimum, maximum))
    , setting(std::clamp(initial.value_or(minimum), minimum, this->maximum))
{
}

std::uint32_t OcaUint32ActuatorAdapter::SetSetting(std::uint32_t requested)
{
    const auto value = std::clamp(requested, minimum, maximum);
    if (isDisabled() || value == setting)
        return setting;
    setting = value;
    if (callback)
        callback(setting);
    return setting;
}

void OcaUint32ActuatorAdapter::update(std::uint32_t value)
{
    // The range applies to the program's own values too, so the announced setting can differ from
    // the one passed in.
    const auto clamped = std::clamp(value, minimum, maximum);
    if (clamped == setting)
        return;
    setting = clamped;
    announce(aes70::classes::uint32_actuator::setting, setting);
}

} // namespace korvalund::oca::actuators::detail
