#pragma once

// The AES70 classes as class templates over an implementation type. Each class answers the
// methods of its own tree level and hands every other method down to its parent class, so a
// method of level 1 reaches OcaRoot from any leaf class.
//
// What an implementation provides:
// - `get_role()`: the Role string (required);
// - `bind(object&)` and `unbind()`: ties its change-event hooks to the object (optional);
// - `get_enabled()` and `set_enabled(bool)`: the worker's Enabled property; without the first
//   Enabled reads true, without the second SetEnabled is not implemented;
// - `answers_get_lockable` and `answers_ports_and_owner`: static flags, true when absent,
//   for the kinds of object that leave GetLockable or GetPorts and GetOwner unimplemented;
// - for blocks: `for_each_member(f)`, `member_count()` and `members_encoded_size()`.

#include "aes70/Device.h"
#include "aes70/Encoding.h"
#include "aes70/Object.h"
#include "aes70/ResponseGenerator.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace aes70::device
{

namespace detail
{
template <class Impl>
constexpr bool answers_get_lockable()
{
    if constexpr (requires { Impl::answers_get_lockable; })
        return Impl::answers_get_lockable;
    else
        return true;
}

template <class Impl>
constexpr bool answers_ports_and_owner()
{
    if constexpr (requires { Impl::answers_ports_and_owner; })
        return Impl::answers_ports_and_owner;
    else
        return true;
}
} // namespace detail

template <class Impl>
class wrapper_base : public object
{
public:
    template <class... Args>
    explicit wrapper_base(Args&&... args)
        : impl(std::forward<Args>(args)...)
    {
    }

    Impl& get_impl() noexcept { return impl; }
    const Impl& get_impl() const noexcept { return impl; }

    void init(device& device, OcaONo ono) override
    {
        object::init(device, ono);
        if constexpr (requires(Impl & i, object & o) { i.bind(o); })
            impl.bind(*this);
    }

    void deinit() override
    {
        if constexpr (requires(Impl & i) { i.unbind(); })
            impl.unbind();
        object::deinit();
    }

protected:
    Impl impl;
};

template <class Impl>
class OcaRoot : public wrapper_base<Impl>
{
public:
    static constexpr std::array<std::uint16_t, 1> class_fields { 1 };

    using wrapper_base<Impl>::wrapper_base;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        (void)begin;
        (void)end;
        (void)count;
        if (method.level == 1)
        {
            switch (method.index)
            {
                case 1:
                    return response.send_success_with(1, ocp1::encoded_size(this->get_classid()) + 2,
                        [this](std::uint8_t* p)
                        { return ocp1::write(ocp1::write(p, this->get_classid()), this->get_class_version()); });
                case 2:
                    if constexpr (detail::answers_get_lockable<Impl>())
                        return response.send_success(1, false);
                    break;
                case 5:
                    return response.send_success(1, std::string_view(this->impl.get_role()));
                default:
                    break;
            }
        }
        return response.send_status(OcaStatus::NotImplemented);
    }
};

template <class Impl>
class OcaWorker : public OcaRoot<Impl>
{
public:
    static constexpr std::array<std::uint16_t, 2> class_fields { 1, 1 };

    using OcaRoot<Impl>::OcaRoot;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool is_enabled() const
    {
        if constexpr (requires(const Impl& i) { i.get_enabled(); })
            return this->impl.get_enabled();
        else
            return true;
    }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        if (method.level == 2)
        {
            switch (method.index)
            {
                case 1:
                    return response.send_success(1, is_enabled());
                case 2:
                    if constexpr (requires(Impl & i) { i.set_enabled(true); })
                        return set_enabled(begin, end, response);
                    break;
                case 5:
                    // An empty list of ports.
                    if constexpr (detail::answers_ports_and_owner<Impl>())
                        return response.send_success(1, std::uint16_t { 0 });
                    break;
                case 10:
                    if constexpr (detail::answers_ports_and_owner<Impl>())
                    {
                        if (this->get_ono() == object_numbers::root_block)
                            return response.send_status(OcaStatus::InvalidRequest);
                        auto* const device = this->get_device();
                        const OcaONo owner = device != nullptr ? device->get_parent_ono(this->get_ono()) : 0;
                        return response.send_success(1, owner);
                    }
                    break;
                default:
                    break;
            }
        }
        return OcaRoot<Impl>::call(method, begin, end, count, response);
    }

private:
    bool set_enabled(const std::uint8_t* begin, const std::uint8_t* end, response_generator& response)
    {
        ocp1::reader parameters(begin, end);
        bool enabled = false;
        if (! parameters.read(enabled))
            return response.send_status(OcaStatus::ParameterError);
        this->impl.set_enabled(enabled);
        const bool answered = response.send_status(OcaStatus::OK);
        // Announced whether or not it changed, after the answer, with the flag in effect: an
        // implementation may keep a flag that the program holds.
        if (auto* const device = this->get_device())
            notify_property_changed(*device, this->get_ono(), OcaPropertyID { 2, 1 }, is_enabled());
        return answered;
    }
};

template <class Impl>
class OcaActuator : public OcaWorker<Impl>
{
public:
    using OcaWorker<Impl>::OcaWorker;
};

template <class Impl>
class OcaBasicActuator : public OcaActuator<Impl>
{
public:
    using OcaActuator<Impl>::OcaActuator;
};

template <class Impl>
class OcaSensor : public OcaWorker<Impl>
{
public:
    using OcaWorker<Impl>::OcaWorker;
};

template <class Impl>
class OcaBasicSensor : public OcaSensor<Impl>
{
public:
    using OcaSensor<Impl>::OcaSensor;
};

// The encoded member list of a block: a count, then for each member its number, class ID and
// class version. Its size is 2 + the sum of 8 + 2 x the member's class ID field count.
inline std::size_t encoded_member_size(const object& member)
{
    return 8 + 2 * member.get_classid().fields.size();
}

template <class Impl>
class OcaBlock : public OcaWorker<Impl>
{
public:
    static constexpr std::array<std::uint16_t, 3> class_fields { 1, 1, 3 };

    using OcaWorker<Impl>::OcaWorker;

    OcaClassID get_classid() const override { return { class_fields }; }

    // The block is numbered first, then its members in order, with the block as their parent.
    void init(device& device, OcaONo ono) override
    {
        OcaWorker<Impl>::init(device, ono);
        this->impl.for_each_member([&](object& member) { device.add_object(member, ono); });
    }

    // Removing the members de-initialises them, recursively for member blocks.
    void deinit() override
    {
        if (auto* const device = this->get_device())
            this->impl.for_each_member([&](object& member) { device->remove_object(member); });
        OcaWorker<Impl>::deinit();
    }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        if (method == OcaMethodID { 3, 5 })
            return response.send_success_with(
                1, this->impl.members_encoded_size(), [this](std::uint8_t* p) { return write_members(p); });
        return OcaWorker<Impl>::call(method, begin, end, count, response);
    }

protected:
    std::uint8_t* write_members(std::uint8_t* p) const
    {
        p = ocp1::write_u16(p, static_cast<std::uint16_t>(this->impl.member_count()));
        this->impl.for_each_member(
            [&](const object& member)
            {
                p = ocp1::write_u32(p, member.get_ono());
                p = ocp1::write(p, member.get_classid());
                p = ocp1::write_u16(p, member.get_class_version());
            });
        return p;
    }

    // A Members PropertyChanged with the member list as in GetMembers.
    void announce_members()
    {
        if (auto* const device = this->get_device())
            notify_property_changed_with(*device, this->get_ono(), OcaPropertyID { 3, 2 },
                this->impl.members_encoded_size(), [this](std::uint8_t* p) { return write_members(p); });
    }
};

template <class Impl>
class OcaManager : public OcaRoot<Impl>
{
public:
    static constexpr std::array<std::uint16_t, 2> class_fields { 1, 3 };

    using OcaRoot<Impl>::OcaRoot;

    OcaClassID get_classid() const override { return { class_fields }; }
    int get_event_index(OcaEventID) const override { return -1; }
};

template <class Impl>
class OcaAgent : public OcaRoot<Impl>
{
public:
    static constexpr std::array<std::uint16_t, 2> class_fields { 1, 2 };

    using OcaRoot<Impl>::OcaRoot;

    OcaClassID get_classid() const override { return { class_fields }; }

    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        if (method == OcaMethodID { 2, 3 })
        {
            auto* const device = this->get_device();
            return response.send_success(1, device != nullptr ? device->get_parent_ono(this->get_ono()) : OcaONo { 0 });
        }
        return OcaRoot<Impl>::call(method, begin, end, count, response);
    }
};

} // namespace aes70::device
