#pragma once

// A flag held by one named bit of a bit-set member, for devices that pack several switches
// into one member. A write rewrites the whole member with the other bits as they were read.
//
// Owned by the device's task sequencer thread, like its context.

#include "vov/DeviceListener.h"
#include "vov/SaveToFlash.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/PropertyBehaviour.h"

#include "utils/Error.h"
#include "utils/Subscription.h"

#include <functional>
#include <string>
#include <string_view>

namespace vov::kdp
{

class BitFieldPropertyBehaviour
{
public:
    using Callback = std::function<void(DeviceListener*, bool)>;
    using Holder = PropertyBehaviour<Getter<bool>, Setter<bool>>;

    // Subscribes to the member only when there is a callback to report to.
    BitFieldPropertyBehaviour(
        Context& context, std::string_view member, std::string_view field, Callback callback, SaveToFlash saveToFlash);

    // The subscription holds this object's address.
    BitFieldPropertyBehaviour(const BitFieldPropertyBehaviour&) = delete;
    BitFieldPropertyBehaviour& operator=(const BitFieldPropertyBehaviour&) = delete;

    static Holder make(
        Context& context, std::string_view member, std::string_view field, Callback callback, SaveToFlash saveToFlash);

    utils::Result<bool> get(const Context& context) const;
    utils::Result<void> set(Context& context, bool value);

    // Reports only a change of its own bit: another bit of the member changing says nothing.
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    std::string member;
    std::string field;
    Callback callback;
    SaveToFlash saveToFlash;
    utils::Subscription subscription;
};

} // namespace vov::kdp
