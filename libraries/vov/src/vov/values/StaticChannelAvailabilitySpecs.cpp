/*
 * Builds the fixed channel counts of a product as up to three maps from sample rate band to count,
 * followed by a flag. A map given as nullopt states no counts at all, which is different from a
 * map that holds a count of 0. The two functions that take a product id set the flag to true only
 * for ids they do not list.
 */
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
            // A band missing from a map is left unstated: the first map here says nothing about
            // low, while the second spells out low 8, middle 4 and high 0.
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

StaticChannelAvailabilitySpecs make3rdGenSpecs(ProductId productId)
{
    using utils::SampleRateBand;
    using Counts = StaticChannelAvailabilitySpecs::ChannelCounts;
    // Shared by both Vesk cases and the group of six below, so a change here reaches eight
    // products.
    const Counts adatFourThenNone { { SampleRateBand(1), 4 }, { SampleRateBand(2), 0 } };
    switch (productId)
    {
        case KnownProductIds::Tamberly_Gen2_Vesk:
            return { Counts { { SampleRateBand(1), 16 }, { SampleRateBand(2), 10 } }, adatFourThenNone, std::nullopt,
                false };
        case KnownProductIds::Tamberly_Gen2_Narvo:
        case KnownProductIds::Vorsten_Dalvo_Usb:
        case KnownProductIds::VorstenPlus_Dalvo:
        case KnownProductIds::Vorsten_Tarvo_Usb:
        case KnownProductIds::VorstenPlus_Tarvo:
        case KnownProductIds::Tamberly_Gen3_Narvo:
            return { std::nullopt, adatFourThenNone, std::nullopt, false };
        case KnownProductIds::Vorsten_Ostvo_Usb:
        case KnownProductIds::VorstenPlus_Ostvo:
            // These two keep 2 channels in band 2 where the shared map has 0, hence a map of their
            // own.
            return { Counts { { SampleRateBand(1), 16 }, { SampleRateBand(2), 14 } },
                Counts { { SampleRateBand(1), 4 }, { SampleRateBand(2), 2 } }, std::nullopt, false };
        case KnownProductIds::Tamberly_Gen2_Sefra:
        case KnownProductIds::Tamberly_Gen3_Quarn:
        case KnownProductIds::Tamberly_Gen3_Ocren:
            // Listed products without counts: the maps are as empty as in the default branch, and
            // only the false flag tells the two apart.
            return { std::nullopt, std::nullopt, std::nullopt, false };
        case KnownProductIds::Tamberly_Gen3_Vesk:
            // The third map has an entry for band 2 alone; the other bands stay unstated.
            return { Counts { { SampleRateBand(1), 18 }, { SampleRateBand(2), 10 } }, adatFourThenNone,
                Counts { { SampleRateBand(2), 0 } }, false };
        default:
            return { std::nullopt, std::nullopt, std::nullopt, true };
    }
}

StaticChannelAvailabilitySpecs makeZeqZenthSpecs()
{
    using Counts = StaticChannelAvailabilitySpecs::ChannelCounts;
    using utils::SampleRateBand;
    // The same counts as Tamberly_Gen4_Vesk in make4thGenSpecs, written out separately, so a
    // change to one does not reach the other.
    return { Counts { { SampleRateBand::middle, 18 }, { SampleRateBand::high, 10 } },
        Counts { { SampleRateBand::low, 8 }, { SampleRateBand::middle, 4 }, { SampleRateBand::high, 0 } },
        Counts { { SampleRateBand::middle, 8 }, { SampleRateBand::high, 0 } }, false };
}

} // namespace vov::staticChannelAvailability
