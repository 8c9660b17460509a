#pragma once

// Blocks whose members are added and removed at run time. Members are numbered when the block
// is on a device, and every change of the member list is announced once as a Members (3.2)
// PropertyChanged.

#include "aes70/ClassTemplates.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace aes70::dynamic_device
{

// Members are held by shared pointers: a removed member lives on while someone holds it.
struct shared_ptr_ownership_model
{
    using pointer = std::shared_ptr<aes70::device::object>;
};

// The plain dynamic block of the runtime: a Role and nothing else; always enabled.
class dynamic_block_impl
{
public:
    explicit dynamic_block_impl(std::string role)
        : role(std::move(role))
    {
    }
    std::string_view get_role() const noexcept { return role; }

private:
    std::string role;
};

// The member list kept beside the block's own implementation, with its encoded size kept up to
// date so that GetMembers reserves the exact space.
template <class Impl, class Ownership>
class dynamic_members : public Impl
{
public:
    using Impl::Impl;

    template <class F>
    void for_each_member(F&& f) const
    {
        for (const auto& member : members)
            f(*member);
    }
    std::size_t member_count() const noexcept { return members.size(); }
    std::size_t members_encoded_size() const noexcept { return encoded_size; }

    std::vector<typename Ownership::pointer> members;
    std::size_t encoded_size = 2;
};

template <class Impl, class Ownership = shared_ptr_ownership_model>
class dynamic_block_tpl : public aes70::device::OcaBlock<dynamic_members<Impl, Ownership>>
{
    using base = aes70::device::OcaBlock<dynamic_members<Impl, Ownership>>;

public:
    using pointer = typename Ownership::pointer;
    using member_list = std::vector<pointer>;

    // The member count is written as 16 bits.
    static constexpr std::size_t max_members = 0xFFFF;

    using base::base;

    const member_list& get_members() const noexcept { return this->impl.members; }

    // Refused when the block is full or the object is already on a device.
    bool add(pointer member)
    {
        if (! member || this->impl.members.size() >= max_members || member->get_ono() != object_numbers::none)
            return false;
        this->impl.encoded_size += aes70::device::encoded_member_size(*member);
        this->impl.members.push_back(member);
        if (auto* const device = this->get_device())
        {
            device->add_object(*member, this->get_ono());
            this->announce_members();
        }
        return true;
    }

    // The removed member, or null when it was not one.
    pointer remove(aes70::device::object& member)
    {
        auto& members = this->impl.members;
        const auto found
            = std::find_if(members.begin(), members.end(), [&](const pointer& m) { return m.get() == &member; });
        if (found == members.end())
            return nullptr;
        auto removed = std::move(*found);
        members.erase(found);
        this->impl.encoded_size -= aes70::device::encoded_member_size(*removed);
        if (auto* const device = this->get_device())
        {
            device->remove_object(*removed);
            this->announce_members();
        }
        return removed;
    }

    // Members in both lists keep their numbers; only the new ones are numbered. Returns the
    // previous list. More than max_members is a programming error.
    member_list set_members(member_list list)
    {
        if (list.size() > max_members)
            throw std::length_error("a block holds at most 65535 members");
        auto previous = std::exchange(this->impl.members, std::move(list));
        std::size_t size = 2;
        for (const auto& member : this->impl.members)
            size += aes70::device::encoded_member_size(*member);
        this->impl.encoded_size = size;
        if (auto* const device = this->get_device())
        {
            const auto holds = [](const member_list& in, const pointer& member)
            { return std::find(in.begin(), in.end(), member) != in.end(); };
            for (const auto& member : previous)
                if (! holds(this->impl.members, member))
                    device->remove_object(*member);
            for (const auto& member : this->impl.members)
                if (! holds(previous, member))
                    device->add_object(*member, this->get_ono());
            this->announce_members();
        }
        return previous;
    }

    // Constructs a child and adds it; null when the block refuses it.
    template <class Child, class... Args>
    std::shared_ptr<Child> create_child(Args&&... args)
    {
        auto child = std::make_shared<Child>(std::forward<Args>(args)...);
        if (! add(child))
            return nullptr;
        return child;
    }
};

using dynamic_block = dynamic_block_tpl<dynamic_block_impl>;

} // namespace aes70::dynamic_device
