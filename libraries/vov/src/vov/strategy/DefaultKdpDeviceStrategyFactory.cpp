/*
 * Builds the strategy for a device in two steps: the product ID is looked up in a table of ID
 * ranges to get a family, and a switch on that family constructs the matching strategy. The
 * branches differ in what they pass on: some first read the description from the device, some need
 * the sequencer, and the rest take just the device and the broadcaster. An ID outside the table
 * ends in the bare strategy, so an unknown product still gets an object rather than null.
 */
#include "vov/strategy/DefaultKdpDeviceStrategyFactory.h"

#include "vov/KnownProductIds.h"
#include "vov/families/pellmuth/PellmuthKdpDeviceStrategy.h"
#include "vov/families/tamberly3rdGen/Tamberly3rdGenKdpDeviceStrategy.h"
#include "vov/families/tamberly4thGen/Tamberly4thGenKdpDeviceStrategy.h"
#include "vov/families/tolvane/TolvaneStrategy.h"
#include "vov/families/zeqZenth/ZeqZenthStrategy.h"
#include "vov/families/zq/ZqStrategy.h"
#include "vov/strategy/CompositeBehaviourStrategy.h"

#include "kdp/metadata/MetadataReader.h"

#include <algorithm>
#include <iterator>

namespace vov
{

namespace
{

// The two fourth-generation values lead to the same strategy class, built with a different tag.
enum class StrategyFamily
{
    thirdGeneration,
    pellmuth,
    fourthGenerationSingleProcessor,
    fourthGenerationMultiProcessor,
    zeqZenth,
    tolvane,
    zq,
    none,
};

// Both ends are inclusive, so a row for a single product repeats its ID.
struct StrategyFamilyRange
{
    ProductId first;
    ProductId last;
    StrategyFamily family;
};

// The gaps between the rows (0x4E02, 0x4E05, 0x4E09, 0x4E0D to 0x4E0F, ...) are products of no
// known family, as is every first-generation product.
constexpr StrategyFamilyRange strategyFamilyTable[] = {
    { KnownProductIds::Tamberly_Gen2_Vesk, KnownProductIds::Tamberly_Gen2_Vesk, StrategyFamily::thirdGeneration },
    { KnownProductIds::Tamberly_Gen2_Sefra, KnownProductIds::Tamberly_Gen2_Narvo, StrategyFamily::thirdGeneration },
    { KnownProductIds::Vorsten_Dalvo_Usb, KnownProductIds::Vorsten_Ostvo_Usb, StrategyFamily::thirdGeneration },
    { KnownProductIds::VorstenPlus_Dalvo, KnownProductIds::VorstenPlus_Ostvo, StrategyFamily::thirdGeneration },
    { KnownProductIds::Tamberly_Gen3_Duon, KnownProductIds::Tamberly_Gen3_Vesk, StrategyFamily::thirdGeneration },
    { KnownProductIds::Pellmuth_One, KnownProductIds::Pellmuth_Two, StrategyFamily::pellmuth },
    { KnownProductIds::Tamberly_Gen4_Pimo, KnownProductIds::Tamberly_Gen4_Quarn,
        StrategyFamily::fourthGenerationSingleProcessor },
    { KnownProductIds::Tamberly_Gen4_Hexor, KnownProductIds::Tamberly_Gen4_Vesk,
        StrategyFamily::fourthGenerationMultiProcessor },
    { KnownProductIds::Zeq_Zenth, KnownProductIds::Zeq_Zenth, StrategyFamily::zeqZenth },
    { KnownProductIds::Tolvane_First, KnownProductIds::Tolvane_Last, StrategyFamily::tolvane },
    { KnownProductIds::Zq_First, KnownProductIds::Zq_Last, StrategyFamily::zq },
};

StrategyFamily strategyFamilyOf(ProductId productId)
{
    // The scan takes the first row that fits, so if two ranges overlapped the earlier row would
    // win; the order is otherwise free. 0x4E02 fits no row, so the scan reaches the end and the
    // result is none.
    const auto row = std::find_if(std::begin(strategyFamilyTable), std::end(strategyFamilyTable),
        [&](const StrategyFamilyRange& r) { return productId >= r.first && productId <= r.last; });
    return row != std::end(strategyFamilyTable) ? row->family : StrategyFamily::none;
}

// Firmware of the co-processor models may leave the client notification of these two members
// empty; without it the app space would never re-read them when the device changes them.
::kdp::metadata::Metadata readMultiProcessorDescription(Pal::Device& device)
{
    using namespace ::kdp::metadata;
    // The inner patch runs first and its result feeds the outer one, so the device is read once
    // and both corrections end up in the same description.
    return patchMissingClientNotificationForChannelLinkMember(
        patchMissingClientNotificationForEspSpace(getMetadata(device)));
}

} // namespace

std::unique_ptr<KdpDeviceStrategy> DefaultKdpDeviceStrategyFactory::makeDeviceStrategy(
    Pal::Device& device, KdpDevice::ChangeBroadcaster owner, const utils::TaskSequencer& sequencer)
{
    switch (strategyFamilyOf(device.getProductId()))
    {
        case StrategyFamily::thirdGeneration:
            // The family's descriptions are built in, chosen by the strategy from the product.
            return std::make_unique<Tamberly3rdGenKdpDeviceStrategy>(
                device, owner, utils::TaskSequencer::createTimeoutDelegate(sequencer));
        case StrategyFamily::pellmuth:
            return std::make_unique<PellmuthKdpDeviceStrategy>(device, owner);
        case StrategyFamily::fourthGenerationSingleProcessor:
            // The description is used as the device gives it, without the patches of the
            // multi-processor branch.
            return std::make_unique<Tamberly4thGenKdpDeviceStrategy>(device, ::kdp::metadata::getMetadata(device),
                owner, Tamberly4thGenKdpDeviceStrategy::SingleProcessor {});
        case StrategyFamily::fourthGenerationMultiProcessor:
        {
            // Read and patched before construction, then moved in, so the strategy starts out with
            // the corrected description.
            auto description = readMultiProcessorDescription(device);
            return std::make_unique<Tamberly4thGenKdpDeviceStrategy>(device, std::move(description), owner,
                Tamberly4thGenKdpDeviceStrategy::MultiProcessor {
                    utils::TaskSequencer::createTimeoutDelegate(sequencer) });
        }
        case StrategyFamily::zeqZenth:
            // Takes the sequencer itself rather than a ready-made time-out delegate.
            return makeZenthStrategy(device, ::kdp::metadata::getMetadata(device), owner, sequencer);
        case StrategyFamily::tolvane:
            return makeTolvaneStrategy(device, owner);
        case StrategyFamily::zq:
            return kdp::zq::makeZqDeviceStrategy(device, owner);
        // Leaves the switch for the bare strategy below. With no default label, a compiler can
        // warn when a new family has no case.
        case StrategyFamily::none:
            break;
    }
    return std::make_unique<KdpDeviceStrategy>(owner);
}

} // namespace vov
