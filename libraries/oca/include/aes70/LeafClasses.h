/*
 * Turns a command, given as a method ID and its parameter bytes, into a call on an adapter and an
 * encoded answer. A class compares the ID with those it knows and otherwise passes the untouched
 * command to its base class, so a lookup climbs the hierarchy until some level answers. Reads go
 * straight from the adapter's getter to the response; writes go through one shared helper that
 * decodes, stores, answers and announces, in that order. The class templates here add no data
 * members: the value lives in the adapter, reached as `impl`, and is asked for again on each read.
 */
#pragma once

// The standard actuator and sensor classes, and the device manager, over an adapter type. Each
// decodes its own methods, asks the adapter and encodes the answer; every other method falls
// through to OcaWorker (OcaRoot for the manager).
//
// A remote set follows one rule: parameters that are not complete answer ParameterError and do
// nothing else; otherwise the adapter takes the value (it ignores it while disabled, brings it
// into range, and calls back only on a real change), the answer is OK, and then one
// PropertyChanged carries the value now in effect, whether or not anything changed.
//
// What the adapter of each class provides, besides the role and Enabled of ClassTemplates.h:
// - boolean actuator: `GetSetting()` and `SetSetting(bool)`, both bool;
// - mute: `GetState()` and `SetState(state)`, the mute state byte (1 muted, 2 unmuted);
// - switch: `GetPosition()`, `GetPositionCount()`, `GetPositionNames()` (strings),
//   `GetPositionEnableds()` (bytes 0 or 1) and `SetPosition(index)`, the index a uint16;
// - gain, uint32 actuator, level, float32 and uint32 sensors: a getter answering a `ranged`;
// - pan: `GetPosition()` and `SetPosition(float)`;
// - string actuator: `GetSetting()` and `SetSetting(text)`; string sensor: `GetString()`;
// - boolean sensor: `GetReading()`;
// - device manager: `GetDeviceName()`, `GetModelDescription()` and `GetEnabled()`.

#include "aes70/ClassDefinitions.h"
#include "aes70/ClassTemplates.h"
#include "aes70/DeviceConnection.h"

#include <string>
#include <string_view>

namespace aes70
{

// A value with the range that its getter answers beside it.
template <class T>
struct ranged
{
    // Value-initialised, so a default-constructed range of numbers is 0 in all three fields rather
    // than indeterminate.
    T value {};
    T minimum {};
    T maximum {};
};

// OcaModelDescription: three strings as one value.
struct model_description
{
    // The strings own their text; the device manager writes them in the order declared here, and a
    // peer tells them apart by that order alone.
    std::string manufacturer;
    std::string name;
    std::string version;
};

} // namespace aes70

namespace aes70::device
{

namespace detail
{
// Decodes one value, lets `set` take it, answers, then announces what `set` returned.
template <class Value, class Set>
bool remote_set(object& self, const std::uint8_t* begin, const std::uint8_t* end, response_generator& response,
    OcaPropertyID property, Set&& set)
{
    // Only the leading value is decoded. A float needs four bytes: with three, the read fails,
    // `set` is never called and nothing is announced.
    ocp1::reader parameters(begin, end);
    // When Value is std::string_view it owns no text, so an adapter that keeps the text has to
    // copy it before the command's bytes go away.
    Value value {};
    if (! parameters.read(value))
        return response.send_status(OcaStatus::ParameterError);
    // Keeps what `set` returned, not what the peer sent. With a range up to 10 and a request for
    // 20, an adapter that limits the value returns 10, and 10 is announced.
    const auto in_effect = set(value);
    // The answer goes out before the notification, so the peer that sent the command sees its OK
    // first. The result is kept because the notification still has to follow.
    const bool answered = response.send_status(OcaStatus::OK);
    // An object that is not on a device has no one to notify; the value has been stored and
    // answered all the same.
    if (auto* const device = self.get_device())
        notify_property_changed(*device, self.get_ono(), property, in_effect);
    // Reports only how sending the answer went; neither the notification nor whether the value
    // changed has a part in it.
    return answered;
}

// Callers name T explicitly, which fixes the width on the wire: an adapter whose getter answers a
// `ranged` of another type fails to compile instead of sending the wrong size. The 3 is the
// parameter count and must match the values that follow it.
template <class T>
bool send_ranged(response_generator& response, const ranged<T>& r)
{
    return response.send_success(3, r.value, r.minimum, r.maximum);
}
} // namespace detail

// On or off as one byte. The casts to bool matter because the encoding is chosen by exact type: an
// adapter that returned an int would otherwise have no encoding.
template <class Impl>
class OcaBooleanActuator : public OcaBasicActuator<Impl>
{
    using base = OcaBasicActuator<Impl>;
    using ids = classes::boolean_actuator;

public:
    // Static, so the class ID can be read without an object; get_classid answers the same fields,
    // which keeps the two from drifting apart.
    static constexpr auto class_fields = ids::id;
    using base::base;

    OcaClassID get_classid() const override { return { class_fields }; }

    // The bytes run from `begin` up to, not including, `end`. The tests are plain comparisons of
    // method IDs, so a method handled here hides the base class's handling of the same ID.
    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        if (method == ids::get_setting)
            return response.send_success(1, static_cast<bool>(this->impl.GetSetting()));
        // The lambda's return value is what subscribers are told, so SetSetting has to return the
        // setting it holds afterwards, even when it ignored the request.
        if (method == ids::set_setting)
            return detail::remote_set<bool>(*this, begin, end, response, ids::setting,
                [this](bool v) { return static_cast<bool>(this->impl.SetSetting(v)); });
        // Nothing has been consumed at this point, so the base class decodes the same parameters
        // from the start.
        return base::call(method, begin, end, count, response);
    }
};

// The state travels as a raw byte in both directions and is not checked here: a 3 reaches
// SetState, and the adapter decides what state remains and is announced.
template <class Impl>
class OcaMute : public OcaActuator<Impl>
{
    using base = OcaActuator<Impl>;
    using ids = classes::mute;

public:
    static constexpr auto class_fields = ids::id;
    using base::base;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        if (method == ids::get_state)
            return response.send_success(1, static_cast<std::uint8_t>(this->impl.GetState()));
        if (method == ids::set_state)
            return detail::remote_set<std::uint8_t>(*this, begin, end, response, ids::state,
                [this](std::uint8_t v) { return static_cast<std::uint8_t>(this->impl.SetState(v)); });
        return base::call(method, begin, end, count, response);
    }
};

template <class Impl>
class OcaSwitch : public OcaActuator<Impl>
{
    using base = OcaActuator<Impl>;
    using ids = classes::switch_;

public:
    static constexpr auto class_fields = ids::id;
    using base::base;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        if (method == ids::get_position)
        {
            // A switch without positions answers 0 as its maximum, never a wrapped count.
            const std::uint16_t positions = this->impl.GetPositionCount();
            // Four positions with the third selected answer 2, 0, 3. The subtraction is done in
            // int, so with no positions an unguarded cast of -1 would give 65535; the cast back to
            // 16 bits is needed because int has no encoding.
            return response.send_success(3, static_cast<std::uint16_t>(this->impl.GetPosition()), std::uint16_t { 0 },
                static_cast<std::uint16_t>(positions > 0 ? positions - 1 : 0));
        }
        // The index is not compared with the position count here; refusing or limiting it is left
        // to SetPosition, which returns the index in effect.
        if (method == ids::set_position)
            return detail::remote_set<std::uint16_t>(*this, begin, end, response, ids::position,
                [this](std::uint16_t v) { return static_cast<std::uint16_t>(this->impl.SetPosition(v)); });
        // Passed on without a cast, so the adapter's return type selects the encoding; it has to
        // be a vector or span of strings.
        if (method == ids::get_position_names)
            return response.send_success(1, this->impl.GetPositionNames());
        // Also encoded by the adapter's own type. As a vector of bytes, positions on, off, on
        // become the count 0, 3 and then 1, 0, 1.
        if (method == ids::get_position_enableds)
            return response.send_success(1, this->impl.GetPositionEnableds());
        return base::call(method, begin, end, count, response);
    }
};

template <class Impl>
class OcaGain : public OcaActuator<Impl>
{
    using base = OcaActuator<Impl>;
    using ids = classes::gain;

public:
    static constexpr auto class_fields = ids::id;
    using base::base;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        // A read answers the gain with its limits, while the notification after a write carries
        // the gain alone.
        if (method == ids::get_gain)
            return detail::send_ranged<float>(response, this->impl.GetGain());
        if (method == ids::set_gain)
            return detail::remote_set<float>(*this, begin, end, response, ids::gain_property,
                [this](float v) { return static_cast<float>(this->impl.SetGain(v)); });
        return base::call(method, begin, end, count, response);
    }
};

template <class Impl>
class OcaPanBalance : public OcaActuator<Impl>
{
    using base = OcaActuator<Impl>;
    using ids = classes::pan_balance;

public:
    static constexpr auto class_fields = ids::id;
    using base::base;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        // The limits are fixed here and not asked of the adapter, so its SetPosition has to keep
        // to the same -1 to 1. The `f` suffixes matter: a double has no encoding.
        if (method == ids::get_position)
            return response.send_success(3, static_cast<float>(this->impl.GetPosition()), -1.0f, 1.0f);
        if (method == ids::set_position)
            return detail::remote_set<float>(*this, begin, end, response, ids::position,
                [this](float v) { return static_cast<float>(this->impl.SetPosition(v)); });
        return base::call(method, begin, end, count, response);
    }
};

template <class Impl>
class OcaUint32Actuator : public OcaBasicActuator<Impl>
{
    using base = OcaBasicActuator<Impl>;
    using ids = classes::uint32_actuator;

public:
    static constexpr auto class_fields = ids::id;
    using base::base;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        // Value and limits come from one getter call, so they belong to the same moment.
        if (method == ids::get_setting)
            return detail::send_ranged<std::uint32_t>(response, this->impl.GetSetting());
        if (method == ids::set_setting)
            return detail::remote_set<std::uint32_t>(*this, begin, end, response, ids::setting,
                [this](std::uint32_t v) { return static_cast<std::uint32_t>(this->impl.SetSetting(v)); });
        return base::call(method, begin, end, count, response);
    }
};

template <class Impl>
class OcaStringActuator : public OcaBasicActuator<Impl>
{
    using base = OcaBasicActuator<Impl>;
    using ids = classes::string_actuator;

public:
    static constexpr auto class_fields = ids::id;
    using base::base;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        // If the getter returns a string by value, the temporary lives until the whole return
        // expression is done, so the view stays valid while the answer is written.
        if (method == ids::get_setting)
            return response.send_success(1, std::string_view(this->impl.GetSetting()));
        // Fewer than two bytes hold no count, so the length check is skipped and the read in
        // remote_set refuses them instead. The limit is in characters: a text of two-byte
        // characters may take twice as many bytes.
        if (method == ids::set_setting)
        {
            // The character count leads the text; a text beyond the published maximum is refused
            // before anything is stored.
            if (end - begin >= 2 && ocp1::read_u16(begin) > ids::max_len)
                return response.send_status(OcaStatus::ParameterError);
            // The result is copied into a std::string so that the announced text stays valid after
            // the lambda returns, whatever SetSetting handed back.
            return detail::remote_set<std::string_view>(*this, begin, end, response, ids::setting,
                [this](std::string_view v) { return std::string(this->impl.SetSetting(v)); });
        }
        // The same constant that bounds a write, so the published and the enforced maximum cannot
        // differ.
        if (method == ids::get_max_len)
            return response.send_success(1, ids::max_len);
        return base::call(method, begin, end, count, response);
    }
};

// Handles only the read; a write command finds no match here and goes on to the base class.
// Answering a read announces nothing.
template <class Impl>
class OcaBooleanSensor : public OcaBasicSensor<Impl>
{
    using base = OcaBasicSensor<Impl>;
    using ids = classes::boolean_sensor;

public:
    static constexpr auto class_fields = ids::id;
    using base::base;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        if (method == ids::get_reading)
            return response.send_success(1, static_cast<bool>(this->impl.GetReading()));
        return base::call(method, begin, end, count, response);
    }
};

template <class Impl>
class OcaUint32Sensor : public OcaBasicSensor<Impl>
{
    using base = OcaBasicSensor<Impl>;
    using ids = classes::uint32_sensor;

public:
    static constexpr auto class_fields = ids::id;
    using base::base;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        // The limits come from the adapter with the reading, so they may differ from one sensor
        // object to the next.
        if (method == ids::get_reading)
            return detail::send_ranged<std::uint32_t>(response, this->impl.GetReading());
        return base::call(method, begin, end, count, response);
    }
};

template <class Impl>
class OcaFloat32Sensor : public OcaBasicSensor<Impl>
{
    using base = OcaBasicSensor<Impl>;
    using ids = classes::float32_sensor;

public:
    static constexpr auto class_fields = ids::id;
    using base::base;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        if (method == ids::get_reading)
            return detail::send_ranged<float>(response, this->impl.GetReading());
        return base::call(method, begin, end, count, response);
    }
};

template <class Impl>
class OcaStringSensor : public OcaBasicSensor<Impl>
{
    using base = OcaBasicSensor<Impl>;
    using ids = classes::string_sensor;

public:
    static constexpr auto class_fields = ids::id;
    using base::base;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        // As in the string actuator, the view may refer to a temporary that lasts just long enough
        // for the answer.
        if (method == ids::get_string)
            return response.send_success(1, std::string_view(this->impl.GetString()));
        return base::call(method, begin, end, count, response);
    }
};

// Derives from OcaSensor directly, unlike the basic sensors above, so its unmatched methods skip
// OcaBasicSensor.
template <class Impl>
class OcaLevelSensor : public OcaSensor<Impl>
{
    using base = OcaSensor<Impl>;
    using ids = classes::level_sensor;

public:
    static constexpr auto class_fields = ids::id;
    using base::base;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        if (method == ids::get_reading)
            return detail::send_ranged<float>(response, this->impl.GetReading());
        return base::call(method, begin, end, count, response);
    }
};

// Built through device_impl::create_manager, which takes the object number from the third field of
// the class ID; changing class_fields would therefore move the manager to another number.
template <class Impl>
class OcaDeviceManager : public OcaManager<Impl>
{
    using base = OcaManager<Impl>;
    using ids = classes::device_manager;

public:
    static constexpr auto class_fields = ids::id;
    using base::base;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        // A constant of the class definitions; the adapter has no say in it.
        if (method == ids::get_oca_version)
            return response.send_success(1, ids::oca_version);
        if (method == ids::get_device_name)
            return response.send_success(1, std::string_view(this->impl.GetDeviceName()));
        if (method == ids::get_model_description)
        {
            // The reference keeps the description alive to the end of the block even if the getter
            // returns it by value; the views below point into it.
            const model_description& d = this->impl.GetModelDescription();
            const std::string_view fields[] { d.manufacturer, d.name, d.version };
            std::size_t size = 0;
            // The size has to equal what the writer below produces, so both loops walk the same
            // array. "AB", "C" and an empty string take 4 + 3 + 2 = 9 bytes, two of each being the
            // character count.
            for (const auto field : fields)
                size += ocp1::encoded_size(field);
            // The count is 1 although three strings follow, because the description is a single
            // structured parameter.
            return response.send_success_with(1, size,
                [&](std::uint8_t* p)
                {
                    for (const auto field : fields)
                        p = ocp1::write(p, field);
                    // Hands back the position just past the last string, the convention of the
                    // ocp1 writers.
                    return p;
                });
        }
        if (method == ids::get_enabled)
            return response.send_success(1, static_cast<bool>(this->impl.GetEnabled()));
        return base::call(method, begin, end, count, response);
    }
};

} // namespace aes70::device
