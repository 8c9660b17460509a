#include "device/models/VirtualHexor4thGen.h"

#include "HexorFamily.h"
#include "ModelAccessors.h"

namespace tamberly
{

namespace virtualHexor4thGen
{

using namespace virtualModel;

namespace
{

constexpr int analogueInputs = 6;

} // namespace

const Tables& tables()
{
    static const Tables built = hexorFamily::buildTables(analogueInputs);
    return built;
}

TAMBERLY_VIRTUAL_MODEL_ACCESSORS

const vov::Routings& allEnabledRoutings()
{
    return *tables().allEnabledRoutings;
}

const MonitorGroups& defaultMonitorGroups()
{
    return *tables().defaultMonitorGroups;
}

const MonitorGroups& allEnabledMonitorGroups()
{
    return *tables().allEnabledMonitorGroups;
}

DeviceInput::List getDeviceInputs()
{
    auto inputs = inputsWithoutControls(sources());
    for (auto& input : inputs)
    {
        const auto id = input.source.id.validate();
        if (input.source.type != vov::ChannelType::analogue || ! id)
            continue;
        if (id->value() == 0x80 || id->value() == 0x81)
        {
            input = withPreampControls(std::move(input), vov::SourceId { id->value() == 0x80 ? 0x81 : 0x80 });
            input.inputMode = DeviceInput::Mode::line;
            input.availableInputModes = { DeviceInput::Mode::line, DeviceInput::Mode::inst };
        }
        else if (id->value() >= 0x82 && id->value() <= 0x85)
        {
            input = withLineBoostControls(std::move(input));
        }
    }
    return inputs;
}

DeviceOutput::List getDeviceOutputs()
{
    return hexorFamily::getDeviceOutputs(tables());
}

VirtualMixer buildMixer()
{
    return hexorFamily::buildMixer(tables(), analogueInputs);
}

State getDefaultState()
{
    return hexorFamily::getDefaultState(tables(), getDeviceInputs(), buildMixer());
}

State getAllEnabledState()
{
    return hexorFamily::getAllEnabledState(tables(), getDefaultState());
}

} // namespace virtualHexor4thGen

VirtualDevice::Options getTamberlyHexor4thGenOptions(VirtualDevice::InitialState initialState)
{
    return hexorFamily::buildOptions(
        { .productId = 0x4E1B, .productName = "Tamberly Hexor 4th Gen", .serialPrefix = "TH" },
        virtualHexor4thGen::tables(), initialState, virtualHexor4thGen::getDefaultState,
        virtualHexor4thGen::getAllEnabledState);
}

} // namespace tamberly
