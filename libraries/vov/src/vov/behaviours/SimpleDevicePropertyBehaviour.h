#pragma once

// A device-wide value held by the first element of one app-space member. It keeps no value of
// its own: every read answers from the app space's image.
//
// Owned by the device's task sequencer thread, like its context.

#include "vov/DeviceListener.h"
#include "vov/SaveToFlash.h"
#include "vov/behaviours/AppSpaceFieldSteps.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/PropertyBehaviour.h"

#include "kdp/AppSpace.h"
#include "utils/Error.h"
#include "utils/Subscription.h"

#include <functional>
#include <string>
#include <utility>

namespace vov::kdp
{

template <typename T>
class SimpleDevicePropertyBehaviour
{
public:
    using Callback = std::function<void(DeviceListener*, T)>;
    using Holder = PropertyBehaviour<Getter<T>, Setter<T>>;

    // Subscribes to the member only when there is a callback to report to.
    SimpleDevicePropertyBehaviour(
        Context& context, const std::string& member, Callback callback, SaveToFlash saveToFlash)
        : member(member)
        , callback(std::move(callback))
        , saveToFlash(saveToFlash)
    {
        if (this->callback)
            subscription = context.device().subscribeToAppspaceMember(*this, this->member);
    }

    // The subscription holds this object's address.
    SimpleDevicePropertyBehaviour(const SimpleDevicePropertyBehaviour&) = delete;
    SimpleDevicePropertyBehaviour& operator=(const SimpleDevicePropertyBehaviour&) = delete;

    static Holder make(Context& context, const std::string& member, Callback callback, SaveToFlash saveToFlash)
    {
        return Holder(
            std::in_place_type<SimpleDevicePropertyBehaviour>, context, member, std::move(callback), saveToFlash);
    }

    utils::Result<T> get(const Context& context) const
    {
        return context.device().appSpace().template get<T>(member, ::kdp::appspace::indexOfFirstElement);
    }

    utils::Result<void> set(Context& context, T value)
    {
        auto& appSpace = context.device().appSpace();
        return appSpace.set(member, value, ::kdp::appspace::indexOfFirstElement)
            .and_then([&] { return saveToFlashAfterWrite(appSpace, saveToFlash); });
    }

    // Every change of the member is reported, whichever element changed and whether or not the
    // value differs from the last one reported.
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
    {
        if (auto value = change.newValue.template to<T>())
            callback(context.listener(), *value);
    }

private:
    std::string member;
    Callback callback;
    SaveToFlash saveToFlash;
    utils::Subscription subscription;
};

} // namespace vov::kdp
