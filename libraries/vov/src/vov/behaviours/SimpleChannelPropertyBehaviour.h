#pragma once

// A per-channel value held by a channel control of the description: each channel's control
// names its own app-space field. Sources and destinations are kept apart by the identifier
// type, so an input behaviour never hears an output that has a control of the same name.
//
// Owned by the device's task sequencer thread, like its context.

#include "vov/DeviceListener.h"
#include "vov/Identifiers.h"
#include "vov/SaveToFlash.h"
#include "vov/behaviours/AppSpaceFieldSteps.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/PropertyBehaviour.h"

#include "utils/Error.h"
#include "utils/Subscription.h"

#include <functional>
#include <string>
#include <utility>
#include <variant>

namespace vov::kdp
{

template <typename Id, typename T>
class SimpleChannelPropertyBehaviour
{
public:
    using Callback = std::function<void(DeviceListener*, Id, T)>;
    using ListenerCallback = void (DeviceListener::*)(Id, T);
    using Holder = PropertyBehaviour<Getter<T, Id>, Setter<Id, T>>;

    // Subscribes to the control only when there is a callback to report to.
    SimpleChannelPropertyBehaviour(
        Context& context, const std::string& control, Callback callback, SaveToFlash saveToFlash)
        : control(control)
        , callback(std::move(callback))
        , saveToFlash(saveToFlash)
    {
        if (this->callback)
            subscription = context.device().subscribeToChannelControl(*this, this->control);
    }

    // Reports through the listener's own operation, such as onPadChanged; a null one reports
    // nothing.
    SimpleChannelPropertyBehaviour(
        Context& context, const std::string& control, ListenerCallback listenerCallback, SaveToFlash saveToFlash)
        : SimpleChannelPropertyBehaviour(context, control, toCallback(listenerCallback), saveToFlash)
    {
    }

    // The subscription holds this object's address.
    SimpleChannelPropertyBehaviour(const SimpleChannelPropertyBehaviour&) = delete;
    SimpleChannelPropertyBehaviour& operator=(const SimpleChannelPropertyBehaviour&) = delete;

    static Holder make(Context& context, const std::string& control, Callback callback, SaveToFlash saveToFlash)
    {
        return Holder(
            std::in_place_type<SimpleChannelPropertyBehaviour>, context, control, std::move(callback), saveToFlash);
    }

    utils::Result<T> get(const Context& context, Id id) const
    {
        return context.device()
            .getAppSpaceFieldForChannelControl(id, control)
            .and_then(readValueFromAppSpaceField<T>(context));
    }

    utils::Result<void> set(Context& context, Id id, T value)
    {
        return context.device()
            .getAppSpaceFieldForChannelControl(id, control)
            .and_then(writeValueToAppSpaceField<T>(context, std::move(value)))
            .and_then([&] { return saveToFlashAfterWrite(context.device().appSpace(), saveToFlash); });
    }

    void notify(Context& context, const Context::Device::ChannelControlChanged& change)
    {
        const auto* id = std::get_if<Id>(&change.channel);
        if (id == nullptr)
            return;
        if (auto value = change.value.template to<T>())
            callback(context.listener(), *id, *value);
    }

private:
    static Callback toCallback(ListenerCallback listenerCallback)
    {
        if (listenerCallback == nullptr)
            return {};
        return [listenerCallback](DeviceListener* listener, Id id, T value)
        { (listener->*listenerCallback)(id, value); };
    }

    std::string control;
    Callback callback;
    SaveToFlash saveToFlash;
    utils::Subscription subscription;
};

} // namespace vov::kdp
