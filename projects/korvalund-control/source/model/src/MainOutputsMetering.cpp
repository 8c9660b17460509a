#include "model/MainOutputsMetering.h"

#include <algorithm>

namespace tamberly
{

std::vector<vov::DestinationId> getMainOutputsMeteringIds(const Model& model)
{
    constexpr std::size_t mostMeteredGroupEntries = 3;
    std::vector<vov::DestinationId> ids;
    if (const auto switching = model.getDynamicMonitorSwitching())
    {
        const auto entries = switching->getActiveEntries();
        const auto count = std::min(entries.size(), mostMeteredGroupEntries);
        for (std::size_t i = 0; i < count; ++i)
            ids.push_back(entries[i].destinationId);
        return ids;
    }
    const auto outputs = model.getOutputChannels();
    if (outputs.isEmpty())
        return ids;
    return getDestinationIds(outputs.getReference(0));
}

} // namespace tamberly
