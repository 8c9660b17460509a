#include "device/models/VirtualVesk2ndGen.h"

#include "ModelAccessors.h"
#include "SecondGenLayout.h"

namespace tamberly
{

namespace virtualVesk2ndGen
{

using namespace virtualModel;
using vov::ChannelType;

const Tables& tables()
{
    static const Tables built = []
    {
        Tables t;
        secondGenLayout::addVesk2ndGenTables(t);
        const RouteRuns run { t.sources, t.destinations };
        t.defaultRoutings = joined({
            run("Analogue", "USB", 8, 1, 1),
            run("S/PDIF", "USB", 2, 1, 9),
            run("ADAT", "USB", 8, 1, 11),
            secondGenLayout::monitorAndMixerRoutes(t),
        });
        return t;
    }();
    return built;
}

TAMBERLY_VIRTUAL_MODEL_ACCESSORS

DeviceInput::List getDeviceInputs()
{
    auto inputs = inputsWithoutControls(sources());
    for (auto& input : inputs)
        if (const auto id = input.source.id.validate(); id && input.source.type == ChannelType::analogue)
            input.linkedChannelId = pairPartner(id->value());
    return inputs;
}

DeviceOutput::List getDeviceOutputs()
{
    return outputsWithPortControls(destinations());
}

VirtualMixer buildMixer()
{
    return buildVirtualMixer(sources(), 5,
        { { ChannelType::analogue, 8 }, { ChannelType::spdif, 2 }, { ChannelType::adat, 8 },
            { ChannelType::host, 20 } });
}

State getDefaultState()
{
    return secondGenLayout::defaultState(tables(), getDeviceInputs(), getDeviceOutputs(), buildMixer(),
        secondGenLayout::monitorHardwareControl(destinations()));
}

State getAllEnabledState()
{
    return secondGenLayout::allEnabledState(getDefaultState());
}

} // namespace virtualVesk2ndGen

VirtualDevice::Options getTamberlyVesk2ndGenOptions(VirtualDevice::InitialState initialState)
{
    const virtualModel::Identity identity { .productId = 0x4E01,
        .productName = "Tamberly Vesk 2nd Gen",
        .firmwareVersion = "0.0.1653.0",
        .serialPrefix = "P6",
        .firmwareIsEncrypted = false,
        .digitalIoModes = { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif },
        .channelAvailability = vov::staticChannelAvailability::make3rdGenSpecs(0x4E01) };
    return virtualModel::buildOptions(identity, virtualVesk2ndGen::tables(), initialState,
        virtualVesk2ndGen::getDefaultState, virtualVesk2ndGen::getAllEnabledState);
}

} // namespace tamberly
