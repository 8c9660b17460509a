#pragma once

// The subscriptions of one connection. PropertyChanged subscriptions, by far the most numerous,
// share one subscriber method and cost one set entry each; every other subscription (another
// event, or PropertyChanged with a different subscriber) is a map entry. The PropertyChanged set
// is a sorted array: every meter update looks it up on every connection, and a binary search
// over one small array stays in the processor's cache where a hash set's nodes do not.

#include "aes70/Types.h"

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

namespace aes70::dynamic_device
{

class generic_subscription_storage
{
public:
    // An existing map entry for the same event is kept.
    void add(const OcaEvent& event, const OcaMethod& subscriber);
    std::optional<OcaMethod> find(const OcaEvent& event) const;
    // As find for the emitter's PropertyChanged, trying first the place where the caller's last
    // lookup ended: a meter batch's changes come in the order the tree numbered its sensors, so
    // the next one is most often the next entry. `place` is the caller's, kept through one pass.
    std::optional<OcaMethod> find_property_changed(OcaONo emitter, std::size_t& place) const;
    bool contains(const OcaEvent& event) const;
    // By event alone; the subscriber is not compared.
    void remove(const OcaEvent& event);

private:
    bool has_property_changed(OcaONo emitter) const;

    std::vector<OcaONo> property_changed_emitters;
    OcaMethod property_changed_subscriber;
    std::unordered_map<OcaEvent, OcaMethod, OcaEventHash> others;
};

} // namespace aes70::dynamic_device
