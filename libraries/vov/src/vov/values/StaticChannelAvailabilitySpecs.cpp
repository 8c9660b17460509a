#include "vov/StaticChannelAvailabilitySpecs.h"

#include "vov/KnownProductIds.h"

namespace vov::staticChannelAvailability
{

StaticChannelAvailabilitySpecs make4thGenSpecs(ProductId productId)
{
    using Counts = StaticChannelAvailabilitySpecs::ChannelCounts;
    using utils::SampleRateBand;
    switch (productId)
    {
        case KnownProductIds::Tamberly_Gen4_Vesk:
            return { Counts { { SampleRateBand::middle, 18 }, { SampleRateBand::high, 10 } },
                Counts { { SampleRateBand::low, 8 }, { SampleRateBand::middle, 4 }, { SampleRateBand::high, 0 } },
                Counts { { SampleRateBand::middle, 8 }, { SampleRateBand::high, 0 } }, false };
        case KnownProductIds::Tamberly_Gen4_Hexor:
        case KnownProductIds::Tamberly_Gen4_Brask:
            return { Counts { { SampleRateBand::middle, 14 }, { SampleRateBand::high, 10 } },
                Counts { { SampleRateBand::middle, 4 }, { SampleRateBand::high, 0 } }, std::nullopt, false };
        default:
            return { std::nullopt, std::nullopt, std::nullopt, true };
    }
}

} // namespace vov::staticChannelAvailability
