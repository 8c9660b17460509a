#pragma once

// Blocks whose members are fixed when they are built: the adapter owns its member objects as
// fields and lists them once, at construction, through `list_members()`.

#include "aes70/ClassTemplates.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace aes70::dynamic_device
{

template <class Adapter>
class static_block_impl : public Adapter
{
public:
    // A static block leaves GetLockable, GetPorts and GetOwner unimplemented.
    static constexpr bool answers_get_lockable = false;
    static constexpr bool answers_ports_and_owner = false;

    template <class... Args>
    explicit static_block_impl(Args&&... args)
        : Adapter(std::forward<Args>(args)...)
        , members(Adapter::list_members())
    {
    }

    template <class F>
    void for_each_member(F&& f) const
    {
        for (auto* const member : members)
            f(*member);
    }
    std::size_t member_count() const noexcept { return members.size(); }

    // Computed at the first GetMembers and kept.
    std::size_t members_encoded_size() const
    {
        if (! encoded_size)
        {
            std::size_t size = 2;
            for (const auto* const member : members)
                size += aes70::device::encoded_member_size(*member);
            encoded_size = size;
        }
        return *encoded_size;
    }

private:
    std::vector<aes70::device::object*> members;
    mutable std::optional<std::size_t> encoded_size;
};

template <class Adapter>
class static_block : public aes70::device::OcaBlock<static_block_impl<Adapter>>
{
public:
    using aes70::device::OcaBlock<static_block_impl<Adapter>>::OcaBlock;
};

} // namespace aes70::dynamic_device
