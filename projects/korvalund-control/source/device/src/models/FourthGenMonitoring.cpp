#include "FourthGenMonitoring.h"

namespace tamberly::fourthGenMonitoring
{

using namespace virtualModel;

State defaultState(const Tables& tables, DeviceInput::List inputs, DeviceOutput::List outputs, VirtualMixer mixer)
{
    auto state = stateFromTables(tables, std::move(inputs), std::move(outputs), std::move(mixer));
    state.clockSource = tables.clocks.front();
    state.externalClockFollow = vov::Enabled { false };
    state.mainOutputLevel = decibels(-12.0);
    state.mainOutputMute = false;
    state.mainOutputDim = false;
    state.activeMonitorGroup = vov::MonitorGroup::main;
    state.monitorGroups = tables.defaultMonitorGroups;
    state.digitalIoMode = vov::DigitalIoMode::coaxialSpdif;
    state.interfaceMode = vov::InterfaceModeType::main;
    state.phantomPowerPersist = false;
    state.mixerSplitToMono = defaultMixerSplitToMono(tables);
    state.autoGainTargetLevel = decibels(-18.0);
    return state;
}

State allEnabledState(const Tables& tables, State state)
{
    enableAllSplitToMono(state.outputs);
    enableAllMixerChannels(*state.mixer, vov::PanPosition::construct(1.0f));
    state.routings = tables.staticRoutings ? joined({ *tables.allEnabledRoutings, *tables.staticRoutings })
                                           : tables.allEnabledRoutings;
    state.mainOutputLevel = decibels(0.0);
    state.mainOutputMute = true;
    state.mainOutputDim = true;
    state.activeMonitorGroup = vov::MonitorGroup::alternate;
    state.monitorGroups = tables.allEnabledMonitorGroups;
    state.phantomPowerPersist = true;
    state.mixerSplitToMono = allSetTo(defaultMixerSplitToMono(tables), true);
    state.autoGainTargetLevel = decibels(-6.0);
    return state;
}

State defaultStateWithTalkback(
    const Tables& tables, DeviceInput::List inputs, DeviceOutput::List outputs, VirtualMixer mixer)
{
    auto state = defaultState(tables, std::move(inputs), std::move(outputs), std::move(mixer));
    state.alternateMonitorSwitchingEnabled = true;
    state.talkbackEnabled = false;
    state.talkbackActive = false;
    state.talkbackDestinations = std::vector<vov::MixId> {};
    state.talkbackSourceLevel = talkbackSourceLevel(0.0);
    state.multiAutoGainState = vov::MultiAutoGainState::idle;
    state.multiAutoGainChannels = std::vector<vov::SourceId> {};
    return state;
}

State allEnabledStateWithTalkback(const Tables& tables, State state)
{
    state = allEnabledState(tables, std::move(state));
    state.talkbackEnabled = true;
    state.talkbackDestinations = mixIds(tables.mixes);
    state.talkbackSourceLevel = talkbackSourceLevel(-10.0);
    state.digitalIoMode = vov::DigitalIoMode::dualAdat;
    return state;
}

} // namespace tamberly::fourthGenMonitoring
