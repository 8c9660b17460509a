/*
 * Stores which method is subscribed to which event. Property-changed events of one shared
 * subscriber are kept as bare emitters in a sorted list without duplicates, and everything else
 * goes to others. Lookups try the list first and then others. The shared subscriber has a meaning
 * only while the list has entries.
 */
#include "aes70/SubscriptionStorage.h"

#include <algorithm>

namespace aes70::dynamic_device
{

void generic_subscription_storage::add(const OcaEvent& event, const OcaMethod& subscriber)
{
    if (event.id == property_changed_event)
    {
        // An empty list adopts the subscriber of the next property-changed event, also after
        // removals have emptied it.
        if (property_changed_emitters.empty())
            property_changed_subscriber = subscriber;
        if (subscriber == property_changed_subscriber)
        {
            const auto at = std::lower_bound(
                property_changed_emitters.begin(), property_changed_emitters.end(), event.emitter);
            // Inserting at the lower bound and skipping an equal emitter keeps the order that the
            // binary searches rely on.
            if (at == property_changed_emitters.end() || *at != event.emitter)
                property_changed_emitters.insert(at, event.emitter);
            return;
        }
    }
    others.emplace(event, subscriber);
}

bool generic_subscription_storage::has_property_changed(OcaONo emitter) const
{
    // Asked for every meter reading on every connection, with emitters in no order the branch
    // predictor could learn: each step halves the range with a conditional move instead of a jump.
    const auto* first = property_changed_emitters.data();
    auto count = property_changed_emitters.size();
    if (count == 0)
        return false;
    while (count > 1)
    {
        // If the emitter is present, it stays within the count entries from first. For 20 in {10,
        // 20, 30}, half is 1 and first moves to 20; with 2 left, 30 is too large and first stays,
        // so the final comparison finds 20.
        const auto half = count / 2;
        first = first[half] <= emitter ? first + half : first;
        count -= half;
    }
    return *first == emitter;
}

std::optional<OcaMethod> generic_subscription_storage::find(const OcaEvent& event) const
{
    if (event.id == property_changed_event && has_property_changed(event.emitter))
        return property_changed_subscriber;
    if (const auto found = others.find(event); found != others.end())
        return found->second;
    return std::nullopt;
}

std::optional<OcaMethod> generic_subscription_storage::find_property_changed(OcaONo emitter, std::size_t& place) const
{
    const auto& emitters = property_changed_emitters;
    // place is a hint that saves the search when emitters are asked for in ascending order. With
    // {10, 20, 30} and place 0, 10 and 20 match directly; 25 needs a search that leaves place at
    // 2, where 30 then matches directly.
    if (place >= emitters.size() || emitters[place] != emitter)
    {
        const auto at = std::lower_bound(emitters.begin(), emitters.end(), emitter);
        place = static_cast<std::size_t>(at - emitters.begin());
    }
    if (place < emitters.size() && emitters[place] == emitter)
    {
        ++place;
        return property_changed_subscriber;
    }
    if (const auto found = others.find({ emitter, property_changed_event }); found != others.end())
        return found->second;
    return std::nullopt;
}

bool generic_subscription_storage::contains(const OcaEvent& event) const
{
    if (event.id == property_changed_event && has_property_changed(event.emitter))
        return true;
    return others.contains(event);
}

void generic_subscription_storage::remove(const OcaEvent& event)
{
    if (event.id == property_changed_event)
    {
        const auto at
            = std::lower_bound(property_changed_emitters.begin(), property_changed_emitters.end(), event.emitter);
        if (at != property_changed_emitters.end() && *at == event.emitter)
            property_changed_emitters.erase(at);
    }
    // A different subscriber may have put the same property-changed event here while the list held
    // it too, so both stores are cleared.
    others.erase(event);
}

} // namespace aes70::dynamic_device
