#pragma once

// An AES70 class instantiated on an adapter, with the adapter's program-side operations on the
// object itself, so that a block holds one pointer per control.

#include <utility>

namespace korvalund::oca
{

template <class Class>
class AdapterObject : public Class
{
public:
    using Class::Class;

    auto& adapter() noexcept { return this->get_impl(); }
    const auto& adapter() const noexcept { return this->get_impl(); }

    template <class Value>
    void update(Value&& value)
    {
        this->get_impl().update(std::forward<Value>(value));
    }

    void enable() { this->get_impl().enable(); }
    void disable() { this->get_impl().disable(); }
    void setEnabled(bool shouldBeEnabled) { this->get_impl().setEnabled(shouldBeEnabled); }
    bool isDisabled() const noexcept { return this->get_impl().isDisabled(); }
};

} // namespace korvalund::oca
