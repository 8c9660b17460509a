#include "device/models/VirtualBrask4thGen.h"

#include "HexorFamily.h"
#include "ModelAccessors.h"

namespace tamberly
{

namespace virtualBrask4thGen
{

using namespace virtualModel;

namespace
{

constexpr int analogueInputs = 8;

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

bool isEven(int value)
{
    return value % 2 == 0;
}

DeviceInput::List getDeviceInputs()
{
    auto inputs = inputsWithoutControls(sources());
    for (auto& input : inputs)
    {
        const auto id = input.source.id.validate();
        if (input.source.type != vov::ChannelType::analogue || ! id)
            continue;
        const auto number = id->value();
        if (number >= 0x80 && number <= 0x83)
        {
            input = withPreampControls(std::move(input), vov::SourceId { isEven(number) ? number + 1 : number - 1 });
            // "Analogue 3" and "Analogue 4" are preamps without an instrument mode.
            if (number <= 0x81)
            {
                input.inputMode = DeviceInput::Mode::line;
                input.availableInputModes = { DeviceInput::Mode::line, DeviceInput::Mode::inst };
            }
        }
        else if (number >= 0x84 && number <= 0x87)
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

} // namespace virtualBrask4thGen

VirtualDevice::Options getTamberlyBrask4thGenOptions(VirtualDevice::InitialState initialState)
{
    return hexorFamily::buildOptions(
        { .productId = 0x4E1C, .productName = "Tamberly Brask 4th Gen", .serialPrefix = "TB" },
        virtualBrask4thGen::tables(), initialState, virtualBrask4thGen::getDefaultState,
        virtualBrask4thGen::getAllEnabledState);
}

} // namespace tamberly
