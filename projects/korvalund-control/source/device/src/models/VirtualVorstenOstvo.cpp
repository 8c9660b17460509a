/*
 * Builds the channel tables and starting states for two simulated interfaces that share one layout
 * and differ in product id, name, firmware version and serial prefix. tables() takes a
 * second-generation layout and sets the default routes on it; inputs, outputs, mixer and states
 * are then derived from those tables. The two option functions at the end hand their identity
 * values to buildOptions(), which passes the state builders on as functions instead of calling
 * them.
 */
#include "device/models/VirtualVorstenOstvo.h"

#include "ModelAccessors.h"
#include "SecondGenLayout.h"

namespace tamberly
{

namespace virtualVorstenOstvo
{

using namespace virtualModel;
using vov::ChannelType;

const Tables& tables()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const Tables built = []
    {
        Tables t;
        secondGenLayout::addVesk2ndGenTables(t);
        const RouteRuns run { t.sources, t.destinations };
        // The numbers of a run are the count, the first source and the first destination: ADAT 1
        // to 8 land on USB 9 to 16, and S/PDIF 1 and 2 on USB 17 and 18. The ranges adjoin, so a
        // changed count moves the starts after it.
        t.defaultRoutings = joined({
            run("Analogue", "USB", 8, 1, 1),
            run("ADAT", "USB", 8, 1, 9),
            run("S/PDIF", "USB", 2, 1, 17),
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
    {
        const auto id = input.source.id.validate();
        if (input.source.type != ChannelType::analogue || ! id)
            continue;
        // Ids 0x80 and 0x81 alone get a choice of line or instrument; the other analogue inputs
        // get no mode here.
        if (id->value() == 0x80 || id->value() == 0x81)
        {
            input.availableInputModes = { DeviceInput::Mode::line, DeviceInput::Mode::inst };
            input.inputMode = DeviceInput::Mode::line;
        }
        input.velvane = false;
        input.linkedChannelId = pairPartner(id->value());
    }
    return inputs;
}

DeviceOutput::List getDeviceOutputs()
{
    return outputsWithPortControls(destinations());
}

VirtualMixer buildMixer()
{
    return buildVirtualMixer(sources(), 5, secondGenLayout::eightHostMixerGroups());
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

VirtualDevice::Options buildOptions(VirtualDevice::InitialState initialState, vov::ProductId productId,
    const std::string& productName, const std::string& firmwareVersion, const std::string& serialPrefix)
{
    const Identity identity { .productId = productId,
        .productName = productName,
        .firmwareVersion = firmwareVersion,
        .serialPrefix = serialPrefix,
        .firmwareIsEncrypted = false,
        .digitalIoModes = { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif },
        .channelAvailability = vov::staticChannelAvailability::make3rdGenSpecs(productId) };
    return virtualModel::buildOptions(identity, tables(), initialState, getDefaultState, getAllEnabledState);
}

} // namespace virtualVorstenOstvo

VirtualDevice::Options getVorstenPlusOstvoOptions(VirtualDevice::InitialState initialState)
{
    return virtualVorstenOstvo::buildOptions(initialState, 0x4E0C, "Vorsten+ Ostvo", "0.0.2019.0", "R8");
}

VirtualDevice::Options getVorstenUsbOstvoOptions(VirtualDevice::InitialState initialState)
{
    return virtualVorstenOstvo::buildOptions(initialState, 0x4E08, "Vorsten Ostvo USB", "0.0.1195.0", "Q8");
}

} // namespace tamberly
