#pragma once

// The actuator adapters and the object types built on them. A remote set ignores the value
// while the object is disabled, brings it into range, stores it and calls back only when it
// changed, and returns the value in effect, which the class announces. A program update stores
// the value and announces it only when it changed, disabled or not.

#include "aes70/LeafClasses.h"
#include "korvalund/oca/AdapterObject.h"
#include "korvalund/oca/OcaAdapterBase.h"
#include "utils/Level.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvalund::oca::actuators
{

namespace detail
{

class OcaBooleanActuatorAdapter : public OcaAdapterBase
{
public:
    using Callback = std::function<void(bool)>;
    OcaBooleanActuatorAdapter(std::string role, Callback callback);

    bool GetSetting() const noexcept { return setting; }
    bool SetSetting(bool value);
    void update(bool value);

private:
    Callback callback;
    bool setting = false;
};

// A command shown as a boolean: writing true runs it, every time.
class OcaCommandAdapter : public OcaAdapterBase
{
public:
    using Callback = std::function<void()>;
    OcaCommandAdapter(std::string role, Callback callback);

    bool GetSetting() const noexcept { return false; }
    bool SetSetting(bool value);

private:
    Callback callback;
};

class OcaGainAdapter : public OcaAdapterBase
{
public:
    using Callback = std::function<void(utils::Decibels)>;
    OcaGainAdapter(std::string role, Callback callback, utils::Decibels minimum, utils::Decibels maximum,
        std::optional<utils::Decibels> initial = std::nullopt);

    aes70::ranged<float> GetGain() const noexcept;
    float SetGain(float requested);
    void update(utils::Decibels value);
    // The range the control has now (an input's changes with its mode): the gain is held inside
    // it, and a gain it moves is announced.
    void updateRange(utils::Decibels minimum, utils::Decibels maximum);
    utils::Decibels getGain() const noexcept { return utils::Decibels(gain); }

private:
    double clamp(double value) const noexcept;

    Callback callback;
    double minimum;
    double maximum;
    double gain;
};

class OcaMuteAdapter : public OcaAdapterBase
{
public:
    using Callback = std::function<void(bool)>;
    OcaMuteAdapter(std::string role, Callback callback);

    std::uint8_t GetState() const noexcept;
    std::uint8_t SetState(std::uint8_t state);
    void update(bool shouldBeMuted);
    bool isMuted() const noexcept { return muted; }

private:
    Callback callback;
    bool muted = false;
};

class OcaPanBalanceAdapter : public OcaAdapterBase
{
public:
    using Callback = std::function<void(float)>;
    OcaPanBalanceAdapter(std::string role, Callback callback);

    float GetPosition() const noexcept { return position; }
    float SetPosition(float requested);
    void update(float value);

private:
    Callback callback;
    float position = 0.0f;
};

class OcaStringActuatorAdapter : public OcaAdapterBase
{
public:
    using Callback = std::function<void(std::string)>;
    OcaStringActuatorAdapter(std::string role, Callback callback);

    const std::string& GetSetting() const noexcept { return setting; }
    const std::string& SetSetting(std::string_view requested);
    void update(std::string value);

private:
    Callback callback;
    std::string setting;
};

class OcaUint32ActuatorAdapter : public OcaAdapterBase
{
public:
    using Callback = std::function<void(std::uint32_t)>;
    OcaUint32ActuatorAdapter(std::string role, Callback callback, std::uint32_t minimum, std::uint32_t maximum,
        std::optional<std::uint32_t> initial = std::nullopt);

    aes70::ranged<std::uint32_t> GetSetting() const noexcept { return { setting, minimum, maximum }; }
    std::uint32_t SetSetting(std::uint32_t requested);
    void update(std::uint32_t value);

private:
    Callback callback;
    std::uint32_t minimum;
    std::uint32_t maximum;
    std::uint32_t setting;
};

// Positions are (value, name) pairs; their order gives the indices the phone uses.
template <class E>
class OcaSwitchAdapter : public OcaAdapterBase
{
public:
    using Callback = std::function<void(E)>;
    using Positions = std::vector<std::pair<E, std::string>>;

    OcaSwitchAdapter(std::string role, Callback callback, Positions positions)
        : OcaAdapterBase(std::move(role))
        , callback(std::move(callback))
    {
        // Indices travel as 16 bits.
        if (positions.size() > 0xFFFF)
            positions.resize(0xFFFF);
        for (auto& [value, name] : positions)
        {
            values.push_back(value);
            names.push_back(std::move(name));
        }
        enableds.assign(values.size(), 1);
    }

    std::uint16_t GetPosition() const noexcept { return position; }
    std::uint16_t GetPositionCount() const noexcept { return static_cast<std::uint16_t>(values.size()); }
    const std::vector<std::string>& GetPositionNames() const noexcept { return names; }
    const std::vector<std::uint8_t>& GetPositionEnableds() const noexcept { return enableds; }

    // The position-enabled flags are the phone's hint; a set does not consult them.
    std::uint16_t SetPosition(std::uint16_t index)
    {
        if (isDisabled() || index >= values.size() || index == position)
            return position;
        position = index;
        if (callback)
            callback(values[index]);
        return position;
    }

    // A value the switch does not list changes nothing.
    void update(E value)
    {
        const auto index = indexOf(value);
        if (! index || *index == position)
            return;
        position = *index;
        announce(aes70::classes::switch_::position, position);
    }

    // The whole list is announced on each call for a value the switch lists.
    void setPositionEnabled(E value, bool isEnabled)
    {
        const auto index = indexOf(value);
        if (! index)
            return;
        enableds[*index] = isEnabled ? 1 : 0;
        announce(aes70::classes::switch_::position_enableds, enableds);
    }

    // None while the switch has no positions.
    std::optional<E> getValue() const
    {
        if (position < values.size())
            return values[position];
        return std::nullopt;
    }
    const std::vector<E>& getValues() const noexcept { return values; }

private:
    std::optional<std::uint16_t> indexOf(E value) const
    {
        const auto found = std::find(values.begin(), values.end(), value);
        if (found == values.end())
            return std::nullopt;
        return static_cast<std::uint16_t>(found - values.begin());
    }

    Callback callback;
    std::vector<E> values;
    std::vector<std::string> names;
    std::vector<std::uint8_t> enableds;
    std::uint16_t position = 0;
};

} // namespace detail

using BooleanActuator = AdapterObject<aes70::device::OcaBooleanActuator<detail::OcaBooleanActuatorAdapter>>;
using Command = AdapterObject<aes70::device::OcaBooleanActuator<detail::OcaCommandAdapter>>;
using Gain = AdapterObject<aes70::device::OcaGain<detail::OcaGainAdapter>>;
using Mute = AdapterObject<aes70::device::OcaMute<detail::OcaMuteAdapter>>;
using Pan = AdapterObject<aes70::device::OcaPanBalance<detail::OcaPanBalanceAdapter>>;
using StringActuator = AdapterObject<aes70::device::OcaStringActuator<detail::OcaStringActuatorAdapter>>;
using Uint32Actuator = AdapterObject<aes70::device::OcaUint32Actuator<detail::OcaUint32ActuatorAdapter>>;
template <class E>
using Switch = AdapterObject<aes70::device::OcaSwitch<detail::OcaSwitchAdapter<E>>>;

} // namespace korvalund::oca::actuators
