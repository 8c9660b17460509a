#pragma once

// PropertyChanged events gathered to leave together, as a meter batch's hundreds of readings do:
// each value is encoded once here, and each connection then takes every event it subscribed to
// in one pass, in the order they were added. Used on the server's event-loop thread only.

#include "aes70/Encoding.h"
#include "aes70/Types.h"

#include <cstdint>
#include <vector>

namespace aes70::device
{

class property_change_batch
{
public:
    struct change
    {
        OcaEvent event;
        // The event data (property, value, change type) at this place of the batch's bytes.
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    template <class T>
    void add(OcaONo emitter, OcaPropertyID property, const T& value)
    {
        const auto offset = data.size();
        const auto length = ocp1::encoded_size(property) + ocp1::encoded_size(value) + 1;
        data.resize(offset + length);
        auto* p = ocp1::write(data.data() + offset, property);
        p = ocp1::write(p, value);
        *p = static_cast<std::uint8_t>(OcaPropertyChangeType::CurrentChanged);
        changes.push_back(
            { { emitter, property_changed_event }, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length) });
    }

    // Keeps the storage: the next batch of the same size allocates nothing.
    void clear() noexcept
    {
        changes.clear();
        data.clear();
    }

    bool empty() const noexcept { return changes.empty(); }
    const std::vector<change>& get_changes() const noexcept { return changes; }
    const std::uint8_t* data_of(const change& c) const noexcept { return data.data() + c.offset; }

private:
    std::vector<change> changes;
    std::vector<std::uint8_t> data;
};

} // namespace aes70::device
