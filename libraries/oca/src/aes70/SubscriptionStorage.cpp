#include "aes70/SubscriptionStorage.h"

namespace aes70::dynamic_device
{

void generic_subscription_storage::add(const OcaEvent& event, const OcaMethod& subscriber)
{
    if (event.id == property_changed_event)
    {
        if (property_changed_emitters.empty())
            property_changed_subscriber = subscriber;
        if (subscriber == property_changed_subscriber)
        {
            property_changed_emitters.insert(event.emitter);
            return;
        }
    }
    others.emplace(event, subscriber);
}

std::optional<OcaMethod> generic_subscription_storage::find(const OcaEvent& event) const
{
    if (event.id == property_changed_event && property_changed_emitters.contains(event.emitter))
        return property_changed_subscriber;
    if (const auto found = others.find(event); found != others.end())
        return found->second;
    return std::nullopt;
}

bool generic_subscription_storage::contains(const OcaEvent& event) const
{
    if (event.id == property_changed_event && property_changed_emitters.contains(event.emitter))
        return true;
    return others.contains(event);
}

void generic_subscription_storage::remove(const OcaEvent& event)
{
    if (event.id == property_changed_event)
        property_changed_emitters.erase(event.emitter);
    others.erase(event);
}

} // namespace aes70::dynamic_device
